// Folding the channels of an Ogg Vorbis stream into the one or two a sample source gives.
#pragma once

#include <vector>

namespace platform::audio {

// Weights, `outChannels` rows of `channels` each, for the channel orders Vorbis defines (left,
// centre, right, then the rear or side pairs and the low-frequency channel last): the centre and
// the surrounds go into both sides a little quieter, the low-frequency channel is left out, and
// each row adds up to at most 1 so that the sum never clips. Past eight channels, where the order
// is the file's own, the first two are taken as left and right.
std::vector<float> VorbisDownmixWeights(int channels, int outChannels);

// Mixes `frames` frames of planar samples into interleaved `out` with those weights.
void Downmix(const float* const* planes, int channels, long frames, const std::vector<float>& weights,
             int outChannels, float* out);

} // namespace platform::audio
