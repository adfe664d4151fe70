// FLAC files read through libFLAC (internal to this folder).
#pragma once

#include "platform/audio/SampleSource.h"

namespace platform::audio {

// Null when the file is no FLAC stream that can be decoded (`head`: its first bytes). A file of
// any sample size libFLAC decodes plays; its length is what it holds, whatever its header says.
std::unique_ptr<SampleSource> OpenFlacSource(const std::string& resolvedPath, const std::string& head);

} // namespace platform::audio
