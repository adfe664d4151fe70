// The software mixer behind the audio devices.
#include "platform/audio/mixer/Mixer.h"
#include "platform/audio/mixer/MixerStream.h"
#include "platform/audio/mixer/StreamCore.h"

#include <algorithm>
#include <cstdint>

namespace platform::audio {
namespace {

constexpr int kScratchFrames = 8192;

// The resampler takes up to two output frames' worth of source frames, and the frames it holds,
// into the scratch at once: room for that at the highest source rate a stream may have.
int ScratchFrames(int outputRate)
{
    const std::int64_t step = (std::int64_t(kMaxSampleRate) + outputRate - 1) / std::max(outputRate, 1);
    return int(std::max<std::int64_t>(kScratchFrames, 2 * step + 8));
}

} // namespace

std::shared_ptr<Mixer> Mixer::Create(int outputRate)
{
    return std::shared_ptr<Mixer>(new Mixer(outputRate));
}

Mixer::Mixer(int outputRate)
    : m_outputRate(outputRate), m_scratchFrames(ScratchFrames(outputRate)),
      m_scratch(2 * std::size_t(m_scratchFrames))
{
}

Mixer::~Mixer() = default;

OutputStreamPtr Mixer::OpenStream(std::unique_ptr<SampleSource> source, bool streaming)
{
    if (!source || !UnplayableFormat(source->GetSampleRate(), source->GetChannelCount()).empty())
        return nullptr;
    auto core = std::make_shared<StreamCore>(m_lock, m_outputRate, std::move(source), streaming);
    // A streaming stream's first frames are there before it can be played. The rest, and the whole
    // of a sound kept in memory, is decoded off the caller's thread (often the game's main thread at
    // start-up) by the refills, unless the caller asks first for what only the decoded sound knows.
    if (streaming)
        core->DecodeFirstBlock();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_streams.push_back(core);
    }
    return std::make_shared<MixerStream>(shared_from_this(), std::move(core));
}

void Mixer::Remove(const StreamCore* core)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_streams.erase(std::remove_if(m_streams.begin(), m_streams.end(),
                                   [core](const std::shared_ptr<StreamCore>& s) { return s.get() == core; }),
                    m_streams.end());
}

void Mixer::Mix(float* out, int frames)
{
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> lock(m_lock);
    for (const std::shared_ptr<StreamCore>& stream : m_streams)
        stream->Render(out, frames, m_scratch.data(), m_scratchFrames);
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Refill()
{
    std::vector<std::shared_ptr<StreamCore>> streams;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        streams = m_streams;
    }
    for (const std::shared_ptr<StreamCore>& stream : streams)
        stream->DecodeAhead();
}

} // namespace platform::audio
