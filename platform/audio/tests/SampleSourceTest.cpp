// Sound files opened by their contents, under the names the game's data uses,
// and refused cleanly when they are missing, cut short or not sound at all.
#include "platform/audio/SampleSource.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace platform::audio;
using namespace platform::audio::testing;

namespace {

std::int64_t ReadAll(SampleSource& source)
{
    std::vector<float> block(2 * 1000);
    std::int64_t total = 0;
    while (const int read = source.Read(block.data(), 1000))
        total += read;
    return total;
}

TEST(SampleSource, OpensEachFormatWithItsRateChannelsAndLength)
{
    struct Case { const char* name; SoundFormat format; int rate; int channels; int frames; } cases[] = {
        {"wav-mono.wav", SoundFormat::Wav, 22050, 1, 11025},
        {"wav-stereo.wav", SoundFormat::Wav, 48000, 2, 4800},
        {"vorbis.ogg", SoundFormat::Ogg, 44100, 2, 30000},
        {"flac.flac", SoundFormat::Flac, 32000, 1, 16000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath(c.name);
        ASSERT_TRUE(WriteSine(path, {c.rate, c.channels, c.frames, 440.0f, 0.5f, c.format}));
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetSampleRate(), c.rate);
        EXPECT_EQ(source->GetChannelCount(), c.channels);
        EXPECT_EQ(source->GetLength(), c.frames);
        EXPECT_TRUE(source->IsSeekable());
        EXPECT_EQ(ReadAll(*source), c.frames);
        ASSERT_TRUE(source->SetPosition(c.frames / 2));
        EXPECT_EQ(ReadAll(*source), c.frames - c.frames / 2);
    }
}

TEST(SampleSource, FindsNamesWrittenWithBackslashesInAnyCase)
{
    std::filesystem::create_directories(ScratchPath("Data/Sounds"));
    ASSERT_TRUE(WriteSine(ScratchPath("Data/Sounds/Click.wav"), {}));
    EXPECT_TRUE(OpenSampleSource(ScratchPath("data\\SOUNDS\\click.WAV")));
}

TEST(SampleSource, RefusesWhatIsNoSound)
{
    const std::string good = ScratchPath("good.wav");
    ASSERT_TRUE(WriteSine(good, {}));
    ASSERT_TRUE(WriteGarbage(ScratchPath("garbage.wav"), 4000));
    ASSERT_TRUE(WriteGarbage(ScratchPath("garbage.ogg"), 4000));
    ASSERT_TRUE(WriteTruncatedCopy(good, ScratchPath("header-cut.wav"), 20));
    ASSERT_TRUE(WriteTruncatedCopy(good, ScratchPath("empty.wav"), 0));
    // An Ogg Vorbis file whose setup headers are damaged (the sanitizer build
    // shows that refusing it leaks nothing).
    {
        const std::string ogg = ScratchPath("headers.ogg");
        ASSERT_TRUE(WriteSine(ogg, {8000, 1, 8000, 440.0f, 0.5f, SoundFormat::Ogg}));
        std::string bytes;
        std::ifstream in(ogg, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        for (size_t i = 100; i < 400 && i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        std::ofstream(ScratchPath("damaged-headers.ogg"), std::ios::binary) << bytes;
    }
    for (const char* name : {"missing.wav", "garbage.wav", "garbage.ogg", "header-cut.wav", "empty.wav",
                             "damaged-headers.ogg", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(OpenSampleSource(*name ? ScratchPath(name) : ""));
    }
}

TEST(SampleSource, FileCutShortReadsWhatIsThere)
{
    struct Case { const char* name; SoundFormat format; } cases[] = {
        {"cut.wav", SoundFormat::Wav}, {"cut.ogg", SoundFormat::Ogg}, {"cut.flac", SoundFormat::Flac}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string whole = ScratchPath(std::string("whole-") + c.name);
        ASSERT_TRUE(WriteSine(whole, {44100, 1, 44100, 440.0f, 0.5f, c.format}));
        const std::string cut = ScratchPath(c.name);
        ASSERT_TRUE(WriteTruncatedCopy(whole, cut, std::filesystem::file_size(whole) / 2));
        std::unique_ptr<SampleSource> source = OpenSampleSource(cut);
        if (!source)
            continue;  // refusing it is as good as reading what is there
        const std::int64_t read = ReadAll(*source);
        EXPECT_GT(read, 0);
        EXPECT_LT(read, 44100);
    }
}

} // namespace

// A FLAC file whose header gives no length (libsndfile then reports its
// "unknown" value, the largest count there is) has its frames counted.
TEST(SampleSource, AFileWithoutALengthInItsHeaderGetsItsRealLength)
{
    const std::string path = ScratchPath("no-length.flac");
    ASSERT_TRUE(WriteSine(path, {8000, 1, 8000, 440.0f, 0.5f, SoundFormat::Flac}));
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stream information block follows "fLaC" and its 4-byte header; its
    // 36-bit sample count starts in the low half of its byte 13.
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    bytes[8 + 13] = static_cast<char>(bytes[8 + 13] & 0xF0);
    for (int i = 14; i < 18; ++i)
        bytes[8 + i] = 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetLength(), 8000);
    EXPECT_EQ(ReadAll(*source), 8000);
    ASSERT_TRUE(source->SetPosition(6000));
    EXPECT_EQ(ReadAll(*source), 2000);
}

// libsndfile cannot seek in a G.721 WAV; it is read again from its start, so
// that a streamed sound still repeats and can be rewound.
TEST(SampleSource, AFileThatCannotSeekIsReadAgainToRewind)
{
    const std::string path = ScratchPath("g721.wav");
    ASSERT_TRUE(WriteSine(path, {8000, 1, 8000, 440.0f, 0.5f, SoundFormat::WavG721}));
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->IsSeekable());
    const std::int64_t frames = ReadAll(*source);
    EXPECT_GE(frames, 8000);
    std::vector<float> first(100), again(100);
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(source->SetPosition(0)) << pass;
        ASSERT_EQ(source->Read((pass == 0 ? first : again).data(), 100), 100);
        EXPECT_EQ(ReadAll(*source), frames - 100);
    }
    EXPECT_EQ(first, again);
    ASSERT_TRUE(source->SetPosition(frames - 10));
    EXPECT_EQ(ReadAll(*source), 10);
    EXPECT_FALSE(source->SetPosition(frames + 10));
}
