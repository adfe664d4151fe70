// Channel weights for the Vorbis channel orders, and the mix that applies them.
#include "platform/audio/sndfile/VorbisDownmix.h"

#include <algorithm>

namespace platform::audio {
namespace {

// Speaker positions a Vorbis channel index maps to; Effects is the low-frequency channel and
// Unused marks the channels past the second of an unknown layout, and both get weight zero.
enum class Place { Left, Right, Centre, RearLeft, RearRight, RearCentre, Effects, Unused };

// Returns one Place per channel in the stream's order; the count is `channels` from 1 up, and 2
// for zero or fewer.
std::vector<Place> VorbisOrder(int channels)
{
    using P = Place;
    switch (channels)
    {
    case 1: return {P::Centre};
    case 2: return {P::Left, P::Right};
    case 3: return {P::Left, P::Centre, P::Right};
    case 4: return {P::Left, P::Right, P::RearLeft, P::RearRight};
    case 5: return {P::Left, P::Centre, P::Right, P::RearLeft, P::RearRight};
    case 6: return {P::Left, P::Centre, P::Right, P::RearLeft, P::RearRight, P::Effects};
    case 7: return {P::Left, P::Centre, P::Right, P::RearLeft, P::RearRight, P::RearCentre, P::Effects};
    case 8:
        // Eight channels carry the side pair and then the rear pair, so both pairs fold onto the
        // same sides.
        return {P::Left, P::Centre, P::Right, P::RearLeft, P::RearRight, P::RearLeft, P::RearRight, P::Effects};
    default:
    {
        std::vector<Place> order(std::size_t(std::max(channels, 2)), P::Unused);
        order[0] = P::Left;
        order[1] = P::Right;
        return order;
    }
    }
}

} // namespace

std::vector<float> VorbisDownmixWeights(int channels, int outChannels)
{
    constexpr float kSide = 0.70710678f;  // -3 dB
    const std::vector<Place> order = VorbisOrder(channels);
    // Two rows, one per side, are built first; they are then kept for stereo or summed into one
    // row for mono.
    std::vector<float> left(order.size()), right(order.size());
    for (std::size_t c = 0; c < order.size(); ++c)
    {
        switch (order[c])
        {
        case Place::Left: left[c] = 1.0f; break;
        case Place::Right: right[c] = 1.0f; break;
        // A mono stream plays at full level on both sides.
        case Place::Centre: left[c] = right[c] = channels == 1 ? 1.0f : kSide; break;
        case Place::RearLeft: left[c] = kSide; break;
        case Place::RearRight: right[c] = kSide; break;
        case Place::RearCentre: left[c] = right[c] = 0.5f; break;
        case Place::Effects:
        case Place::Unused: break;
        }
    }
    std::vector<std::vector<float>> rows;
    if (outChannels == 1)
    {
        std::vector<float> mono(order.size());
        for (std::size_t c = 0; c < order.size(); ++c)
            mono[c] = channels == 1 ? 1.0f : left[c] + right[c];
        rows = {mono};
    }
    else
    {
        rows = {left, right};
    }
    std::vector<float> weights;
    for (std::vector<float>& row : rows)
    {
        float sum = 0.0f;
        for (float w : row)
            sum += w;
        for (float w : row)
            weights.push_back(sum > 1.0f ? w / sum : w);
    }
    return weights;
}

void Downmix(const float* const* planes, int channels, long frames, const std::vector<float>& weights,
             int outChannels, float* out)
{
    for (long i = 0; i < frames; ++i)
    {
        for (int o = 0; o < outChannels; ++o)
        {
            // `weights` holds one row of `channels` values per output channel, so it needs at
            // least outChannels times channels entries. A zero weight skips reading that plane.
            const float* row = weights.data() + std::size_t(o) * channels;
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                if (row[c] != 0.0f)
                    sum += row[c] * planes[c][i];
            out[i * outChannels + o] = sum;
        }
    }
}

} // namespace platform::audio
