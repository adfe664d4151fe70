// The software mixer behind the audio devices.
#include "platform/audio/mixer/Mixer.h"
#include "platform/audio/mixer/MixerStream.h"
#include "platform/audio/mixer/StreamCore.h"

#include <algorithm>

namespace platform::audio {
namespace {

constexpr int kScratchFrames = 8192;
constexpr std::int64_t kReserveLimit = 48000 * 600;

} // namespace

std::shared_ptr<Mixer> Mixer::Create(int outputRate)
{
    return std::shared_ptr<Mixer>(new Mixer(outputRate));
}

Mixer::Mixer(int outputRate)
    : m_outputRate(outputRate), m_scratch(2 * kScratchFrames)
{
}

Mixer::~Mixer() = default;

OutputStreamPtr Mixer::OpenStream(std::unique_ptr<SampleSource> source, bool streaming)
{
    if (!source)
        return nullptr;
    std::shared_ptr<StreamCore> core;
    if (streaming)
    {
        core = std::make_shared<StreamCore>(m_lock, m_outputRate, std::move(source));
        // The first frames are there before the stream can be played; the rest is decoded off the
        // caller's thread, which is often the game's main thread at start-up.
        core->DecodeFirstBlock();
    }
    else
    {
        const int channels = source->GetChannelCount();
        std::vector<float> samples;
        // A damaged header may claim any length: it only sizes the first guess.
        samples.reserve(std::size_t(std::clamp<std::int64_t>(source->GetLength(), 0, kReserveLimit)) * channels);
        std::vector<float> block(std::size_t(4096) * channels);
        while (const int read = source->Read(block.data(), 4096))
            samples.insert(samples.end(), block.begin(), block.begin() + std::size_t(read) * channels);
        core = std::make_shared<StreamCore>(m_lock, m_outputRate, std::move(samples), channels,
                                            source->GetSampleRate());
    }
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
        stream->Render(out, frames, m_scratch.data(), kScratchFrames);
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
    {
        if (stream->IsStreaming())
            stream->DecodeAhead();
    }
}

} // namespace platform::audio
