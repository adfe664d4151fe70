// A sound playing on an audio device: transport, repeat, volume and position.
#pragma once

#include <cstdint>
#include <memory>

namespace platform::audio {

// Positions and lengths count sample frames of the stream's own source, at
// the source's sample rate, whatever rate the device plays at.
class OutputStream
{
public:
    virtual ~OutputStream() = default;

    virtual void Play() = 0;
    // Halts playback; the position stays where it was.
    virtual void Stop() = 0;
    // Back to the first frame; playing or not stays as it was.
    virtual void Reset() = 0;
    virtual bool IsPlaying() const = 0;

    // A repeating stream starts over at its end. One that does not repeat
    // stops there and rewinds to its first frame, so Play starts it again.
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() const = 0;

    // 0 (silent) to 1 (as recorded); values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() const = 0;

    virtual bool IsSeekable() const = 0;
    virtual std::int64_t GetLength() const = 0;
    virtual std::int64_t GetPosition() const = 0;
    // Clamped to the stream's length; does nothing on a stream that cannot seek.
    virtual void SetPosition(std::int64_t frame) = 0;
};

using OutputStreamPtr = std::shared_ptr<OutputStream>;

} // namespace platform::audio
