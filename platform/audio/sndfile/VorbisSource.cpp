// Ogg Vorbis sample sources through libvorbisfile: exact lengths from the
// stream's last granule, sample-exact seeks, and a clean refusal of damaged
// streams (libsndfile's Vorbis reader leaks its decoder state on those).
// A chained file, whose links may differ in rate and channels, plays as one
// sound: every link is mixed to the channels and resampled to the rate of the
// widest links.
// libvorbisfile's seek can end the process on a file whose pages have holes or
// strangers in them. Such a file keeps the times its good pages' granule
// positions give: decoding starts at the last good page before a place sought,
// a hole of up to kMaxHoleSeconds plays as silence as long as it is (at a
// link's start and at its end too), counted rather than held, and what a page
// given twice repeats is dropped. A link whose first page of sound starts
// later than that is a recording that starts there. Only where the granule
// positions give no lengths is the file measured by decoding it once, and
// sought in by decoding from its start.
#include "platform/audio/sndfile/VorbisSource.h"
#include "platform/audio/sndfile/Downmix.h"
#include "platform/audio/sndfile/OggPageCheck.h"
#include "platform/files/Files.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>
#include <unistd.h>
#include <vector>

namespace platform::audio {
namespace {

// Lengths past these come from damaged headers; with the highest sample rate, they also keep the
// products and sums of the length conversions far from overflowing.
constexpr ogg_int64_t kMaxLinkFrames = ogg_int64_t(1) << 36;
constexpr std::int64_t kMaxFrames = std::int64_t(1) << 40;

// A seek into a damaged file decodes from a page whose samples end at least this far before the
// place: the packets that overlap it are decoded again.
constexpr std::int64_t kSeekMargin = 8192;
// The longest hole that plays as silence, lost pages at a link's start and end included (a few
// pages of a file of low bit rate); decoding after a longer one goes on from where it is, so that
// no claim of a damaged page makes a long silence, and a link whose lost start would be longer is
// a recording that starts at its first page of sound.
constexpr std::int64_t kMaxHoleSeconds = 4;
// Silence is added to the input this many frames at a time, however long the hole.
constexpr std::int64_t kSilenceBlock = 4096;

// The bytes of a file up to `end`, which libvorbisfile takes for the file's end.
struct FileSpan
{
    std::FILE* handle = nullptr;
    std::int64_t end = 0;
};

size_t ReadFile(void* out, size_t size, size_t count, void* data)
{
    const FileSpan& span = *static_cast<FileSpan*>(data);
    const std::int64_t left = std::max<std::int64_t>(0, span.end - std::int64_t(ftello(span.handle)));
    if (size == 0)
        return 0;
    return std::fread(out, size, std::size_t(std::min<std::int64_t>(std::int64_t(count), left / std::int64_t(size))),
                      span.handle);
}

int SeekFile(void* data, ogg_int64_t offset, int whence)
{
    const FileSpan& span = *static_cast<FileSpan*>(data);
    const std::int64_t base = whence == SEEK_END   ? span.end
                              : whence == SEEK_CUR ? std::int64_t(ftello(span.handle))
                                                   : 0;
    if (offset > span.end - base || base + offset < 0)
        return -1;
    return fseeko(span.handle, static_cast<off_t>(base + offset), SEEK_SET);
}

int CloseFile(void* data)
{
    const std::unique_ptr<FileSpan> span(static_cast<FileSpan*>(data));
    return std::fclose(span->handle);
}

long TellFile(void* data)
{
    return static_cast<long>(ftello(static_cast<FileSpan*>(data)->handle));
}

// The file's first `end` bytes (all of it for a negative `end`) opened, or null when they are no
// Ogg Vorbis stream libvorbisfile can seek in.
std::unique_ptr<OggVorbis_File> OpenVorbisFile(const std::string& resolvedPath, std::int64_t end)
{
    std::FILE* handle = platform::OpenRegularFileStream(resolvedPath);
    if (!handle)
        return nullptr;
    auto span = std::make_unique<FileSpan>();
    span->handle = handle;
    span->end = end;
    if (end < 0 &&
        (fseeko(handle, 0, SEEK_END) != 0 || (span->end = ftello(handle)) < 0 || fseeko(handle, 0, SEEK_SET) != 0))
    {
        std::fclose(handle);
        return nullptr;
    }
    auto file = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks{ReadFile, SeekFile, CloseFile, TellFile};
    // In ov_open_callbacks' two steps: the first link's headers, then the other links. The second
    // loses what it read of a damaged chained file that it refuses (the leak suppressions of the
    // sanitizer build name it), while what the first allocates shows if it is never cleared.
    if (ov_test_callbacks(span.get(), file.get(), nullptr, 0, callbacks) != 0 || ov_test_open(file.get()) != 0)
    {
        // vorbisfile leaves the file to its caller when it refuses it.
        std::fclose(handle);
        return nullptr;
    }
    span.release();  // ov_clear closes it
    if (!ov_seekable(file.get()))
    {
        ov_clear(file.get());
        return nullptr;
    }
    return file;
}

// Where decoding a damaged file from the start of the link whose pages begin at `begin` starts: the
// first good page of the link's Vorbis stream (`serial`), or `begin` when there is none. A seek there
// starts the link whole and counts its positions from its start. libvorbisfile's open drops the
// packets of a link's first page of sound when that page is also its last; its seek to an earlier
// page, the first page of another stream (a movie's picture), drops its scratch state there, and it
// then counts positions from the end of the file until a page of sound ends.
std::int64_t StreamStart(const std::vector<OggPageMark>& pages, std::int64_t begin, long serial)
{
    for (const OggPageMark& page : pages)
        if (page.offset >= begin && page.serial == serial)
            return page.offset;
    return begin;
}

// A damaged file opened afresh at its first frame (`start`, from StreamStart), or null.
std::unique_ptr<OggVorbis_File> OpenVorbisFileAt(const std::string& resolvedPath, std::int64_t end, std::int64_t start)
{
    std::unique_ptr<OggVorbis_File> file = OpenVorbisFile(resolvedPath, end);
    if (file && ov_raw_seek(file.get(), start) != 0)
    {
        ov_clear(file.get());
        return nullptr;
    }
    return file;
}

// How a file is sought in.
enum class Seeking
{
    Exact,      // its pages are sound: libvorbisfile's own seek
    FromPages,  // damaged: decoding from the last good page before the place
    FromStart,  // damaged, its granule positions give no lengths: decoding from its start
};

struct Link
{
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;      // in its own rate
    std::int64_t longStep = 0;    // how far a long block moves the frames on: half its size
    std::int64_t maxHole = 0;     // the longest hole that plays as silence, in its own frames
    // Frames at its start that were lost with their pages: libvorbisfile counts the link's length
    // from the first page of sound it finds.
    std::int64_t lost = 0;
    // vorbisfile's position of its first frame: the frames of the links before (less those lost for
    // a later link, whose positions vorbisfile counts from where it found the link to start). The
    // first link's positions, as a damaged file's pages give them, are its granule positions, which
    // start past 0 in a recording that starts in the middle of a stream.
    std::int64_t fileStart = 0;
    std::int64_t outStart = 0;    // in the source's rate
    std::int64_t outFrames = 0;   // in the source's rate
    std::vector<float> weights;   // its channels into the source's
};

class VorbisSource : public SampleSource
{
public:
    // `end`: where the bytes of `file` end in the file; `pages`: the file's good pages, where seeks
    // start decoding when `seeking` is (or becomes) FromPages; `start`: where decoding from the
    // first frame starts when it is not Exact.
    VorbisSource(std::string resolvedPath, std::int64_t end, std::unique_ptr<OggVorbis_File> file,
                 std::vector<Link> links, int channels, int rate, Seeking seeking, std::vector<OggPageMark> pages,
                 std::int64_t start)
        : m_path(std::move(resolvedPath)), m_end(end), m_file(std::move(file)), m_links(std::move(links)),
          m_channels(channels), m_rate(rate), m_seeking(seeking), m_pages(std::move(pages)), m_start(start)
    {
        m_unplaced = StartLost(0);
    }

    ~VorbisSource() override { ov_clear(m_file.get()); }

    int GetChannelCount() const override { return m_channels; }
    int GetSampleRate() const override { return m_rate; }
    std::int64_t GetLength() const override { return m_links.back().outStart + m_links.back().outFrames; }
    bool IsSeekable() const override { return true; }

    int Read(float* samples, int frames) override
    {
        int done = 0;
        while (done < frames && m_link < m_links.size())
        {
            const Link& link = m_links[m_link];
            if (m_outInLink >= link.outFrames)
            {
                NextLink();
                continue;
            }
            if (link.rate == m_rate)
            {
                CopyStretch(link, samples, frames, done);
                continue;
            }
            // The output frame falls between input frames `at` and `at + 1`.
            const std::int64_t scaled = m_outInLink * link.rate;
            const std::int64_t at = scaled / m_rate;
            const float part = float(scaled % m_rate) / float(m_rate);
            const std::int64_t last = std::min(at + (part > 0.0f ? 1 : 0), link.frames - 1);
            while (m_inputFirst + Buffered() <= last && Decode())
            {
            }
            if (m_inputFirst + Buffered() <= at)
            {
                NextLink();  // the link's data end before its length: the next one follows at once
                continue;
            }
            const float* a = &m_input[std::size_t(at - m_inputFirst) * m_channels];
            const float* b = m_inputFirst + Buffered() > at + 1 ? a + m_channels : a;
            for (int c = 0; c < m_channels; ++c)
                samples[std::size_t(done) * m_channels + c] = a[c] + (b[c] - a[c]) * part;
            ++done;
            ++m_outInLink;
            DropBefore(at);
        }
        return done;
    }

    bool SetPosition(std::int64_t frame) override
    {
        if (frame < 0 || frame > GetLength())
            return false;
        if (m_seeking == Seeking::FromStart)
            return SeekByDecoding(frame);
        std::size_t index = 0;
        while (index + 1 < m_links.size() && frame >= m_links[index].outStart + m_links[index].outFrames)
            ++index;
        const Link& link = m_links[index];
        const std::int64_t inLink = frame - link.outStart;
        const std::int64_t input = std::min(inLink * link.rate / m_rate, link.frames);
        if (m_seeking == Seeking::FromPages)
            return SeekFromPage(index, inLink, input) || SeekByDecoding(frame);
        if (ov_pcm_seek(m_file.get(), link.fileStart + input) != 0)
            return false;
        StartAt(index, inLink, input, false);
        return true;
    }

    // Ends each link where playing it ends, and puts the source at its start; false when it cannot
    // go back there. A link whose last page's granule position lies further past the page before
    // than the longest hole (damaged, its checksum right, or the pages between lost) may state a
    // length that playing never reaches: its last pages are played once, from the good page before
    // its last one. A shorter stretch that its frames do not fill ends the link in silence.
    bool EndLinksWherePlayingEnds()
    {
        bool measured = false;
        for (std::size_t i = 0; i < m_links.size() && long(i) < m_file->links; ++i)
        {
            Link& link = m_links[i];
            const auto [before, last] = LastPagesGranules(i);
            if (last - before <= link.maxHole)
                continue;
            measured = true;
            const std::int64_t input =
                std::clamp<std::int64_t>(before - FirstGranule(i) - kSeekMargin, 0, link.frames);
            const std::int64_t output = input * m_rate / link.rate;
            if (m_seeking == Seeking::FromPages ? !SeekFromPage(i, output, input)
                                                : ov_pcm_seek(m_file.get(), link.fileStart + input) != 0)
                continue;
            if (m_seeking == Seeking::Exact)
                StartAt(i, output, input, false);
            while (Decode())
                DropBefore(m_inputFirst + Buffered());
            const std::int64_t end = m_inputFirst + Buffered();
            if (end < link.frames)
                link.outFrames = std::min(link.outFrames, (end * m_rate + link.rate - 1) / link.rate);
        }
        if (!measured)
            return true;
        std::int64_t outStart = 0;
        for (Link& link : m_links)
        {
            link.outStart = outStart;
            outStart += link.outFrames;
        }
        return SetPosition(0);
    }

private:
    // The granule positions of the good page before the link's last one (its first granule
    // position when there is none) and of its last one.
    std::pair<std::int64_t, std::int64_t> LastPagesGranules(std::size_t link) const
    {
        const OggVorbis_File& file = *m_file;
        const std::int64_t end = long(link) + 1 < file.links ? std::int64_t(file.offsets[link + 1])
                                                              : std::numeric_limits<std::int64_t>::max();
        std::int64_t before = FirstGranule(link);
        std::int64_t last = before;
        for (const OggPageMark& page : m_pages)
        {
            if (page.offset >= end)
                break;
            if (page.offset < file.offsets[link] || page.serial != int(file.serialnos[link]))
                continue;
            before = last;
            last = page.granule;
        }
        return {before, last};
    }

    // `fromLinkStart`: decoding starts at the link's first page.
    void StartAt(std::size_t link, std::int64_t outInLink, std::int64_t input, bool fromLinkStart)
    {
        m_link = link;
        m_outInLink = outInLink;
        m_input.clear();
        m_inputFirst = input;
        m_inputDone = false;
        m_linkDataEnded = false;
        m_next.clear();
        m_decodedAny = false;
        // After a seek into the first link, libvorbisfile counts its positions from where it found
        // the link to start until a page ends, and from granule position 0 after: the frames wait
        // for that page's end as after a gap.
        m_unplaced = (fromLinkStart || link == 0) && StartLost(link);
        m_pending.clear();
        m_silence = 0;
        m_afterSilence.clear();
        m_decodedTo = -1;
        m_placedTo = fromLinkStart ? 0 : -1;
    }

    // Whether what is decoded from the link's start waits for the first granule position, as after
    // any gap: its first pages of sound are lost, or it would play as early as they are long; or the
    // first link starts past granule position 0, where libvorbisfile counts positions from 0 until a
    // page ends.
    bool StartLost(std::size_t link) const
    {
        return link < m_links.size() && (m_links[link].lost > 0 || (link == 0 && m_links[0].fileStart > 0));
    }

    // The granule position of the link's first frame.
    std::int64_t FirstGranule(std::size_t link) const { return m_file->pcmlengths[2 * link] - m_links[link].lost; }

    // Starts decoding at the last good page of the link whose samples end a margin before input
    // frame `input`, or at the link's start; false when libvorbisfile does not land before it.
    bool SeekFromPage(std::size_t index, std::int64_t outInLink, std::int64_t input)
    {
        OggVorbis_File& file = *m_file;
        if (long(index) >= file.links)
            return false;
        const ogg_int64_t begin = file.offsets[index];
        const ogg_int64_t end = file.offsets[index + 1];
        const ogg_int64_t firstGranule = FirstGranule(index);
        ogg_int64_t from = StreamStart(m_pages, begin, file.serialnos[index]);
        ogg_int64_t fromGranule = firstGranule;  // a page of headers, or none: the link's start
        // In file order: the last page that qualifies is the nearest. A page whose granule position
        // lies below one before it (pages swapped, a position set back) is passed over: decoding
        // from it would play what follows it in the file at times that playing from the start
        // never gives them.
        ogg_int64_t highest = firstGranule;
        for (const OggPageMark& page : m_pages)
        {
            if (page.offset >= end)
                break;
            if (page.offset < begin || page.serial != file.serialnos[index])
                continue;
            const bool inOrder = page.granule >= highest;
            highest = std::max(highest, ogg_int64_t(page.granule));
            if (inOrder && page.granule - firstGranule <= input - kSeekMargin)
            {
                from = page.offset;
                fromGranule = page.granule;
            }
        }
        if (ov_raw_seek(&file, from) != 0)
            return false;
        const ogg_int64_t at = ov_pcm_tell(&file) - m_links[index].fileStart;
        if (at < 0 || at > input)
            return false;
        StartAt(index, outInLink, input, fromGranule <= firstGranule);
        return true;
    }

    // Seeks to the current link's first page after what libvorbisfile has read; the frames waiting
    // for their place end where the link's last page read before it ends. False when the link has no
    // such page.
    bool GoOnAtLinksNextPage()
    {
        OggVorbis_File& file = *m_file;
        const ogg_int64_t read = ov_raw_tell(&file);
        if (read < 0 || long(m_link) >= file.links)
            return false;
        const ogg_int64_t end = file.offsets[m_link + 1];
        const int serial = int(file.serialnos[m_link]);
        const OggPageMark* last = nullptr;
        const OggPageMark* next = nullptr;
        for (const OggPageMark& page : m_pages)
        {
            if (page.offset >= end)
                break;
            if (page.serial != serial || page.offset < file.offsets[m_link])
                continue;
            if (page.offset < read)
            {
                last = &page;
                continue;
            }
            next = &page;
            break;
        }
        if (!next)
            return false;
        const Link& link = m_links[m_link];
        if (!m_pending.empty() && last)
            PlacePending(link, last->granule - FirstGranule(m_link) - std::int64_t(m_pending.size()) / m_channels);
        if (ov_raw_seek(&file, next->offset) != 0)
            return false;
        m_decodedAny = false;  // the gap before the page is the seek's own
        return true;
    }

    std::int64_t Position() const
    {
        return m_link < m_links.size() ? m_links[m_link].outStart + m_outInLink : GetLength();
    }

    // Decodes on up to `frame`, from the file opened afresh when it lies behind: opened as it was
    // for the first pass, so that a pass from the start plays the same frames again.
    bool SeekByDecoding(std::int64_t frame)
    {
        std::int64_t skip = frame - Position();
        if (skip < 0)
        {
            std::unique_ptr<OggVorbis_File> fresh = OpenVorbisFileAt(m_path, m_end, m_start);
            if (!fresh)
                return false;
            ov_clear(m_file.get());
            m_file = std::move(fresh);
            StartAt(0, 0, 0, true);
            skip = frame;
        }
        constexpr int kBlock = 4096;
        std::vector<float> dropped(std::size_t(kBlock) * m_channels);
        while (skip > 0)
        {
            const int read = Read(dropped.data(), int(std::min<std::int64_t>(skip, kBlock)));
            if (read == 0)
                return false;
            skip -= read;
        }
        return true;
    }

    std::int64_t Buffered() const { return std::int64_t(m_input.size()) / m_channels; }

    // Where the input ends with the silence still to come and what follows it.
    std::int64_t InputEnd() const
    {
        return m_inputFirst + Buffered() + m_silence + std::int64_t(m_afterSilence.size()) / m_channels;
    }

    // A link at the source's rate is copied a decoded block at a time.
    void CopyStretch(const Link& link, float* samples, int frames, int& done)
    {
        while (m_inputFirst + Buffered() <= m_outInLink && Decode())
        {
        }
        const std::int64_t available = m_inputFirst + Buffered() - m_outInLink;
        if (available <= 0)
        {
            NextLink();  // the link's data end before its length: the next one follows at once
            return;
        }
        const std::int64_t count = std::min({available, std::int64_t(frames - done), link.outFrames - m_outInLink});
        std::copy_n(m_input.begin() + std::ptrdiff_t((m_outInLink - m_inputFirst) * m_channels),
                    std::size_t(count) * m_channels, samples + std::size_t(done) * m_channels);
        done += int(count);
        m_outInLink += count;
        DropBefore(m_outInLink);
    }

    // Decodes the next block of the current link into the input; false at the link's end.
    bool Decode()
    {
        if (m_silence > 0)
        {
            const std::int64_t count = std::min(m_silence, kSilenceBlock);
            m_input.resize(m_input.size() + std::size_t(count) * m_channels, 0.0f);
            m_silence -= count;
            if (m_silence == 0)
            {
                m_input.insert(m_input.end(), m_afterSilence.begin(), m_afterSilence.end());
                m_afterSilence.clear();
            }
            return true;
        }
        if (m_inputDone)
            return false;
        while (!m_linkDataEnded)
        {
            float** pcm = nullptr;
            int section = 0;
            const long read = ov_read_float(m_file.get(), &pcm, 4096, &section);
            if (read == OV_HOLE)
            {
                // A gap in the data: decoding goes on after it. Where the frames after it lie, only
                // the next granule position tells (a gap before the first block is the seek's own).
                m_unplaced = m_unplaced || (m_seeking == Seeking::FromPages && m_decodedAny);
                continue;
            }
            const Link* link = section >= 0 && std::size_t(section) < m_links.size() ? &m_links[section] : nullptr;
            const vorbis_info* info = link ? ov_info(m_file.get(), section) : nullptr;
            if (read <= 0 || !info || info->channels != link->channels)
            {
                m_linkDataEnded = true;
                break;
            }
            // libvorbisfile decodes a page of an earlier link that a damaged file puts among a later
            // one's as that link's, and then passes over the later link's pages as another stream's.
            // Taken as the next link, it would play the links over and over: decoding goes on at the
            // current link's next page instead, as a seek there would, and an earlier link never
            // plays again.
            if (std::size_t(section) < m_link)
            {
                if (!GoOnAtLinksNextPage())
                {
                    m_linkDataEnded = true;
                    break;
                }
                continue;
            }
            if (std::size_t(section) != m_link)
            {
                // The next link's first block: the current link has ended.
                m_next.resize(std::size_t(read) * m_channels);
                Downmix(pcm, link->channels, read, link->weights, m_channels, m_next.data());
                m_nextLink = std::size_t(section);
                m_linkDataEnded = true;
                break;
            }
            m_decodedAny = true;
            // Pages whole and in order whose packets do not decode (garbage with its checksum
            // right) leave the frames behind the granule positions, by which seeks land: from
            // there on the frames are placed by them, as in a damaged file.
            const ogg_int64_t tell = m_seeking == Seeking::Exact ? ov_pcm_tell(m_file.get()) : -1;
            if (tell >= read && tell - read - link->fileStart != InputEnd())
            {
                m_seeking = Seeking::FromPages;
                m_placedTo = InputEnd();
                m_decodedTo = InputEnd();
            }
            if (m_seeking != Seeking::FromPages)
            {
                const std::size_t from = m_input.size();
                m_input.resize(from + std::size_t(read) * m_channels);
                Downmix(pcm, link->channels, read, link->weights, m_channels, m_input.data() + from);
                return true;
            }
            m_block.resize(std::size_t(read) * m_channels);
            Downmix(pcm, link->channels, read, link->weights, m_channels, m_block.data());
            if (PlaceBlock(*link, read))
                return true;
        }
        const Link& link = m_links[m_link];
        if (!m_pending.empty() && PlacePending(link, EndingStart(link)))
            return true;
        m_inputDone = true;
        // Pages lost at the link's end, a last page too short to decode alone, or a last granule
        // position a little past its frames: the link's stated length holds, its end silent.
        const std::int64_t missing = link.frames - InputEnd();
        if (m_seeking == Seeking::FromStart || missing <= 0 || missing > link.maxHole)
            return false;
        m_silence = missing;
        return Decode();
    }

    // Adds the `read` frames just decoded (in m_block) to the input where the granule positions of
    // the link's pages put them; false when none of them was added. libvorbisfile places each block
    // after the one before until the last packet of a page gives its granule position: after a gap,
    // the frames wait until that position shows where they end.
    bool PlaceBlock(const Link& link, long read)
    {
        const std::int64_t pendingFrames = std::int64_t(m_pending.size()) / m_channels;
        // Where decoding puts the block when libvorbisfile knows no place for it: after the last.
        const std::int64_t next = pendingFrames > 0 ? m_pendingStart + pendingFrames
                                  : m_placedTo >= 0   ? m_placedTo
                                                      : InputEnd();
        const ogg_int64_t tell = ov_pcm_tell(m_file.get());
        const std::int64_t start = tell >= read ? tell - read - link.fileStart : next;
        // A granule position below the last one, on a page that follows in order (its checksum
        // right, libogg saw no gap): the frames that follow wait for the next position as after a
        // gap, instead of being dropped as though they repeated what was played.
        const bool setBack = !m_unplaced && m_decodedTo >= 0 && start < m_decodedTo;
        m_decodedTo = start + read;
        if (setBack)
        {
            m_unplaced = true;
            m_pendingStart = start;
            m_pending.assign(m_block.begin(), m_block.end());
            return false;
        }
        if (!m_unplaced)
            return Place(m_block.data(), read, start, link);
        if (pendingFrames > 0 && start != next)
        {
            // The granule position moved the block: the frames before it end where it starts.
            const bool placed = PlacePending(link, start - pendingFrames);
            return Place(m_block.data(), read, start, link) || placed;
        }
        if (pendingFrames == 0)
            m_pendingStart = start;
        m_pending.insert(m_pending.end(), m_block.begin(), m_block.end());
        // A granule position that never comes leaves them where decoding put them.
        return pendingFrames + read > link.maxHole && PlacePending(link, m_pendingStart);
    }

    // Where frames still waiting for their place at the link's end start. They came after a gap in
    // its last pages, and the last page's granule position, which vorbisfile does not apply (it
    // ends the stream), is where they end, but for the part of the last block that the end cuts
    // off: the decoder cuts it only when it knows where the frames lie. Its length is known from
    // the lost pages alone, which are taken to hold long blocks, each of which moves the frames on
    // by a step of half its size: the frames end at the first such step at or past the stated end.
    std::int64_t EndingStart(const Link& link) const
    {
        const std::int64_t count = std::int64_t(m_pending.size()) / m_channels;
        std::int64_t end = m_pendingStart + count;
        if (end < link.frames && link.longStep > 0)
            end += (link.frames - end + link.longStep - 1) / link.longStep * link.longStep;
        return std::max(end, link.frames) - count;
    }

    bool PlacePending(const Link& link, std::int64_t start)
    {
        const bool placed = Place(m_pending.data(), std::int64_t(m_pending.size()) / m_channels, start, link);
        m_pending.clear();
        m_unplaced = false;
        return placed;
    }

    // Puts `count` frames at link frame `start`: a hole before them (up to a bound) plays as silence,
    // and those that lie before the end of the input (given already, or before the place sought) are
    // left out. False when none of them was added.
    bool Place(const float* frames, std::int64_t count, std::int64_t start, const Link& link)
    {
        // A jump is measured from where the frames decoded so far end, not from the place sought:
        // a seek places what follows it where playing from the start does. The first block after a
        // seek to a page jumps only when it lies past the place sought.
        const std::int64_t expected = InputEnd();
        const std::int64_t reached = m_placedTo >= 0 ? m_placedTo : std::min(start, expected);
        // A longer jump: decoding plays on.
        if (start - reached > link.maxHole || start > link.frames)
            start = reached;
        m_placedTo = std::max(reached, start + count);
        const std::int64_t hole = start - expected;
        // The silence of a hole is added to the input as it is read; what follows it waits.
        if (hole > 0 && m_silence == 0)
            m_silence = hole;
        else if (hole > 0)
            m_afterSilence.resize(m_afterSilence.size() + std::size_t(hole) * m_channels, 0.0f);
        std::vector<float>& to = m_silence > 0 ? m_afterSilence : m_input;
        const std::int64_t skip = std::clamp<std::int64_t>(expected - start, 0, count);
        to.insert(to.end(), frames + skip * m_channels, frames + count * m_channels);
        return skip < count || hole > 0;
    }

    void NextLink()
    {
        m_link = m_next.empty() ? m_link + 1 : m_nextLink;
        // A damaged file's next link is decoded again from its first page: libvorbisfile carries its
        // positions over from the link before, which a gap in that link leaves behind its frames, until
        // a page of the next one ends.
        if (m_seeking == Seeking::FromPages)
            m_next.clear();
        const bool haveNext = !m_next.empty();
        m_outInLink = 0;
        m_input.swap(m_next);
        m_next.clear();
        m_inputFirst = 0;
        m_inputDone = false;
        m_linkDataEnded = false;
        m_decodedAny = false;  // a gap before the link's first page is the seek's own
        m_unplaced = StartLost(m_link);
        m_pending.clear();
        m_silence = 0;
        m_afterSilence.clear();
        m_decodedTo = -1;
        m_placedTo = 0;
        // A link that ended early leaves the file inside it: the next link is sought (a file
        // measured by decoding has no such link).
        if (!haveNext && m_seeking != Seeking::FromStart && m_link < m_links.size() &&
            (m_seeking == Seeking::Exact ? ov_pcm_seek(m_file.get(), m_links[m_link].fileStart)
                                         : ov_raw_seek(m_file.get(), m_file->offsets[m_link])) != 0)
            m_link = m_links.size();
    }

    // Input frames before `frame` are no longer needed; they are dropped a block at a time.
    void DropBefore(std::int64_t frame)
    {
        const std::int64_t unused = frame - m_inputFirst;
        if (unused < 4096)
            return;
        m_input.erase(m_input.begin(), m_input.begin() + std::ptrdiff_t(unused * m_channels));
        m_inputFirst = frame;
    }

    std::string m_path;
    std::int64_t m_end;
    std::unique_ptr<OggVorbis_File> m_file;
    std::vector<Link> m_links;
    int m_channels;
    int m_rate;
    Seeking m_seeking;
    std::vector<OggPageMark> m_pages;
    std::int64_t m_start;
    std::size_t m_link = 0;
    std::int64_t m_outInLink = 0;
    // Decoded frames of the current link, mixed to the source's channels, from frame m_inputFirst on.
    std::vector<float> m_input;
    std::int64_t m_inputFirst = 0;
    bool m_inputDone = false;      // the input holds every frame of the link it will
    bool m_linkDataEnded = false;  // the file gives no more frames of the current link
    // A damaged file's frames: a block just decoded, whether any was since the last seek, and those
    // decoded after a gap that wait for a granule position to place them (from link frame
    // m_pendingStart, were there no gap).
    std::vector<float> m_block;
    bool m_decodedAny = false;
    bool m_unplaced = false;
    std::vector<float> m_pending;
    std::int64_t m_pendingStart = 0;
    // A hole being played: the frames of silence still to come, and the frames that follow it.
    std::int64_t m_silence = 0;
    std::vector<float> m_afterSilence;
    // Where decoding put the end of the last block (in link frames), -1 before the first.
    std::int64_t m_decodedTo = -1;
    // Where the frames placed so far end (in link frames), before the place sought too; -1 after a
    // seek to a page, before its first block.
    std::int64_t m_placedTo = 0;
    // The first block of the link that follows, decoded while the current one ended.
    std::vector<float> m_next;
    std::size_t m_nextLink = 0;
};

// The frames of each link as its granule positions give them.
std::vector<std::int64_t> StatedFrames(OggVorbis_File& file)
{
    std::vector<std::int64_t> frames(std::size_t(std::max(0L, ov_streams(&file))));
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = ov_pcm_total(&file, int(i));
    return frames;
}

// The frames of each link counted by decoding the file to its end (or to a bound no sound reaches).
std::vector<std::int64_t> DecodedFrames(OggVorbis_File& file)
{
    std::vector<std::int64_t> frames(std::size_t(std::max(0L, ov_streams(&file))));
    std::int64_t total = 0;
    while (total <= kMaxFrames)
    {
        float** pcm = nullptr;
        int section = 0;
        const long read = ov_read_float(&file, &pcm, 4096, &section);
        if (read == OV_HOLE)
            continue;
        if (read <= 0 || section < 0 || std::size_t(section) >= frames.size())
            break;
        frames[std::size_t(section)] += read;
        total += read;
    }
    return frames;
}

// Whether libvorbisfile states no frames for a link whose pages hold some: its last granule
// position lies before its first (a page set back at the end of a damaged file), so that only
// decoding measures it.
bool StatesNoFramesOfItsPages(OggVorbis_File& file, const std::vector<std::int64_t>& stated,
                              const std::vector<OggPageMark>& pages)
{
    for (std::size_t i = 0; i < stated.size() && long(i) < file.links; ++i)
    {
        if (stated[i] > 0)
            continue;
        const std::int64_t until = long(i) + 1 < file.links ? std::int64_t(file.offsets[i + 1])
                                                             : std::numeric_limits<std::int64_t>::max();
        for (const OggPageMark& page : pages)
            if (page.offset >= file.offsets[i] && page.offset < until && page.serial == int(file.serialnos[i]) &&
                page.granule > file.pcmlengths[2 * i])
                return true;
    }
    return false;
}

// The frames lost at the start of each link of a damaged file: where pages are missing between a
// link's headers and its first page of sound, the link starts at granule position 0 as the headers'
// pages state, not where libvorbisfile puts it (the first page it found, less that page's samples),
// and the frames before that page play as silence. A start later than the longest hole is no lost
// start: the file is a recording that starts in the middle of a stream (a live stream's pages go on
// with their own numbers and granule positions after its headers), and holds what its pages hold,
// from the first of them.
std::vector<std::int64_t> LostAtStart(OggVorbis_File& file, const std::vector<OggPageMark>& pages)
{
    std::vector<std::int64_t> lost(std::size_t(std::max(0, file.links)));
    std::size_t next = 0;
    for (std::size_t i = 0; i < lost.size(); ++i)
    {
        // vorbisfile's end of the last link is where its last page starts.
        const std::int64_t until =
            i + 1 < lost.size() ? std::int64_t(file.offsets[i + 1]) : std::numeric_limits<std::int64_t>::max();
        long headers = -1;                   // the number of the link's last page of headers
        const OggPageMark* first = nullptr;  // its first page of sound
        for (; next < pages.size() && pages[next].offset < until; ++next)
        {
            const OggPageMark& page = pages[next];
            if (first || page.offset < file.offsets[i] || page.serial != int(file.serialnos[i]))
                continue;
            if (page.granule == 0)
                headers = page.number;
            else
                first = &page;
        }
        const std::int64_t start = file.pcmlengths[2 * i];
        if (first && headers >= 0 && first->number > headers + 1 && start > 0 &&
            start <= kMaxHoleSeconds * file.vi[i].rate)
            lost[i] = start;
    }
    return lost;
}

// Every link of `frames` frames (and `lost` before them, when given), with its place in the file and
// in the source's rate. Empty when a link is damaged; `problem` then says what its header claims
// that no sound has, when that is why.
std::vector<Link> ReadLinks(OggVorbis_File& file, const std::vector<std::int64_t>& linkFrames,
                            const std::vector<std::int64_t>& lost, int& channels, int& rate, std::string* problem)
{
    std::vector<Link> links(linkFrames.size());
    channels = 1;
    rate = 0;
    std::int64_t fileStart = 0;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        vorbis_info* info = ov_info(&file, int(i));
        const std::int64_t lostFrames = i < lost.size() ? lost[i] : 0;
        const std::int64_t frames = linkFrames[i] + lostFrames;
        if (info && (info->rate < kMinSampleRate || info->rate > kMaxSampleRate) && problem)
            *problem = UnplayableRate(std::to_string(info->rate));
        if (!info || info->channels < 1 || info->channels > 255 || info->rate < kMinSampleRate ||
            info->rate > kMaxSampleRate || frames < 0 || frames > kMaxLinkFrames)
            return {};
        links[i].rate = int(info->rate);
        links[i].channels = info->channels;
        links[i].frames = frames;
        links[i].longStep = vorbis_info_blocksize(info, 1) / 2;
        links[i].maxHole = kMaxHoleSeconds * info->rate;
        links[i].lost = lostFrames;
        links[i].fileStart = i > 0 ? fileStart - lostFrames : (lost.empty() ? 0 : file.pcmlengths[0] - lostFrames);
        fileStart += linkFrames[i];
        channels = std::max(channels, std::min(info->channels, 2));
        rate = std::max(rate, int(info->rate));
    }
    std::int64_t outStart = 0;
    for (Link& link : links)
    {
        link.outStart = outStart;
        // Output frame n plays input position n * rate / outRate; the link's last input frame ends it.
        link.outFrames = (link.frames * rate + link.rate - 1) / link.rate;
        link.weights = VorbisDownmixWeights(link.channels, channels);
        outStart += link.outFrames;
        if (outStart > kMaxFrames)
            return {};
    }
    return links;
}

// Why the first identification header in `head` cannot be played, when it states a rate no sound
// has (libvorbis refuses a rate of 0 before its caller could read it); empty otherwise.
std::string UnplayableFirstRate(const std::string& head)
{
    // The packet's type and name, then its version (4 bytes) and channels (1) before the rate (4).
    const std::size_t at = head.find("\x01vorbis");
    if (at == std::string::npos || at + 16 > head.size())
        return {};
    std::uint32_t rate = 0;
    for (std::size_t i = 0; i < 4; ++i)
        rate |= std::uint32_t(std::uint8_t(head[at + 12 + i])) << (8 * i);
    if (rate >= std::uint32_t(kMinSampleRate) && rate <= std::uint32_t(kMaxSampleRate))
        return {};
    return UnplayableRate(std::to_string(rate));
}

} // namespace

std::unique_ptr<SampleSource> OpenVorbisSource(const std::string& resolvedPath, const std::string& head,
                                               std::string* problem, std::int64_t end)
{
    std::unique_ptr<OggVorbis_File> file = OpenVorbisFile(resolvedPath, end);
    if (!file)
    {
        if (problem)
            *problem = UnplayableFirstRate(head);
        return nullptr;
    }
    OggPageSurvey survey = SurveyOggPages(resolvedPath, end);
    const std::int64_t start = StreamStart(survey.pages, 0, file->serialnos[0]);
    // libvorbisfile's open leaves a chained file whose first link is a single page of sound at
    // its second link; a seek to the start goes back to the first.
    if ((survey.sound ? ov_pcm_seek(file.get(), 0) : ov_raw_seek(file.get(), start)) != 0)
    {
        ov_clear(file.get());
        return nullptr;
    }
    Seeking seeking = survey.sound ? Seeking::Exact : Seeking::FromPages;
    int channels = 0;
    int rate = 0;
    std::string claim;
    const std::vector<std::int64_t> stated = StatedFrames(*file);
    const bool noLength = !survey.sound && StatesNoFramesOfItsPages(*file, stated, survey.pages);
    std::vector<Link> links;
    if (!noLength)
        links = ReadLinks(*file, stated, survey.sound ? std::vector<std::int64_t>() : LostAtStart(*file, survey.pages),
                          channels, rate, &claim);
    // A header that claims no sound's rate is not decoded to measure the file; one whose pages are
    // whole but whose last granule position claims no sound's length is.
    if (links.empty() && claim.empty())
    {
        // Decoding leaves it at its end.
        const std::vector<std::int64_t> frames = DecodedFrames(*file);
        ov_clear(file.get());
        file = OpenVorbisFileAt(resolvedPath, end, start);
        if (!file)
            return nullptr;
        seeking = Seeking::FromStart;
        links = ReadLinks(*file, frames, {}, channels, rate, &claim);
    }
    if (links.empty())
    {
        ov_clear(file.get());
        if (problem)
            *problem = claim;
        return nullptr;
    }
    if (seeking == Seeking::FromStart)
    {
        // Decoding measured it, and seeks never use its pages.
        return std::make_unique<VorbisSource>(resolvedPath, end, std::move(file), std::move(links), channels, rate,
                                              seeking, std::vector<OggPageMark>(), start);
    }
    auto source = std::make_unique<VorbisSource>(resolvedPath, end, std::move(file), std::move(links), channels, rate,
                                                 seeking, std::move(survey.pages), start);
    if (!source->EndLinksWherePlayingEnds())
        return nullptr;
    return source;
}

} // namespace platform::audio
