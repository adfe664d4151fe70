// The sound stored inside a movie file, read as a sample source for the audio device.
#pragma once

#include "platform/audio/SampleSource.h"

#include <memory>
#include <string>

namespace platform::video {

// The Vorbis stream multiplexed with the picture in an Ogg movie, read on its own from the file
// (the picture's clip reads the same file separately). The name may use "\" and any letter case.
// It is read as a sound file's Vorbis stream is, up to its own last page: what damage leaves of it
// plays in its place. Null when the file cannot be opened or carries no Vorbis stream that can be
// played; `error` then says why when it carries one (its headers damaged, or claiming what no
// sound has), and stays empty for a movie without sound.
std::unique_ptr<audio::SampleSource> OpenMovieSound(const std::string& path, std::string* error = nullptr);

} // namespace platform::video
