// Folding the channels of a sound into the one or two a sample source gives, by the place each
// channel has in its format's channel layout: the same down-mix for every decoder.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio {

// Weights, `outChannels` rows of `channels` each: the centre and the surrounds go into both sides
// a little quieter, the low-frequency channel is left out, and each row adds up to at most 1 so
// that the sum never clips. A mono sound plays at full level on both sides.

// For the channel orders Vorbis defines (left, centre, right, then the rear or side pairs and the
// low-frequency channel last). Past eight channels, where the order is the file's own, the first
// two are taken as left and right.
std::vector<float> VorbisDownmixWeights(int channels, int outChannels);

// For WAV's speaker mask (a bit a speaker: front left, front right, front centre, low frequency,
// back left, back right, ...; the channels take the set bits in that order) and FLAC's channel
// orders, which are WAV's usual masks for their counts (`mask` 0: the usual mask for `channels`).
// Channels past the mask's speakers, and past eight without a mask but the first two, are left out.
std::vector<float> WaveDownmixWeights(int channels, std::uint32_t mask, int outChannels);

// Mixes `frames` frames of planar samples into interleaved `out` with such weights.
void Downmix(const float* const* planes, int channels, long frames, const std::vector<float>& weights,
             int outChannels, float* out);

// The same for interleaved samples.
void DownmixInterleaved(const float* in, int channels, long frames, const std::vector<float>& weights,
                        int outChannels, float* out);

} // namespace platform::audio
