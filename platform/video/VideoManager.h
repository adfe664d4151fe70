// The video manager: owns every video clip and the worker thread that decodes them ahead.
#pragma once

#include "platform/video/VideoClip.h"

#include <memory>
#include <string>

namespace platform::video {

enum class DataSourceMode
{
    Streaming,  // read from the file as the decoder needs it
    InMemory,   // the whole file read once at opening
};

// Decoded frames wait in a small queue per clip; the worker tops every queue up as frames are
// taken. Every member is called from one thread (the game's), never from the worker.
class VideoManager
{
public:
    virtual ~VideoManager() = default;

    // Opens an Ogg Theora file. The name may use "\" and any letter case, as the game's data
    // writes it. The clip belongs to the manager and starts paused at time 0. Null when the file
    // cannot be read or holds no playable Theora stream; `error` then says why.
    virtual VideoClip* OpenClip(const std::string& path, DataSourceMode mode, std::string& error) = 0;
    // Destroys a clip of this manager; the pointer and its frames are invalid afterwards.
    virtual void DestroyClip(VideoClip* clip) = 0;
    virtual int GetClipCount() const = 0;
};

// A manager with its worker running; destroying it joins the worker and destroys its clips.
std::unique_ptr<VideoManager> CreateVideoManager();

} // namespace platform::video
