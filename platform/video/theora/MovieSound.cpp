// The Vorbis stream of an Ogg movie through libvorbisfile, which skips the pages of other streams.
#include "platform/video/MovieSound.h"

#include "platform/files/Files.h"
#include "platform/video/theora/DataSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace platform::video {

namespace {

// libvorbisfile reads through these, so the file is opened the way the clip opens it.
struct Reader
{
    std::unique_ptr<DataSource> source;
    std::int64_t position = 0;

    static std::size_t Read(void* buffer, std::size_t size, std::size_t count, void* self)
    {
        auto& reader = *static_cast<Reader*>(self);
        const std::size_t read = reader.source->Read(static_cast<char*>(buffer), size * count);
        reader.position += static_cast<std::int64_t>(read);
        return size ? read / size : 0;
    }

    static int Seek(void* self, ogg_int64_t offset, int whence)
    {
        auto& reader = *static_cast<Reader*>(self);
        const std::int64_t base =
            whence == SEEK_CUR ? reader.position : whence == SEEK_END ? reader.source->GetSize() : 0;
        if (!reader.source->Seek(base + offset))
            return -1;
        reader.position = base + offset;
        return 0;
    }

    static long Tell(void* self) { return static_cast<long>(static_cast<Reader*>(self)->position); }
};

class MovieSoundSource : public audio::SampleSource
{
public:
    explicit MovieSoundSource(std::unique_ptr<Reader> reader) : reader_(std::move(reader)) {}

    bool Open()
    {
        const ov_callbacks callbacks = {&Reader::Read, &Reader::Seek, nullptr, &Reader::Tell};
        if (ov_open_callbacks(reader_.get(), &file_, nullptr, 0, callbacks) != 0)
            return false;
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->rate <= 0)
            return false;
        channels_ = std::min(info->channels, 2);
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
            // Files with more channels give their first two.
            for (long i = 0; i < read; ++i)
                for (int c = 0; c < channels_; ++c)
                    samples[(done + i) * channels_ + c] = pcm[c][i];
            done += static_cast<int>(read);
        }
        return done;
    }

    bool SetPosition(std::int64_t frame) override
    {
        return ov_seekable(&file_) && ov_pcm_seek(&file_, std::clamp<std::int64_t>(frame, 0, length_)) == 0;
    }

private:
    std::unique_ptr<Reader> reader_;
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    std::int64_t length_ = 0;
};

} // namespace

std::unique_ptr<audio::SampleSource> OpenMovieSound(const std::string& path)
{
    auto reader = std::make_unique<Reader>();
    reader->source = OpenDataSource(ResolvePath(path), DataSourceMode::Streaming);
    if (!reader->source)
        return nullptr;
    auto source = std::make_unique<MovieSoundSource>(std::move(reader));
    if (!source->Open())
        return nullptr;
    return source;
}

} // namespace platform::video
