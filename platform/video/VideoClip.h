// A video clip: a movie decoded ahead by the video manager's workers, handed out frame by frame
// as its clock runs.
#pragma once

#include "platform/image/YCbCr.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::video {

// How the workers hand a picture over: converted to 32-bit pixels, or as the decoder's planes,
// which are a third of the bytes and need no conversion on the workers.
enum class FrameFormat
{
    Bgra,
    YCbCr,
};

// One decoded picture. The clip owns it; a caller borrows it between GetFrameDue and ReturnFrame,
// and may exchange the planes' memory for other memory of its own meanwhile (the workers size the
// planes again before they write).
struct VideoFrame
{
    int width = 0;
    int height = 0;
    FrameFormat format = FrameFormat::Bgra;
    // Bgra: 32-bit words 0xAARRGGBB (BGRA bytes in memory), row after row, `width` words a row;
    // alpha 255.
    std::vector<std::uint32_t> pixels;
    // YCbCr: the picture's planes.
    image::YCbCrPicture planes;
    // 0-based number of the frame in the file.
    std::int64_t index = 0;
    // Seconds from the start of the pass at which the frame stops being due.
    double endTime = 0.0;
};

// What became of the frames that fell due since the clip was opened.
struct ClipStatistics
{
    std::int64_t shown = 0;    // handed out by GetFrameDue
    std::int64_t dropped = 0;  // due and gone before they could be handed out
    // Frames handed out after their time, and gaps in which the frame due was not decoded yet
    // (an older one stayed), each counted once.
    std::int64_t late = 0;
    double waitedSeconds = 0;  // the caller's time spent in WaitFrameDue
};

// Times count from the start of the clip. A frame is due from the end of the frame before it
// until its own end, so at time 0 the first frame is due. The clock moves only through Advance
// while the clip plays. Every member is called from the game's thread; none waits for the
// decoder except WaitFrameDue.
class VideoClip
{
public:
    virtual ~VideoClip() = default;

    // The picture size (the visible part of the coded frames).
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual double GetFrameRate() const = 0;
    virtual std::int64_t GetFrameCount() const = 0;
    // The end time of the last frame.
    virtual double GetDuration() const = 0;

    virtual void Play() = 0;
    // The clock stands still; the frames already decoded stay.
    virtual void Pause() = 0;
    // Pauses and goes back to the start.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // Back to time 0; the first frame becomes due again. Playing or paused stays as it was.
    virtual void SeekToStart() = 0;
    // The clock jumps to `seconds` (clamped to the clip) and the frame due there becomes due
    // again. A worker finds it (decoding from the keyframe before it); meanwhile GetFrameDue
    // gives nothing. Playing or paused stays as it was.
    virtual void Seek(double seconds) = 0;
    // A looping clip goes on from its first frame after its last; the clock wraps by the duration.
    virtual void SetLooping(bool looping) = 0;
    virtual bool IsLooping() const = 0;
    // True once the clock has passed the last frame of a clip that does not loop; the clip then
    // stops playing. SeekToStart and Seek clear it.
    virtual bool IsDone() const = 0;

    // How many frames the workers keep decoded ahead (1 to 32; values outside are clamped).
    virtual void SetPrecachedFrames(int count) = 0;
    virtual int GetPrecachedFrames() const = 0;
    // The format of the frames decoded from now on (Bgra at first); those decoded already keep
    // theirs.
    virtual void SetFrameFormat(FrameFormat format) = 0;

    // Moves the clock by `seconds` while playing; steps of 0 or less change nothing.
    virtual void Advance(double seconds) = 0;
    virtual double GetTime() const = 0;

    // The frame due at the clock's time when it is not the one handed out last and the workers
    // have decoded it, else null (also at the end and while a frame is still borrowed). Frames
    // whose time went by unseen are dropped, except that when the workers are behind, the newest
    // frame they have made is handed out though late. Never waits.
    virtual VideoFrame* GetFrameDue() = 0;
    // As GetFrameDue, but waits up to `limit` for the workers to decode the frame due.
    virtual VideoFrame* WaitFrameDue(std::chrono::milliseconds limit) = 0;
    // Gives a frame from GetFrameDue back for reuse; the pointer is invalid afterwards.
    virtual void ReturnFrame(const VideoFrame* frame) = 0;

    virtual ClipStatistics GetStatistics() const = 0;
};

} // namespace platform::video
