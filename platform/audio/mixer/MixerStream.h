// The handle of an output stream of the mixer.
#pragma once

#include "platform/audio/OutputStream.h"

#include <memory>

namespace platform::audio {

class Mixer;
class StreamCore;

// Its owners hold the handle; the mixer and its decoder hold the core. When
// the last owner lets go, the core leaves the mixer, and a decoder still at
// work on it keeps it alive until done.
class MixerStream : public OutputStream
{
public:
    MixerStream(std::shared_ptr<Mixer> mixer, std::shared_ptr<StreamCore> core);
    ~MixerStream() override;

    void Play() override;
    void Stop() override;
    void Reset() override;
    bool IsPlaying() const override;
    void SetRepeat(bool repeat) override;
    bool GetRepeat() const override;
    void SetVolume(float volume) override;
    float GetVolume() const override;
    bool IsSeekable() const override;
    std::int64_t GetLength() const override;
    std::int64_t GetPosition() const override;
    void SetPosition(std::int64_t frame) override;

private:
    std::shared_ptr<Mixer> m_mixer;
    std::shared_ptr<StreamCore> m_core;
};

} // namespace platform::audio
