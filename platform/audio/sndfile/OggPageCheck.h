// Whether an Ogg file's pages form sound streams (internal to this folder).
#pragma once

#include <string>

namespace platform::audio {

// True when every byte of the file belongs to a page whose checksum holds, and
// each logical stream's pages run from its first page to its last without a gap:
// numbered one after another, granule positions never going back, and packets
// that continue on the next page continued there. libvorbisfile's seek trusts
// that much; on other files it can end the process.
bool OggPagesAreSound(const std::string& resolvedPath);

} // namespace platform::audio
