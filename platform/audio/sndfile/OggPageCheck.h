// Whether an Ogg file's pages form sound streams, and where its pages' samples are (internal to
// this folder and the movie's sound reader).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// A page whose checksum holds and on which a packet ends.
struct OggPageMark
{
    std::int64_t offset = 0;   // where the page starts in the file
    int serial = 0;            // its logical stream
    long number = 0;           // its place among its stream's pages
    std::int64_t granule = 0;  // its granule position: for Vorbis, the end of its last packet's samples
};

struct OggPageSurvey
{
    // True when every byte of the file belongs to a page whose checksum holds, and each logical
    // stream's pages run from its first page to its last without a gap: numbered one after
    // another, granule positions never going back, and packets that continue on the next page
    // continued there. libvorbisfile's seek trusts that much; on other files it can end the process.
    bool sound = false;
    // Every such page of the file (of a damaged one too) in file order, up to a bound no sound's
    // pages reach: where a seek can start decoding.
    std::vector<OggPageMark> pages;
};

// The file's first `end` bytes, all of it for a negative `end`.
OggPageSurvey SurveyOggPages(const std::string& resolvedPath, std::int64_t end = -1);

} // namespace platform::audio
