// An audio device without sound card, whose clock is stepped by hand.
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/mixer/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {
namespace {

// The size of one callback of a sound card.
constexpr int kBlockFrames = 1024;

} // namespace

NullAudioDevice::NullAudioDevice(int sampleRate)
    : m_sampleRate(sampleRate), m_mixer(Mixer::Create(sampleRate))
{
}

NullAudioDevice::~NullAudioDevice() = default;

OutputStreamPtr NullAudioDevice::OpenStream(std::unique_ptr<SampleSource> source, bool streaming)
{
    return m_mixer->OpenStream(std::move(source), streaming);
}

const std::vector<float>& NullAudioDevice::Advance(double seconds)
{
    // Counting from the start keeps many small steps from drifting.
    m_seconds += seconds;
    const std::int64_t target = std::llround(m_seconds * m_sampleRate);
    const int frames = int(std::max<std::int64_t>(target - m_frames, 0));
    m_frames += frames;
    m_output.assign(std::size_t(2) * frames, 0.0f);
    for (int done = 0; done < frames; done += kBlockFrames)
    {
        m_mixer->Refill();
        m_mixer->Mix(m_output.data() + 2 * done, std::min(kBlockFrames, frames - done));
    }
    return m_output;
}

} // namespace platform::audio
