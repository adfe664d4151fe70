// The sample rate an AIFF file's header claims, in the file's own words (internal to this folder).
#pragma once

#include <string>

namespace platform::audio {

// The rate the COMM chunk of the file states, written out in hertz, when it lies outside the rates
// of sounds; empty when it lies within, or the file is no AIFF file with a COMM chunk. `head` is the
// start of the file (up to 64 KB); the chunk may lie past it. libsndfile reports such a rate capped,
// so a message about it reads it here.
std::string UnplayableAiffRate(const std::string& resolvedPath, const std::string& head);

} // namespace platform::audio
