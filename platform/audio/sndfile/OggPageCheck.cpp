// Every page of an Ogg file read once through libogg's page sync, which checks
// each page's checksum and reports the bytes it had to skip; where each page starts is kept.
#include "platform/audio/sndfile/OggPageCheck.h"
#include "platform/files/Files.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

namespace platform::audio {
namespace {

// Pages past this many (a day of sound, in pages of a few thousand samples) are not kept: seeks
// into what follows decode from the last one kept.
constexpr std::size_t kMaxMarks = std::size_t(1) << 20;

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

} // namespace

OggPageSurvey SurveyOggPages(const std::string& resolvedPath, std::int64_t end)
{
    OggPageSurvey survey;
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return survey;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    PageChecker checker;
    bool sound = true;
    bool atEnd = false;
    std::int64_t offset = 0;  // of the bytes the sync has not yet passed
    std::int64_t left = end < 0 ? std::numeric_limits<std::int64_t>::max() : end;
    for (;;)
    {
        ogg_page page;
        const long result = ogg_sync_pageseek(&sync, &page);
        if (result < 0)
        {
            sound = false;  // bytes that belong to no page
            offset -= result;
        }
        else if (result > 0)
        {
            sound = sound && checker.Accept(page);
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            if (granule >= 0 && survey.pages.size() < kMaxMarks)
                survey.pages.push_back(
                    {offset, ogg_page_serialno(&page), ogg_page_pageno(&page), std::int64_t(granule)});
            offset += result;
        }
        else if (atEnd)
        {
            // Everything read: a page cut short is left over when the file ends inside it.
            sound = sound && sync.fill == sync.returned;
            break;
        }
        else
        {
            constexpr long kBlock = 64 * 1024;
            const long wanted = long(std::min<std::int64_t>(kBlock, left));
            char* buffer = ogg_sync_buffer(&sync, kBlock);
            const std::size_t read = buffer && wanted > 0 ? std::fread(buffer, 1, std::size_t(wanted), file) : 0;
            left -= std::int64_t(read);
            atEnd = read == 0;
            ogg_sync_wrote(&sync, long(read));
        }
    }
    ogg_sync_clear(&sync);
    std::fclose(file);
    survey.sound = sound;
    return survey;
}

} // namespace platform::audio
