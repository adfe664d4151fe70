// The Vorbis stream of an Ogg movie, read by the sound files' Vorbis reader up to its own last page.
#include "platform/video/MovieSound.h"

#include "platform/audio/sndfile/VorbisSource.h"
#include "platform/files/Files.h"
#include "platform/video/theora/DataSource.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::video {

namespace {

constexpr long kBlock = 4096;
// The start of the stream the sound files' reader looks at for a rate it refuses.
constexpr std::size_t kHeadBytes = 64 * 1024;

// Calls `visit`(start, page) for every page found from `offset` to the end of the source.
template <typename Visit>
void ScanPages(DataSource& source, std::int64_t offset, Visit visit)
{
    if (!source.Seek(offset))
        return;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    std::int64_t position = offset;
    for (;;) {
        ogg_page page;
        const long step = ogg_sync_pageseek(&sync, &page);
        if (step < 0) {
            position -= step;
        } else if (step > 0) {
            if (!visit(position, page))
                break;
            position += step;
        } else {
            char* buffer = ogg_sync_buffer(&sync, kBlock);
            const std::size_t read = source.Read(buffer, kBlock);
            if (read == 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(read));
        }
    }
    ogg_sync_clear(&sync);
}

// Where the file's Vorbis stream starts, and where its last page ends.
struct VorbisSpan
{
    std::int64_t start = 0;
    std::int64_t end = 0;  // 0 when the file has no Vorbis stream
    // A page of Vorbis headers of a stream whose first page, the identification header's, is lost
    // or damaged.
    bool headersWithoutStart = false;
};

// Whether the page starts with a Vorbis header packet of the given type (1, 3 or 5).
bool StartsVorbisHeader(const ogg_page& page, unsigned char type)
{
    return page.body_len >= 7 && page.body[0] == type && std::memcmp(page.body + 1, "vorbis", 6) == 0;
}

// libvorbisfile takes the file's last page for the end of the sound, so it is shown the file only
// up to the end of the stream's last page: a picture that runs longer than the sound must not hide
// the sound's end.
VorbisSpan FindVorbis(DataSource& source)
{
    // The streams' first pages come first, then their other pages of headers (a few each), whose
    // packets end at granule position 0, or which a packet that goes on past them fills.
    constexpr int kMaxHeaderPages = 32;
    bool found = false;
    int serial = 0;
    int headerPages = 0;
    VorbisSpan span;
    ScanPages(source, 0, [&](std::int64_t start, const ogg_page& page) {
        if (!ogg_page_bos(&page)) {
            if (ogg_page_granulepos(&page) > 0 || ++headerPages > kMaxHeaderPages)
                return false;
            const bool stranger = !found || ogg_page_serialno(&page) != serial;
            span.headersWithoutStart = span.headersWithoutStart ||
                                       (stranger && (StartsVorbisHeader(page, 3) || StartsVorbisHeader(page, 5)));
            return true;
        }
        if (!found && StartsVorbisHeader(page, 1)) {
            found = true;
            serial = ogg_page_serialno(&page);
            span.start = start;
        }
        return true;
    });
    if (!found)
        return span;
    const std::int64_t size = source.GetSize();
    for (std::int64_t window = 16 * kBlock; span.end == 0; window *= 4) {
        const std::int64_t from = std::max<std::int64_t>(0, size - window);
        ScanPages(source, from, [&](std::int64_t start, const ogg_page& page) {
            if (ogg_page_serialno(&page) == serial)
                span.end = start + page.header_len + page.body_len;
            return true;
        });
        if (from == 0)
            break;
    }
    return span;
}

} // namespace

std::unique_ptr<audio::SampleSource> OpenMovieSound(const std::string& path, std::string* error)
{
    const std::string resolved = ResolvePath(path);
    std::unique_ptr<DataSource> source = OpenDataSource(resolved, DataSourceMode::Streaming);
    if (!source)
        return nullptr;
    const VorbisSpan vorbis = FindVorbis(*source);
    if (vorbis.end == 0 && !vorbis.headersWithoutStart)
        return nullptr;
    // The stream's first page holds the rate its header states, which libvorbis refuses at 0
    // before it could be read.
    std::string head(kHeadBytes, '\0');
    head.resize(vorbis.end > 0 && source->Seek(vorbis.start) ? source->Read(head.data(), head.size()) : 0);
    std::string problem;
    std::unique_ptr<audio::SampleSource> sound =
        vorbis.end > 0 ? audio::OpenVorbisSource(resolved, head, &problem, vorbis.end) : nullptr;
    if (!sound && error)
        *error = "damaged Vorbis sound" + (problem.empty() ? std::string() : ": " + problem);
    return sound;
}

} // namespace platform::video
