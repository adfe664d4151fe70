// Ogg Vorbis sample sources through libvorbisfile: exact lengths from the
// stream's last granule, sample-exact seeks, and a clean refusal of damaged
// streams (libsndfile's Vorbis reader leaks its decoder state on those).
#include "platform/audio/sndfile/VorbisSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

namespace platform::audio {
namespace {

size_t ReadFile(void* out, size_t size, size_t count, void* file)
{
    return std::fread(out, size, count, static_cast<std::FILE*>(file));
}

int SeekFile(void* file, ogg_int64_t offset, int whence)
{
    return fseeko(static_cast<std::FILE*>(file), static_cast<off_t>(offset), whence);
}

int CloseFile(void* file)
{
    return std::fclose(static_cast<std::FILE*>(file));
}

long TellFile(void* file)
{
    return static_cast<long>(ftello(static_cast<std::FILE*>(file)));
}

class VorbisSource : public SampleSource
{
public:
    VorbisSource(std::unique_ptr<OggVorbis_File> file, int channels, int rate, std::int64_t length)
        : m_file(std::move(file)), m_channels(channels), m_rate(rate), m_length(length)
    {
    }

    ~VorbisSource() override { ov_clear(m_file.get()); }

    int GetChannelCount() const override { return std::min(m_channels, 2); }
    int GetSampleRate() const override { return m_rate; }
    std::int64_t GetLength() const override { return m_length; }
    bool IsSeekable() const override { return true; }

    int Read(float* samples, int frames) override
    {
        int done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            const long read = ov_read_float(m_file.get(), &pcm, frames - done, &section);
            if (read == OV_HOLE)
                continue;  // a gap in the data: decoding goes on after it
            if (read <= 0)
                break;
            // A chained stream whose next link has other channels ends here.
            const vorbis_info* info = ov_info(m_file.get(), section);
            if (!info || info->channels != m_channels)
                break;
            const int kept = GetChannelCount();
            for (long i = 0; i < read; ++i)
                for (int c = 0; c < kept; ++c)
                    samples[(done + i) * kept + c] = pcm[c][i];
            done += static_cast<int>(read);
        }
        return done;
    }

    bool SetPosition(std::int64_t frame) override
    {
        return frame >= 0 && frame <= m_length && ov_pcm_seek(m_file.get(), frame) == 0;
    }

private:
    std::unique_ptr<OggVorbis_File> m_file;
    int m_channels;
    int m_rate;
    std::int64_t m_length;
};

} // namespace

std::unique_ptr<SampleSource> OpenVorbisSource(const std::string& resolvedPath)
{
    std::FILE* handle = std::fopen(resolvedPath.c_str(), "rb");
    if (!handle)
        return nullptr;
    auto file = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks{ReadFile, SeekFile, CloseFile, TellFile};
    if (ov_open_callbacks(handle, file.get(), nullptr, 0, callbacks) != 0)
    {
        // vorbisfile leaves the file to its caller when it refuses it.
        std::fclose(handle);
        return nullptr;
    }
    const vorbis_info* info = ov_info(file.get(), -1);
    const ogg_int64_t length = ov_pcm_total(file.get(), -1);
    if (!ov_seekable(file.get()) || !info || info->channels < 1 || info->channels > 255 || info->rate <= 0 ||
        length < 0)
    {
        ov_clear(file.get());
        return nullptr;
    }
    return std::make_unique<VorbisSource>(std::move(file), info->channels, static_cast<int>(info->rate),
                                          static_cast<std::int64_t>(length));
}

} // namespace platform::audio
