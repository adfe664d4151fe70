// Ogg Vorbis files read through libvorbisfile (internal to this folder).
#pragma once

#include "platform/audio/SampleSource.h"

namespace platform::audio {

// Null when the file is not an Ogg Vorbis stream that can be read whole and
// sought in; `vorbis` then tells whether it holds Vorbis at all (a damaged
// Vorbis stream does; an Ogg file of another codec does not).
std::unique_ptr<SampleSource> OpenVorbisSource(const std::string& resolvedPath, bool& vorbis);

} // namespace platform::audio
