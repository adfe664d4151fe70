// Every page of an Ogg file's sound streams read once, each page's checksum checked, and the bytes
// that belong to no page skipped to the next page's start; where each page starts is kept. The
// pages of other streams (a movie's picture) are stepped over by their headers alone.
#include "platform/audio/sndfile/OggPageCheck.h"
#include "platform/files/Files.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace platform::audio {
namespace {

// Pages past this many (a day of sound, in pages of a few thousand samples) are not kept: seeks
// into what follows decode from the last one kept.
constexpr std::size_t kMaxMarks = std::size_t(1) << 20;
// The largest page: its header, 255 lacing values and 255 segments of 255 bytes.
constexpr std::size_t kMaxPageBytes = 27 + 255 + 255 * 255;

struct StreamState
{
    long nextPage = 0;
    ogg_int64_t granule = -1;
    bool packetOpen = false;  // the last page's last packet continues on the next page
    bool ended = false;
};

class PageChecker
{
public:
    // False at the first page that breaks its stream.
    bool Accept(ogg_page& page)
    {
        if (ogg_page_version(&page) != 0)
            return false;
        const int serial = ogg_page_serialno(&page);
        auto found = m_streams.find(serial);
        if (ogg_page_bos(&page))
        {
            // A stream starts again only after it ended (a chained file may reuse its number).
            if (found != m_streams.end() && !found->second.ended)
                return false;
            found = m_streams.insert_or_assign(serial, StreamState{}).first;
        }
        else if (found == m_streams.end() || found->second.ended)
        {
            return false;
        }
        StreamState& stream = found->second;
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        const int segments = page.header[26];
        if (ogg_page_pageno(&page) != stream.nextPage || bool(ogg_page_continued(&page)) != stream.packetOpen ||
            (granule != -1 && granule < stream.granule))
            return false;
        ++stream.nextPage;
        if (granule != -1)
            stream.granule = granule;
        stream.packetOpen = segments > 0 && page.header[26 + segments] == 255;
        stream.ended = ogg_page_eos(&page) != 0;
        return !(stream.ended && stream.packetOpen);
    }

private:
    std::map<int, StreamState> m_streams;
};

// Reads `size` bytes at `offset`; false when the file holds fewer. Reads that follow one another
// are not sought.
bool ReadAt(std::FILE* file, std::int64_t offset, unsigned char* out, std::size_t size)
{
    if (ftello(file) != offset && fseeko(file, off_t(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, size, file) == size;
}

// Where the next page may start after `offset` (the next capture pattern), or `end`.
std::int64_t NextCapture(std::FILE* file, std::int64_t offset, std::int64_t end)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<unsigned char> chunk(kChunk + 3);
    for (std::int64_t at = offset + 1; at < end; at += std::int64_t(kChunk))
    {
        const std::size_t size = std::size_t(std::min<std::int64_t>(std::int64_t(chunk.size()), end - at));
        if (fseeko(file, off_t(at), SEEK_SET) != 0)
            return end;
        const std::size_t read = std::fread(chunk.data(), 1, size, file);
        for (std::size_t i = 0; i + 4 <= read; ++i)
            if (std::memcmp(&chunk[i], "OggS", 4) == 0)
                return at + std::int64_t(i);
        if (read < size)
            return end;
    }
    return end;
}

} // namespace

OggPageSurvey SurveyOggPages(const std::string& resolvedPath, std::int64_t end)
{
    OggPageSurvey survey;
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return survey;
    if (end < 0 && (fseeko(file, 0, SEEK_END) != 0 || (end = ftello(file)) < 0))
    {
        std::fclose(file);
        return survey;
    }
    PageChecker checker;
    // The streams whose first page holds no Vorbis header (a movie's picture): their pages are
    // stepped over unread, which spares reading a movie's pictures to find its sound's pages.
    std::set<int> others;
    bool sound = true;
    std::vector<unsigned char> page(kMaxPageBytes);
    for (std::int64_t offset = 0; offset < end;)
    {
        // The header, its segment table, and the body whose size the table gives.
        std::size_t headerSize = 27;
        std::size_t bodySize = 0;
        bool whole = ReadAt(file, offset, page.data(), headerSize) && std::memcmp(page.data(), "OggS", 4) == 0;
        if (whole)
        {
            headerSize += page[26];
            whole = ReadAt(file, offset + 27, page.data() + 27, headerSize - 27);
            for (std::size_t i = 27; whole && i < headerSize; ++i)
                bodySize += page[i];
            whole = whole && offset + std::int64_t(headerSize + bodySize) <= end;
        }
        const int serial = int(std::uint32_t(page[14]) | std::uint32_t(page[15]) << 8 | std::uint32_t(page[16]) << 16 |
                               std::uint32_t(page[17]) << 24);
        if (whole && (page[5] & 0x02) == 0 && others.count(serial) > 0)
        {
            offset += std::int64_t(headerSize + bodySize);
            continue;
        }
        ogg_page read{page.data(), long(headerSize), page.data() + headerSize, long(bodySize)};
        if (whole)
        {
            whole = ReadAt(file, offset + std::int64_t(headerSize), read.body, bodySize);
            unsigned char stated[4];
            std::memcpy(stated, page.data() + 22, 4);
            ogg_page_checksum_set(&read);
            whole = whole && std::memcmp(stated, page.data() + 22, 4) == 0;
        }
        if (!whole)
        {
            sound = false;  // bytes that belong to no page, or a page cut short at the end
            offset = NextCapture(file, offset, end);
            continue;
        }
        if (ogg_page_bos(&read) && bodySize >= 7 && std::memcmp(read.body, "\x01vorbis", 7) == 0)
            others.erase(serial);
        else if (ogg_page_bos(&read))
            others.insert(serial);
        sound = sound && checker.Accept(read);
        const ogg_int64_t granule = ogg_page_granulepos(&read);
        if (granule >= 0 && survey.pages.size() < kMaxMarks && others.count(serial) == 0)
            survey.pages.push_back({offset, serial, ogg_page_pageno(&read), std::int64_t(granule)});
        offset += std::int64_t(headerSize + bodySize);
    }
    std::fclose(file);
    survey.sound = sound;
    return survey;
}

} // namespace platform::audio
