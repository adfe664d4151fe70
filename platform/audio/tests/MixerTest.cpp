// The mixer on the device whose clock the test steps: streams play, end,
// repeat, stop, seek and mix at their volumes, in memory and streaming.
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

using namespace platform::audio;
using namespace platform::audio::testing;

namespace {

const bool kModes[] = {false, true};

const char* ModeName(bool streaming)
{
    return streaming ? "streaming" : "in memory";
}

std::string Sine(const std::string& name, const SineParams& params)
{
    const std::string path = ScratchPath(name);
    EXPECT_TRUE(WriteSine(path, params));
    return path;
}

OutputStreamPtr Open(AudioDevice& device, const std::string& path, bool streaming)
{
    OutputStreamPtr stream = device.OpenStream(OpenSampleSource(path), streaming);
    EXPECT_TRUE(stream);
    return stream;
}

// The loudest sample of the left channel among frames [from, to).
float Peak(const std::vector<float>& out, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, out.size() / 2); ++i)
        peak = std::max(peak, std::fabs(out[2 * i]));
    return peak;
}

// Whether every stretch of `window` frames has sound in it.
bool NoGaps(const std::vector<float>& out, std::size_t window)
{
    for (std::size_t from = 0; from + window <= out.size() / 2; from += window)
        if (Peak(out, from, from + window) < 0.3f)
            return false;
    return true;
}

TEST(Mixer, StreamPlaysToItsEndThenStopsRewound)
{
    const std::string path = Sine("half-second.wav", {22050, 1, 11025});
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(ModeName(streaming));
        NullAudioDevice device(44100);
        OutputStreamPtr stream = Open(device, path, streaming);
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetLength(), 11025);

        stream->Play();
        EXPECT_NEAR(Peak(device.Advance(0.25)), 0.5f, 0.01f);
        EXPECT_TRUE(stream->IsPlaying());
        EXPECT_NEAR(double(stream->GetPosition()), 5512.0, 3.0);

        const std::vector<float>& last = device.Advance(0.3);
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetPosition(), 0);
        EXPECT_EQ(Peak(last, 0.26 * 44100), 0.0f);

        stream->Play();
        device.Advance(0.1);
        EXPECT_NEAR(double(stream->GetPosition()), 2205.0, 3.0);
    }
}

TEST(Mixer, RepeatingStreamStartsOverWithoutAGap)
{
    // libsndfile cannot seek back in a FLAC file with an ID3 tag in front once it has read it to
    // its end: it must repeat all the same.
    const std::string paths[] = {Sine("tenth.wav", {44100, 1, 4410}),
                                 Sine("tenth.flac", {44100, 1, 4410, 440.0f, 0.5f, SoundFormat::FlacBehindId3})};
    for (const std::string& path : paths)
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(path + " " + ModeName(streaming));
        NullAudioDevice device(44100);
        OutputStreamPtr stream = Open(device, path, streaming);
        stream->SetRepeat(true);
        stream->Play();
        EXPECT_TRUE(NoGaps(device.Advance(1.05), 200));
        EXPECT_TRUE(stream->IsPlaying());
        EXPECT_NEAR(double(stream->GetPosition()), 2205.0, 3.0);

        // The decoder has run on into the next pass; it must not be heard.
        stream->SetRepeat(false);
        device.Advance(0.2);
        EXPECT_FALSE(stream->IsPlaying());
        EXPECT_EQ(stream->GetPosition(), 0);
    }
}

TEST(Mixer, LongStreamStaysFedFrameAfterFrame)
{
    NullAudioDevice device(44100);
    OutputStreamPtr stream = Open(device, Sine("three-seconds.ogg", {44100, 2, 3 * 44100, 440.0f, 0.5f,
                                                                    SoundFormat::Ogg}), true);
    stream->Play();
    for (int frame = 1; frame <= 150; ++frame)
    {
        ASSERT_TRUE(NoGaps(device.Advance(1.0 / 60.0), 245)) << "frame " << frame;
        ASSERT_NEAR(double(stream->GetPosition()), frame * 44100.0 / 60.0, 3.0) << "frame " << frame;
    }
}

// Counts the frames the mixer took from a source, wherever the source went.
class CountingSource : public SampleSource
{
public:
    CountingSource(std::unique_ptr<SampleSource> inner, std::shared_ptr<std::int64_t> read)
        : m_inner(std::move(inner)), m_read(std::move(read))
    {
    }
    int GetChannelCount() const override { return m_inner->GetChannelCount(); }
    int GetSampleRate() const override { return m_inner->GetSampleRate(); }
    std::int64_t GetLength() const override { return m_inner->GetLength(); }
    bool IsSeekable() const override { return m_inner->IsSeekable(); }
    int Read(float* samples, int frames) override
    {
        const int read = m_inner->Read(samples, frames);
        *m_read += read;
        return read;
    }
    bool SetPosition(std::int64_t frame) override { return m_inner->SetPosition(frame); }

private:
    std::unique_ptr<SampleSource> m_inner;
    std::shared_ptr<std::int64_t> m_read;
};

// Opens the file through a CountingSource; `read` then counts the frames taken from it.
OutputStreamPtr OpenCounted(AudioDevice& device, const std::string& path, bool streaming,
                            std::shared_ptr<std::int64_t>& read)
{
    read = std::make_shared<std::int64_t>(0);
    OutputStreamPtr stream =
        device.OpenStream(std::make_unique<CountingSource>(OpenSampleSource(path), read), streaming);
    EXPECT_TRUE(stream);
    return stream;
}

// Opening and seeking run on the game's thread: they decode a tenth of a second, and the refills
// that drive the mixer decode the rest before it is needed.
TEST(Mixer, OpeningAndSeekingAStreamDecodeOnlyItsFirstBlock)
{
    const std::string path =
        Sine("three-seconds-counted.ogg", {44100, 2, 3 * 44100, 440.0f, 0.5f, SoundFormat::Ogg});
    NullAudioDevice device(44100);
    std::shared_ptr<std::int64_t> read;
    OutputStreamPtr stream = OpenCounted(device, path, true, read);
    ASSERT_TRUE(stream);
    EXPECT_GT(*read, 0);
    EXPECT_LE(*read, 4096);

    stream->SetPosition(2 * 44100);
    EXPECT_LE(*read, 2 * 4096);

    stream->Play();
    const std::vector<float>& out = device.Advance(0.5);
    EXPECT_TRUE(NoGaps(out, 245));
    EXPECT_NEAR(double(stream->GetPosition()), 2.5 * 44100, 3.0);
}

// A sound kept in memory is decoded whole, but not on the thread that opens it: by the refills
// that drive the mixer, or by the first caller that asks what only the decoded sound knows.
TEST(Mixer, SoundKeptInMemoryIsDecodedByTheRefillsOrWhenItsLengthIsAsked)
{
    const std::string path = Sine("one-second-counted.wav", {44100, 1, 44100});
    for (bool lengthFirst : {false, true})
    {
        SCOPED_TRACE(lengthFirst ? "length asked first" : "refilled first");
        NullAudioDevice device(44100);
        std::shared_ptr<std::int64_t> read;
        OutputStreamPtr stream = OpenCounted(device, path, false, read);
        ASSERT_TRUE(stream);
        EXPECT_EQ(*read, 0);
        if (lengthFirst)
        {
            EXPECT_EQ(stream->GetLength(), 44100);
            EXPECT_EQ(*read, 44100);
        }
        stream->Play();
        EXPECT_NEAR(Peak(device.Advance(0.25)), 0.5f, 0.01f);
        EXPECT_EQ(*read, 44100);
        EXPECT_NEAR(double(stream->GetPosition()), 11025.0, 3.0);
        EXPECT_EQ(stream->GetLength(), 44100);
    }
}

TEST(Mixer, StopKeepsThePositionAndPlayGoesOnFromIt)
{
    const std::string path = Sine("one-second.flac", {44100, 1, 44100, 440.0f, 0.5f, SoundFormat::Flac});
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(ModeName(streaming));
        NullAudioDevice device(44100);
        OutputStreamPtr stream = Open(device, path, streaming);
        stream->Play();
        device.Advance(0.5);
        stream->Stop();
        const std::int64_t stoppedAt = stream->GetPosition();
        EXPECT_NEAR(double(stoppedAt), 22050.0, 3.0);
        EXPECT_EQ(Peak(device.Advance(0.3)), 0.0f);
        EXPECT_EQ(stream->GetPosition(), stoppedAt);

        stream->Play();
        device.Advance(0.25);
        EXPECT_NEAR(double(stream->GetPosition()), 33075.0, 3.0);
    }
}

TEST(Mixer, SeekAndResetMoveThePosition)
{
    const std::string path = Sine("seek.ogg", {44100, 1, 44100, 440.0f, 0.5f, SoundFormat::Ogg});
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(ModeName(streaming));
        NullAudioDevice device(44100);
        OutputStreamPtr stream = Open(device, path, streaming);
        ASSERT_TRUE(stream->IsSeekable());
        stream->SetPosition(30000);
        EXPECT_EQ(stream->GetPosition(), 30000);
        stream->Play();
        EXPECT_NEAR(Peak(device.Advance(0.1)), 0.5f, 0.02f);
        EXPECT_NEAR(double(stream->GetPosition()), 34410.0, 3.0);

        stream->Reset();
        EXPECT_EQ(stream->GetPosition(), 0);
        EXPECT_TRUE(stream->IsPlaying());
        device.Advance(0.1);
        EXPECT_NEAR(double(stream->GetPosition()), 4410.0, 3.0);

        stream->SetPosition(10 * 44100);
        EXPECT_EQ(stream->GetPosition(), 44100);
        device.Advance(0.1);
        EXPECT_FALSE(stream->IsPlaying());
    }
}

TEST(Mixer, VolumeScalesTheStreamAndStreamsAdd)
{
    const std::string path = Sine("loud.wav", {44100, 2, 44100});
    NullAudioDevice device(44100);
    OutputStreamPtr first = Open(device, path, true);
    OutputStreamPtr second = Open(device, path, false);

    struct Case { float first, second, peak; } cases[] = {
        {1.0f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.0f, 0.0f, 0.0f},
        {1.5f, 1.0f, 1.0f},  // clamped to 1, and the sum to full scale
    };
    first->Play();
    second->Play();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.first << " + " << c.second);
        first->SetVolume(c.first);
        second->SetVolume(c.second);
        device.Advance(0.05);  // the change is ramped in over one mix
        EXPECT_NEAR(Peak(device.Advance(0.05)), c.peak, 0.01f);
    }
    EXPECT_EQ(first->GetVolume(), 1.0f);
}

TEST(Mixer, ResamplesToTheDeviceRate)
{
    const std::string path = Sine("slow-rate.wav", {22050, 1, 22050, 441.0f});
    NullAudioDevice device(48000);
    OutputStreamPtr stream = Open(device, path, true);
    stream->Play();
    const std::vector<float>& out = device.Advance(0.5);
    int rises = 0;
    for (std::size_t i = 1; i < out.size() / 2; ++i)
        rises += out[2 * (i - 1)] < 0.0f && out[2 * i] >= 0.0f;
    EXPECT_NEAR(rises, 220, 2);  // 441 Hz for half a second
    EXPECT_NEAR(double(stream->GetPosition()), 11025.0, 3.0);
}

TEST(Mixer, ReleasedStreamLeavesTheOthersPlaying)
{
    const std::string path = Sine("pair.wav", {44100, 1, 44100});
    NullAudioDevice device(44100);
    OutputStreamPtr kept = Open(device, path, true);
    OutputStreamPtr dropped = Open(device, path, true);
    kept->Play();
    dropped->Play();
    device.Advance(0.1);
    dropped.reset();
    EXPECT_NEAR(Peak(device.Advance(0.1)), 0.5f, 0.01f);
    EXPECT_TRUE(kept->IsPlaying());
}

TEST(Mixer, StreamOutlivesItsDevice)
{
    OutputStreamPtr stream;
    {
        NullAudioDevice device(44100);
        stream = Open(device, Sine("orphan.wav", {}), true);
    }
    stream->Play();
    stream->SetPosition(100);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 100);
}

// Endless frames of one value, at whatever rate and channel count it claims, as a damaged header
// makes a decoder claim them.
class ClaimingSource : public SampleSource
{
public:
    ClaimingSource(int rate, int channels) : m_rate(rate), m_channels(channels) {}
    int GetChannelCount() const override { return m_channels; }
    int GetSampleRate() const override { return m_rate; }
    std::int64_t GetLength() const override { return kLength; }
    bool IsSeekable() const override { return true; }
    int Read(float* samples, int frames) override
    {
        frames = int(std::min<std::int64_t>(frames, kLength - m_position));
        std::fill(samples, samples + std::size_t(frames) * std::size_t(std::max(m_channels, 0)), 0.25f);
        m_position += frames;
        return frames;
    }
    bool SetPosition(std::int64_t frame) override
    {
        m_position = frame;
        return true;
    }

private:
    static constexpr std::int64_t kLength = 1 << 20;
    int m_rate;
    int m_channels;
    std::int64_t m_position = 0;
};

// A source whose rate or channels the mixer cannot play is refused before it plays (at 268 MHz,
// streamed, it wrote past the mixer's scratch on the audio thread); every other rate plays at every
// device rate, however far apart they are.
TEST(Mixer, RatesAndChannelsNoSoundHasAreRefused)
{
    struct Claim { int rate; int channels; } refused[] = {
        {268479556, 1}, {kMaxSampleRate + 1, 2}, {0, 1}, {-44100, 2}, {44100, 0}, {44100, 3},
    };
    for (const Claim& c : refused)
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << ModeName(streaming));
        NullAudioDevice device(44100);
        OutputStreamPtr stream = device.OpenStream(std::make_unique<ClaimingSource>(c.rate, c.channels), streaming);
        EXPECT_FALSE(stream);
        if (!stream)
            continue;
        stream->SetRepeat(true);
        stream->Play();
        device.Advance(0.1);
    }
    for (const int deviceRate : {44100, 8000, 50})
    for (const int rate : {kMaxSampleRate, kMinSampleRate})
    for (bool streaming : kModes)
    {
        SCOPED_TRACE(::testing::Message() << rate << " Hz on " << deviceRate << " Hz, " << ModeName(streaming));
        NullAudioDevice device(deviceRate);
        OutputStreamPtr stream = device.OpenStream(std::make_unique<ClaimingSource>(rate, 2), streaming);
        ASSERT_TRUE(stream);
        stream->SetRepeat(true);
        stream->Play();
        EXPECT_NEAR(Peak(device.Advance(0.5)), 0.25f, 1e-6);
        stream->SetPosition(1000);
        EXPECT_NEAR(Peak(device.Advance(0.5)), 0.25f, 1e-6);
    }
}

TEST(Mixer, FilesWithLittleOrNoDataEndCleanly)
{
    const std::string whole = Sine("whole.wav", {44100, 1, 44100});
    const std::string cut = ScratchPath("cut-in-half.wav");
    ASSERT_TRUE(WriteTruncatedCopy(whole, cut, std::filesystem::file_size(whole) / 2));
    const std::string silent = Sine("no-frames.wav", {44100, 1, 0});
    for (bool streaming : kModes)
    {
        for (const std::string& path : {cut, silent})
        {
            SCOPED_TRACE(::testing::Message() << ModeName(streaming) << " " << path);
            NullAudioDevice device(44100);
            OutputStreamPtr stream = Open(device, path, streaming);
            ASSERT_TRUE(stream);
            stream->Play();
            device.Advance(1.0);
            EXPECT_FALSE(stream->IsPlaying());

            // Repeating what has no frames must not spin.
            stream->SetRepeat(true);
            stream->Play();
            device.Advance(0.1);
        }
    }
}

} // namespace
