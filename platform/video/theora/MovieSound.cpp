// The Vorbis stream of an Ogg movie through libvorbisfile, which skips the pages of other streams.
#include "platform/video/MovieSound.h"

#include "platform/audio/sndfile/Downmix.h"
#include "platform/audio/sndfile/OggPageCheck.h"
#include "platform/files/Files.h"
#include "platform/video/theora/DataSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::video {

namespace {

constexpr long kBlock = 4096;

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
};

// libvorbisfile takes the file's last page for the end of the sound, so it is shown the file only
// up to the end of the stream's last page: a picture that runs longer than the sound must not hide
// the sound's end.
VorbisSpan FindVorbis(DataSource& source)
{
    bool found = false;
    int serial = 0;
    VorbisSpan span;
    ScanPages(source, 0, [&](std::int64_t start, const ogg_page& page) {
        if (!ogg_page_bos(&page))
            return false;
        static const unsigned char kVorbis[7] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
        if (!found && page.body_len >= 7 && std::memcmp(page.body, kVorbis, 7) == 0) {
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

// libvorbisfile reads through these, so the file is opened the way the clip opens it.
struct Reader
{
    std::unique_ptr<DataSource> source;
    std::int64_t end = 0;  // the file as libvorbisfile sees it ends here
    std::int64_t position = 0;

    static std::size_t Read(void* buffer, std::size_t size, std::size_t count, void* self)
    {
        auto& reader = *static_cast<Reader*>(self);
        const std::size_t wanted =
            std::min<std::size_t>(size * count, static_cast<std::size_t>(std::max<std::int64_t>(0, reader.end - reader.position)));
        const std::size_t read = wanted ? reader.source->Read(static_cast<char*>(buffer), wanted) : 0;
        reader.position += static_cast<std::int64_t>(read);
        return size ? read / size : 0;
    }

    static int Seek(void* self, ogg_int64_t offset, int whence)
    {
        auto& reader = *static_cast<Reader*>(self);
        const std::int64_t base = whence == SEEK_CUR ? reader.position : whence == SEEK_END ? reader.end : 0;
        const std::int64_t target = base + offset;
        if (target < 0 || target > reader.end || !reader.source->Seek(target))
            return -1;
        reader.position = target;
        return 0;
    }

    static long Tell(void* self) { return static_cast<long>(static_cast<Reader*>(self)->position); }
};

class MovieSoundSource : public audio::SampleSource
{
public:
    MovieSoundSource(std::unique_ptr<Reader> reader, std::string resolvedPath)
        : reader_(std::move(reader)), path_(std::move(resolvedPath))
    {
    }

    // `start`: where the Vorbis stream's first page starts. `problem`: what the stream's header
    // claims that no sound has, when that is why it fails.
    bool Open(std::int64_t start, std::string& problem)
    {
        const ov_callbacks callbacks = {&Reader::Read, &Reader::Seek, nullptr, &Reader::Tell};
        // In ov_open_callbacks' two steps, as the sound files' reader opens them: the second loses
        // what it read of a damaged chained file that it refuses (the leak suppressions of the
        // sanitizer build name it), and clears the rest itself.
        if (ov_test_callbacks(reader_.get(), &file_, nullptr, 0, callbacks) != 0)
            return false;
        if (ov_test_open(&file_) != 0)
            return false;
        open_ = true;
        // libvorbisfile's open drops the packets of the stream's first page of sound when that page
        // is also its last (all the sound of a short movie), which a rewind plays: decoding starts
        // at the stream's own first page instead, which keeps them (from an earlier page, the
        // picture's, libvorbisfile would lose its count of positions).
        start_ = start;
        if (ov_seekable(&file_) && ov_raw_seek(&file_, start) != 0)
            return false;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 255)
            return false;
        problem = audio::UnplayableFormat(info->rate, std::min(info->channels, 2));
        if (!problem.empty())
            return false;
        fileChannels_ = info->channels;
        channels_ = std::min(info->channels, 2);
        // More channels are mixed to two by their places in the Vorbis order.
        weights_ = audio::VorbisDownmixWeights(fileChannels_, channels_);
        rate_ = static_cast<int>(info->rate);
        const ogg_int64_t total = ov_seekable(&file_) ? ov_pcm_total(&file_, -1) : 0;
        length_ = std::max<ogg_int64_t>(0, total);
        return true;
    }

    ~MovieSoundSource() override
    {
        if (open_)
            ov_clear(&file_);
    }

    int GetChannelCount() const override { return channels_; }
    int GetSampleRate() const override { return rate_; }
    std::int64_t GetLength() const override { return length_; }
    bool IsSeekable() const override { return ov_seekable(const_cast<OggVorbis_File*>(&file_)) != 0; }

    int Read(float* samples, int frames) override
    {
        int done = 0;
        int holes = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long read = ov_read_float(&file_, &pcm, frames - done, &section);
            if (read == OV_HOLE && ++holes < 16)
                continue;  // damaged pages are skipped
            if (read <= 0)
                break;
            const vorbis_info* info = ov_info(&file_, -1);
            if (!info || info->channels != fileChannels_)
                break;
            audio::Downmix(pcm, fileChannels_, read, weights_, channels_, samples + std::size_t(done) * channels_);
            done += static_cast<int>(read);
        }
        return done;
    }

    bool SetPosition(std::int64_t frame) override
    {
        if (!ov_seekable(&file_))
            return false;
        // A rewind starts where the open does, at the stream's first page.
        if (frame <= 0)
            return ov_raw_seek(&file_, start_) == 0;
        // libvorbisfile's seek trusts the pages' granule positions, and on a damaged file it can
        // write outside its buffers: a seek is made only in a file whose pages are whole and in
        // order, looked at once, at the first seek (it reads the whole file, which the open does
        // not). In a damaged file the sound plays on from where it is.
        if (!pagesWhole_)
            pagesWhole_ = audio::SurveyOggPages(path_).sound;
        return *pagesWhole_ && ov_pcm_seek(&file_, std::clamp<std::int64_t>(frame, 0, length_)) == 0;
    }

private:
    std::unique_ptr<Reader> reader_;
    std::string path_;
    std::int64_t start_ = 0;  // where the Vorbis stream's first page starts
    std::optional<bool> pagesWhole_;  // looked at once, at the first seek past the start
    OggVorbis_File file_{};
    bool open_ = false;
    int fileChannels_ = 0;
    int channels_ = 0;
    std::vector<float> weights_;
    int rate_ = 0;
    std::int64_t length_ = 0;
};

} // namespace

std::unique_ptr<audio::SampleSource> OpenMovieSound(const std::string& path, std::string* error)
{
    const std::string resolved = ResolvePath(path);
    auto reader = std::make_unique<Reader>();
    reader->source = OpenDataSource(resolved, DataSourceMode::Streaming);
    if (!reader->source)
        return nullptr;
    const VorbisSpan vorbis = FindVorbis(*reader->source);
    reader->end = vorbis.end;
    if (reader->end == 0 || !reader->source->Seek(0))
        return nullptr;
    auto source = std::make_unique<MovieSoundSource>(std::move(reader), resolved);
    std::string problem;
    if (!source->Open(vorbis.start, problem))
    {
        if (error && !problem.empty())
            *error = "damaged Vorbis sound: " + problem;
        return nullptr;
    }
    return source;
}

} // namespace platform::video
