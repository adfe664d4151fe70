// Channel places for the Vorbis and WAV layouts, their weights, and the mix that applies them.
#include "platform/audio/sndfile/Downmix.h"

#include <algorithm>

namespace platform::audio {
namespace {

enum class Place { Left, Right, Centre, RearLeft, RearRight, RearCentre, Effects, Unused };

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

// The mask a WAV or FLAC file of that many channels has when it states none.
std::uint32_t UsualWaveMask(int channels)
{
    switch (channels)
    {
    case 1: return 0x4;    // centre
    case 2: return 0x3;    // left, right
    case 3: return 0x7;    // and centre
    case 4: return 0x33;   // left, right, back left, back right
    case 5: return 0x37;   // and centre
    case 6: return 0x3F;   // and low frequencies
    case 7: return 0x70F;  // left, right, centre, low frequencies, back centre, side left, side right
    case 8: return 0x63F;  // left, right, centre, low frequencies, back left, back right, side left, side right
    default: return 0x3;
    }
}

std::vector<Place> WaveOrder(int channels, std::uint32_t mask)
{
    using P = Place;
    // The speakers of the mask's bits, lowest first: front left, right, centre, low frequency,
    // back left, right, front left and right of centre, back centre, side left, right, top
    // centre, top front left, centre, right, top back left, centre, right.
    static const Place kSpeakers[] = {P::Left,      P::Right,     P::Centre,     P::Effects,   P::RearLeft,
                                      P::RearRight, P::Left,      P::Right,      P::RearCentre, P::RearLeft,
                                      P::RearRight, P::RearCentre, P::RearLeft,  P::Centre,    P::RearRight,
                                      P::RearLeft,  P::RearCentre, P::RearRight};
    if (channels == 1)
        return {P::Centre};
    if (mask == 0)
        mask = UsualWaveMask(channels);
    std::vector<Place> order(std::size_t(std::max(channels, 2)), P::Unused);
    std::size_t next = 0;
    for (std::size_t bit = 0; bit < std::size(kSpeakers) && next < order.size(); ++bit)
        if (mask & (std::uint32_t(1) << bit))
            order[next++] = kSpeakers[bit];
    return order;
}

std::vector<float> Weights(const std::vector<Place>& order, int outChannels)
{
    constexpr float kSide = 0.70710678f;  // -3 dB
    const bool mono = order.size() == 1;
    std::vector<float> left(order.size()), right(order.size());
    for (std::size_t c = 0; c < order.size(); ++c)
    {
        switch (order[c])
        {
        case Place::Left: left[c] = 1.0f; break;
        case Place::Right: right[c] = 1.0f; break;
        case Place::Centre: left[c] = right[c] = mono ? 1.0f : kSide; break;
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
        std::vector<float> sum(order.size());
        for (std::size_t c = 0; c < order.size(); ++c)
            sum[c] = mono ? 1.0f : left[c] + right[c];
        rows = {sum};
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

} // namespace

std::vector<float> VorbisDownmixWeights(int channels, int outChannels)
{
    return Weights(VorbisOrder(channels), outChannels);
}

std::vector<float> WaveDownmixWeights(int channels, std::uint32_t mask, int outChannels)
{
    return Weights(WaveOrder(channels, mask), outChannels);
}

void Downmix(const float* const* planes, int channels, long frames, const std::vector<float>& weights,
             int outChannels, float* out)
{
    for (long i = 0; i < frames; ++i)
    {
        for (int o = 0; o < outChannels; ++o)
        {
            const float* row = weights.data() + std::size_t(o) * channels;
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                if (row[c] != 0.0f)
                    sum += row[c] * planes[c][i];
            out[i * outChannels + o] = sum;
        }
    }
}

void DownmixInterleaved(const float* in, int channels, long frames, const std::vector<float>& weights,
                        int outChannels, float* out)
{
    for (long i = 0; i < frames; ++i)
    {
        const float* frame = in + i * channels;
        for (int o = 0; o < outChannels; ++o)
        {
            const float* row = weights.data() + std::size_t(o) * channels;
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += row[c] * frame[c];
            out[i * outChannels + o] = sum;
        }
    }
}

} // namespace platform::audio
