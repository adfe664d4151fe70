// Ogg Vorbis files read through libvorbisfile (internal to this folder and the movie's sound reader).
#pragma once

#include "platform/audio/SampleSource.h"

namespace platform::audio {

// Null when the file is not an Ogg Vorbis stream that can be read whole and
// sought in (a damaged one included); `problem` then says what a stream's
// header claims that no sound has, when that is why. `head` is the start of the
// file (up to 64 KB). With `end` of 0 or more, the file is read as though it
// ended there (a movie's sound is read up to its own last page).
std::unique_ptr<SampleSource> OpenVorbisSource(const std::string& resolvedPath, const std::string& head,
                                               std::string* problem = nullptr, std::int64_t end = -1);

} // namespace platform::audio
