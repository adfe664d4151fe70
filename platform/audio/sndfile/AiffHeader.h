// The sample rate an AIFF file's header claims, in the file's own words (internal to this folder).
#pragma once

#include <string>

namespace platform::audio {

// The rate the COMM chunk in `head` (the file's first bytes) states, written out in hertz, when it
// lies outside the rates of sounds; empty when it lies within, or `head` is no AIFF file with a
// COMM chunk. libsndfile reports such a rate capped, so a message about it reads it here.
std::string UnplayableAiffRate(const std::string& head);

} // namespace platform::audio
