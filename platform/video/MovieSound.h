// The sound stored inside a movie file, read as a sample source for the audio device.
#pragma once

#include "platform/audio/SampleSource.h"

#include <memory>
#include <string>

namespace platform::video {

// The Vorbis stream multiplexed with the picture in an Ogg movie, read on its own from the file
// (the picture's clip reads the same file separately). The name may use "\" and any letter case.
// Null when the file cannot be opened or carries no Vorbis stream that can be played; `error` then
// says why, when the stream's header claims what no sound has.
std::unique_ptr<audio::SampleSource> OpenMovieSound(const std::string& path, std::string* error = nullptr);

} // namespace platform::video
