// Sound files opened by their contents, under the names the game's data uses,
// and refused cleanly when they are missing, cut short or not sound at all.
#include "platform/audio/SampleSource.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    for (const char* name : {"missing.wav", "garbage.wav", "garbage.ogg", "header-cut.wav", "empty.wav", ""})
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
