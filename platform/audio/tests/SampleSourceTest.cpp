// Sound files opened by their contents, under the names the game's data uses,
// and refused cleanly when they are missing, cut short or not sound at all.
#include "platform/audio/SampleSource.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/SeekChecks.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

using namespace platform::audio;
using namespace platform::audio::testing;

namespace {

std::int64_t ReadAll(SampleSource& source, int blockFrames = 1000)
{
    std::vector<float> block(2 * std::size_t(blockFrames));
    std::int64_t total = 0;
    while (const int read = source.Read(block.data(), blockFrames))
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

// Root mean square of one channel of interleaved stereo frames [from, to).
double Level(const std::vector<float>& samples, int channel, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
    return std::sqrt(sum / double(to - from));
}

// Each channel of a surround file in turn holds a sine: it must come out on
// the side its place in the format's channel order (or the file's own speaker
// list) gives it, at the same level whatever the format.
TEST(SampleSource, SurroundChannelsComeOutOnTheirSide)
{
    enum Side { LeftOnly, RightOnly, Both, Neither };
    const std::vector<int> quad = {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER,
                                   SF_CHANNEL_MAP_REAR_CENTER};
    struct Case { SoundFormat format; int channel; Side side; std::vector<int> speakers = {}; } cases[] = {
        // Vorbis: left, centre, right, rear left, rear right, low frequencies.
        {SoundFormat::Ogg, 0, LeftOnly}, {SoundFormat::Ogg, 1, Both}, {SoundFormat::Ogg, 2, RightOnly},
        {SoundFormat::Ogg, 3, LeftOnly}, {SoundFormat::Ogg, 4, RightOnly}, {SoundFormat::Ogg, 5, Neither},
        // WAV and FLAC: left, right, centre, low frequencies, back left, back right.
        {SoundFormat::Wav, 0, LeftOnly}, {SoundFormat::Wav, 1, RightOnly}, {SoundFormat::Wav, 2, Both},
        {SoundFormat::Wav, 3, Neither}, {SoundFormat::Wav, 4, LeftOnly}, {SoundFormat::Wav, 5, RightOnly},
        {SoundFormat::Flac, 0, LeftOnly}, {SoundFormat::Flac, 1, RightOnly}, {SoundFormat::Flac, 2, Both},
        {SoundFormat::Flac, 3, Neither}, {SoundFormat::Flac, 4, LeftOnly}, {SoundFormat::Flac, 5, RightOnly},
        // A WAV file's speaker list: its fourth channel is the back centre, not the back right.
        {SoundFormat::Wav, 2, Both, quad}, {SoundFormat::Wav, 3, Both, quad},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("format " + std::to_string(int(c.format)) + " channel " + std::to_string(c.channel) +
                     (c.speakers.empty() ? "" : " with speakers"));
        const std::string path = ScratchPath("surround-" + std::to_string(int(c.format)) + "-" +
                                             std::to_string(c.channel));
        SineParams params{44100, 6, 8820, 440.0f, 0.5f, c.format, c.channel, c.speakers};
        if (!c.speakers.empty())
            params.channels = int(c.speakers.size());
        ASSERT_TRUE(WriteSine(path, params));
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        ASSERT_EQ(source->GetChannelCount(), 2);
        const std::vector<float> samples = ReadStereo(*source);
        ASSERT_EQ(samples.size(), 2u * 8820);
        const double left = Level(samples, 0, 1000, 8000);
        const double right = Level(samples, 1, 1000, 8000);
        EXPECT_EQ(left > 0.05, c.side == LeftOnly || c.side == Both) << left;
        EXPECT_EQ(right > 0.05, c.side == RightOnly || c.side == Both) << right;
        EXPECT_LT(std::max(left, right), 0.36);  // a full sine's level: nothing louder than the source
        if (c.side == Both)
        {
            EXPECT_NEAR(left, right, 0.01);
        }
    }
}

// Sign changes of the left channel in frames [from, to): twice the frequency times the seconds.
int Crossings(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        count += (samples[2 * i - 2] < 0.0f) != (samples[2 * i] < 0.0f);
    return count;
}

// A chained file whose second link has another rate and fewer channels plays
// whole, at the first link's pitch and rate, with its length and seeks right.
TEST(SampleSource, ChainedVorbisLinksOfOtherRatesAndChannelsPlayAsOne)
{
    const std::string path = ScratchPath("chained.ogg");
    ASSERT_TRUE(WriteChainedOgg(path, {{44100, 2, 2 * 44100, 440.0f}, {22050, 1, 33075, 440.0f}}));
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetSampleRate(), 44100);
    EXPECT_EQ(source->GetChannelCount(), 2);
    EXPECT_EQ(source->GetLength(), 2 * 44100 + 66150);  // 3.5 s
    const std::vector<float> samples = ReadStereo(*source);
    ASSERT_EQ(samples.size(), 2u * (2 * 44100 + 66150));
    // 440 Hz in both links: about 440 sign changes in each half second.
    EXPECT_NEAR(Crossings(samples, 44100, 66150), 440, 3);
    EXPECT_NEAR(Crossings(samples, 100000, 122050), 440, 3);
    // The mono link plays on both sides.
    EXPECT_NEAR(Level(samples, 0, 100000, 150000), 0.35, 0.02);
    EXPECT_NEAR(Level(samples, 1, 100000, 150000), 0.35, 0.02);

    std::vector<float> frame(2);
    for (std::int64_t at : {std::int64_t(1000), std::int64_t(44100 * 2 - 1), std::int64_t(44100 * 2),
                            std::int64_t(44100 * 3 + 1), std::int64_t(44100 * 2 + 66149)})
    {
        SCOPED_TRACE(at);
        ASSERT_TRUE(source->SetPosition(at));
        ASSERT_EQ(source->Read(frame.data(), 1), 1);
        EXPECT_NEAR(frame[0], samples[std::size_t(2 * at)], 1e-4);
        EXPECT_NEAR(frame[1], samples[std::size_t(2 * at + 1)], 1e-4);
        EXPECT_EQ(ReadAll(*source), source->GetLength() - at - 1);
    }
}

// A chained file whose first link is one page of sound plays that link on the
// first pass too, not only after a seek.
TEST(SampleSource, ChainedVorbisWithAShortFirstLinkPlaysItFirst)
{
    const std::string path = ScratchPath("short-first-link.ogg");
    ASSERT_TRUE(WriteChainedOgg(path, {{11025, 2, 1103, 440.0f}, {8000, 1, 800, 440.0f}}));
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetLength(), 2206);
    const std::vector<float> first = ReadStereo(*source);
    ASSERT_TRUE(source->SetPosition(0));
    const std::vector<float> again = ReadStereo(*source);
    EXPECT_EQ(first.size(), 2u * 2206);
    EXPECT_EQ(first, again);
}

// A FLAC file with an ID3v2 tag in front: once libsndfile has read it to the
// end (in blocks as the mixer reads, which do not divide its length) it
// cannot seek in it, so it is read again from its start to repeat.
TEST(SampleSource, FlacBehindAnId3TagRewinds)
{
    const std::string path = ScratchPath("tagged.flac");
    ASSERT_TRUE(WriteSine(path, {8000, 1, 8000, 440.0f, 0.5f, SoundFormat::FlacBehindId3}));
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetLength(), 8000);
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(ReadAll(*source, 4096), 8000);
        ASSERT_TRUE(source->SetPosition(0));
    }
    ASSERT_TRUE(source->SetPosition(6000));
    EXPECT_EQ(ReadAll(*source, 4096), 2000);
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

// An Ogg page holding one packet: the first page of a stream.
std::string OggFirstPage(const std::string& packet)
{
    std::string page("OggS\0\x02", 6);
    page.append(8, '\0');              // granule position
    page.append("\x01\0\0\0", 4);     // serial number
    page.append(4, '\0');              // page number
    page.append(4, '\0');              // checksum, below
    page += char(1);
    page += char(packet.size());
    page += packet;
    SetOggChecksum(page);
    return page;
}

std::string Le(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

std::string Be(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i));
    return out;
}

// An 80-bit extended number, as AIFF files write their rates.
std::string Extended(double value)
{
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    return Be(std::uint64_t(16383 + exponent - 1), 2) + Be(std::uint64_t(std::ldexp(fraction, 64)), 8);
}

// A mono 16-bit AIFF file of 100 silent frames whose header claims the rate `extended`, with the
// chunks `before` ahead of its COMM chunk.
std::string AiffClaiming(const std::string& extended, const std::string& before = {})
{
    const std::string comm = "COMM" + Be(18, 4) + Be(1, 2) + Be(100, 4) + Be(16, 2) + extended;
    const std::string sound = "SSND" + Be(8 + 200, 4) + std::string(8 + 200, '\0');
    return "FORM" + Be(4 + before.size() + comm.size() + sound.size(), 4) + "AIFF" + before + comm + sound;
}

// A file that cannot be played says which format it holds, and whether that
// format is not supported or the file is damaged.
TEST(SampleSource, RefusalSaysWhichFormatAndWhy)
{
    std::string speex("Speex   1.2.1", 13);
    speex.resize(80, '\0');
    std::string oggFlac("\x7f" "FLAC\x01\x00\x00\x01" "fLaC", 13);
    oggFlac.resize(51, '\0');
    const std::string fmt = Le(0x0161, 2) + Le(2, 2) + Le(44100, 4) + Le(176400, 4) + Le(4, 2) + Le(16, 2);
    const std::string wma = "RIFF" + Le(36 + 8, 4) + "WAVE" + "fmt " + Le(16, 4) + fmt + "data" + Le(8, 4) +
                            std::string(8, '\0');
    const std::string midi = "MThd" + std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10) + "MTrk" + Le(0, 4);
    struct Case { const char* name; std::string bytes; const char* says; } cases[] = {
        {"speex.spx", OggFirstPage(speex), "Ogg Speex is not supported"},
        {"flac.oga", OggFirstPage(oggFlac), "Ogg FLAC is not supported"},
        {"wma.wav", wma, "WAV with format tag 0x0161 is not supported"},
        {"tune.mid", midi, "MIDI is not supported"},
        {"cut.wav", {}, "damaged WAV"},
        {"cut.ogg", {}, "damaged Ogg Vorbis file"},
        {"noise.wav", {}, "not a sound file this program reads"},
        {"frames.flac", {}, "not a sound file this program reads"},
        {"no-frames.flac", {}, "damaged FLAC file"},
        {"missing.wav", {}, "missing"},
        // One damaged byte of a 44 100 Hz header.
        {"rate.wav", "RIFF" + Le(36 + 200, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
                         Le(268479556, 4) + Le(88200, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(200, 4) +
                         std::string(200, '\0'),
         "damaged WAV file: it claims a sample rate of 268479556 Hz"},
        {"rate.flac", {}, "damaged FLAC file: it claims a sample rate of 1048575 Hz"},
        {"rate.ogg", {}, "damaged Ogg Vorbis file: it claims a sample rate of 268435456 Hz"},
        // libsndfile reports the first capped at 800 MHz, the second as 0 Hz.
        {"rate.aiff", AiffClaiming(Extended(2.1e9)), "damaged AIFF file: it claims a sample rate of 2100000000 Hz"},
        {"half.aiff", AiffClaiming(Extended(0.5)), "damaged AIFF file: it claims a sample rate of 0.5 Hz"},
        {"nan.aiff", AiffClaiming(Be(0x7FFF, 2) + Be(0xC000000000000000u, 8)),
         "damaged AIFF file: it claims a sample rate of NaN Hz"},
        // An application's chunk of 70 000 bytes ahead of the COMM chunk, past the first 64 KB.
        {"late.aiff", AiffClaiming(Extended(2.1e9), "APPL" + Be(70000, 4) + std::string(70000, 'a')),
         "damaged AIFF file: it claims a sample rate of 2100000000 Hz"},
        {"zero.ogg", {}, "damaged Ogg Vorbis file: it claims a sample rate of 0 Hz"},
    };
    const std::string wav = ScratchPath("whole.wav");
    const std::string ogg = ScratchPath("whole.ogg");
    ASSERT_TRUE(WriteSine(wav, {}));
    ASSERT_TRUE(WriteSine(ogg, {8000, 1, 8000, 440.0f, 0.5f, SoundFormat::Ogg}));
    ASSERT_TRUE(WriteTruncatedCopy(wav, ScratchPath("cut.wav"), 30));
    ASSERT_TRUE(WriteTruncatedCopy(ogg, ScratchPath("cut.ogg"), 200));
    // The identification header's rate (after its type, name, version and channels) of 268 MHz, and
    // of 0 Hz.
    for (const auto& [name, rate] : {std::pair<const char*, std::uint32_t>{"rate.ogg", 268435456}, {"zero.ogg", 0}})
    {
        std::vector<std::string> pages = OggPages(ReadFileBytes(ogg));
        pages[0].replace(27 + 1 + 12, 4, Le(rate, 4));
        SetOggChecksum(pages[0]);
        std::string bytes;
        for (const std::string& page : pages)
            bytes += page;
        std::ofstream(ScratchPath(name), std::ios::binary) << bytes;
    }
    ASSERT_TRUE(WriteGarbage(ScratchPath("noise.wav"), 3000));
    // A FLAC stream without its marker and metadata blocks: its frames' sync bits are MPEG audio's.
    {
        ASSERT_TRUE(WriteFlac(ScratchPath("whole.flac"), 44100, 1, 16, std::vector<int>(8000, 100)));
        const std::string flac = ReadFileBytes(ScratchPath("whole.flac"));
        std::size_t at = 4;
        for (bool last = false; !last && at + 4 <= flac.size();)
        {
            last = (std::uint8_t(flac[at]) & 0x80) != 0;
            at += 4 + (std::size_t(std::uint8_t(flac[at + 1])) << 16 | std::size_t(std::uint8_t(flac[at + 2])) << 8 |
                       std::uint8_t(flac[at + 3]));
        }
        ASSERT_EQ(std::uint8_t(flac.at(at)), 0xFF);
        std::ofstream(ScratchPath("frames.flac"), std::ios::binary) << flac.substr(at);
        std::ofstream(ScratchPath("no-frames.flac"), std::ios::binary) << flac.substr(0, at);
        // The stream information's 20-bit rate at its highest.
        std::string rate = flac;
        rate[18] = rate[19] = char(0xFF);
        rate[20] = char(rate[20] | 0xF0);
        std::ofstream(ScratchPath("rate.flac"), std::ios::binary) << rate;
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            std::ofstream(ScratchPath(c.name), std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(OpenSampleSource(ScratchPath(c.name), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Ogg Vorbis files with holes and strangers in their pages keep the times their good pages give: a
// hole plays as silence as long as it is, a seek lands on the frame a read from the start gives
// there, and what follows the damage plays at the times it has in the whole file.
TEST(SampleSource, DamagedVorbisKeepsItsTimesAndSeeksLandWhereDecodingIs)
{
    const std::string whole = ScratchPath("whole-for-damage.ogg");
    ASSERT_TRUE(WriteSine(whole, {22050, 2, 12 * 22050, 440.0f, 0.5f, SoundFormat::Ogg}));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(whole);
    ASSERT_TRUE(undamaged);
    const std::vector<float> wholeSamples = ReadStereo(*undamaged);
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    ASSERT_GT(pages.size(), 6u);
    const std::size_t middle = pages.size() / 2;
    std::string stranger = pages[middle];
    stranger[14] = char(stranger[14] ^ 0x55);  // another stream's serial number, its checksum right
    SetOggChecksum(stranger);
    std::string corrupt = pages[middle];
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x40);  // its checksum fails
    // The frames the middle page ends: from the granule position of the page before it to its own.
    const std::int64_t missingFrom = OggGranule(pages[middle - 1]);
    const std::int64_t missingTo = OggGranule(pages[middle]);
    ASSERT_GT(missingTo - missingFrom, 4096);
    // `hole`: the middle page's sound is missing.
    struct Case { const char* name; std::size_t at; std::string replacement; bool hole; } cases[] = {
        {"a page missing", middle, "", true},
        {"bytes between pages", middle, "garbage!" + pages[middle], false},
        {"a page of a stream that never began", middle, pages[middle] + stranger, false},
        {"a page damaged", middle, corrupt, true},
        {"a page given twice", middle, pages[middle] + pages[middle], false},
        {"cut inside the last page", pages.size() - 1, pages.back().substr(0, pages.back().size() / 2), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (std::size_t i = 0; i < pages.size(); ++i)
            bytes += i == c.at ? c.replacement : pages[i];
        const std::string path = ScratchPath("damaged.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        const std::vector<float> samples = ReadStereo(*source);
        const std::int64_t length = source->GetLength();
        ASSERT_EQ(std::int64_t(samples.size()) / 2, length);
        if (c.at == middle)
            EXPECT_EQ(length, undamaged->GetLength());
        else
            EXPECT_GT(length, undamaged->GetLength() / 2);
        // What the damage left alone plays at its own times.
        for (std::int64_t at : {std::int64_t(22050), length * 7 / 8})
            for (std::size_t i = 0; i < 128; ++i)
                ASSERT_NEAR(samples[std::size_t(2 * at) + i], wholeSamples[std::size_t(2 * at) + i], 1e-6) << at;
        if (c.hole)
        {
            // Silence where the missing page's samples were, but for the block that overlaps it.
            float loudest = 0.0f;
            for (std::int64_t i = missingFrom; i < missingTo - 2048; ++i)
                loudest = std::max(loudest, std::fabs(samples[std::size_t(2 * i)]));
            EXPECT_EQ(loudest, 0.0f);
        }
        // Seeks back and forth.
        ASSERT_NO_FATAL_FAILURE(ExpectSeeksLandOn(
            *source, samples, {length / 3, std::int64_t(7), length / 2, length * 3 / 4, length - 64, std::int64_t(0)}));
        ASSERT_TRUE(source->SetPosition(length / 5));
        EXPECT_EQ(ReadAll(*source), length - length / 5);
    }
}

// A seek in a damaged Vorbis file decodes from the good page nearest before the place, never from
// the file's start: with the first half of the file gone after it was opened, a seek back to its
// last part lands all the same.
TEST(SampleSource, DamagedVorbisSeeksFromTheNearestPage)
{
    const std::string whole = ScratchPath("whole-for-nearest.ogg");
    ASSERT_TRUE(WriteSine(whole, {22050, 2, 12 * 22050, 440.0f, 0.5f, SoundFormat::Ogg}));
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    std::string bytes;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (i != pages.size() / 2)
            bytes += pages[i];
    const std::string path = ScratchPath("nearest.ogg");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    const std::vector<float> samples = ReadStereo(*source);
    const std::int64_t length = source->GetLength();
    ASSERT_EQ(std::int64_t(samples.size()) / 2, length);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file << std::string(bytes.size() / 2, '\0');
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSeeksLandOn(*source, samples, {length * 7 / 8, length - 64}));
}

// A page with its 32-bit field at `at` (14: the serial number, 18: the page number) set to `value`.
std::string WithWord(std::string page, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        page[at + i] = char(value >> (8 * i));
    SetOggChecksum(page);
    return page;
}

// Where a damaged file's frames differ from the undamaged sound's: from `from` to `to` they may,
// and before `silentTo` they are silent; the blocks that overlap the damage may hold anything.
struct Damage
{
    std::int64_t from, to, silentTo;
};

// Plays the damaged file at `path` from the start and after seeks, against the samples of the
// undamaged sound: every frame the damage left plays in its place, a lost page plays as silence,
// the sound keeps the length of the undamaged one, and a seek lands where playing from the start
// is, most of all around the damage.
void ExpectLeftInPlace(const std::string& path, const std::vector<float>& wholeSamples, const Damage& damage)
{
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    const std::int64_t length = std::int64_t(wholeSamples.size()) / 2;
    EXPECT_EQ(source->GetLength(), length);
    const std::vector<float> samples = ReadStereo(*source);
    ASSERT_EQ(std::int64_t(samples.size()) / 2, source->GetLength());
    ASSERT_GE(std::int64_t(samples.size()) / 2, length);
    float loudest = 0.0f;
    for (std::int64_t i = 0; i < length; ++i)
    {
        if (i < damage.from - 2048 || i >= damage.to + 2048)
        {
            ASSERT_NEAR(samples[std::size_t(2 * i)], wholeSamples[std::size_t(2 * i)], 1e-6) << i;
        }
        else if (i >= damage.from && i < damage.silentTo)
        {
            loudest = std::max(loudest, std::fabs(samples[std::size_t(2 * i)]));
        }
    }
    EXPECT_EQ(loudest, 0.0f);
    std::vector<std::int64_t> places;
    for (std::int64_t at = 0; at < length - 256; at += length / 16)
        places.push_back(at);
    for (std::int64_t at = damage.from - 3 * 44100; at < damage.to + 3 * 44100; at += 44100 / 4)
        if (at >= 0 && at < length - 256)
            places.push_back(at);
    places.push_back(length - 256);
    ASSERT_NO_FATAL_FAILURE(ExpectSeeksLandOn(*source, samples, places, 256));
    ASSERT_TRUE(source->SetPosition(damage.from));
    EXPECT_EQ(ReadAll(*source), source->GetLength() - damage.from);
}

// A 20 s stereo sweep written as Ogg Vorbis, as the undamaged file plays it, and its pages.
struct Sweep
{
    std::vector<float> samples;
    std::vector<std::string> pages;
};

void WriteSweep(const std::string& name, Sweep& out, int rate = 44100, int silentFrames = 0)
{
    const std::string whole = ScratchPath(name);
    SineParams sweep{rate, 2, 20 * rate, 200.0f, 0.5f, SoundFormat::Ogg};
    sweep.endFrequency = 2000.0f;
    sweep.silentFrames = silentFrames;
    ASSERT_TRUE(WriteSine(whole, sweep));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(whole);
    ASSERT_TRUE(undamaged);
    out.samples = ReadStereo(*undamaged);
    out.pages = OggPages(ReadFileBytes(whole));
}

// Damage at the edges of a Vorbis stream, and damage that misleads about times.
TEST(SampleSource, DamagedVorbisPlaysWhatIsLeftInItsPlace)
{
    Sweep sweep;
    ASSERT_NO_FATAL_FAILURE(WriteSweep("sweep-for-damage.ogg", sweep));
    const std::vector<float>& wholeSamples = sweep.samples;
    const std::vector<std::string>& pages = sweep.pages;
    std::size_t first = 0;  // the first page of sound, after the headers' pages
    while (first < pages.size() && OggGranule(pages[first]) == 0)
        ++first;
    const std::size_t last = pages.size() - 1;
    const std::size_t middle = (first + last) / 2;
    ASSERT_GE(last, first + 6);
    auto corrupt = [](std::string page) {
        page[page.size() / 2] = char(page[page.size() / 2] ^ 0x40);  // its checksum fails
        return page;
    };
    std::string setBack = pages[middle];
    SetOggGranule(setBack, OggGranule(pages[middle - 2]));
    auto granule = [&](std::size_t page) { return OggGranule(pages[page]); };
    const Damage firstLost{0, granule(first), granule(first) - 2048};
    const Damage lastButOneLost{granule(last - 2), granule(last - 1), granule(last - 1) - 2048};
    struct Case
    {
        const char* name;
        std::map<std::size_t, std::string> replaced;
        Damage damage;
    } cases[] = {
        {"first page of sound lost", {{first, ""}}, firstLost},
        {"first page of sound damaged", {{first, corrupt(pages[first])}}, firstLost},
        {"first two pages of sound lost", {{first, ""}, {first + 1, ""}},
         {0, granule(first + 1), granule(first + 1) - 2048}},
        {"second-to-last page lost", {{last - 1, ""}}, lastButOneLost},
        {"second-to-last page damaged", {{last - 1, corrupt(pages[last - 1])}}, lastButOneLost},
        {"two pages swapped", {{middle, pages[middle + 1]}, {middle + 1, pages[middle]}},
         {granule(middle - 1), granule(middle + 1), 0}},
        // Farther apart than the longest hole that plays as silence: decoding plays on.
        {"two pages swapped six pages apart", {{middle - 3, pages[middle + 3]}, {middle + 3, pages[middle - 3]}},
         {granule(middle - 4), granule(middle + 3), 0}},
        {"a granule set back", {{middle, setBack}}, {granule(middle - 1), granule(middle), 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("edge-damage.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, c.replaced);
        ExpectLeftInPlace(path, wholeSamples, c.damage);
    }
}

// What is left of a page when the page before it, which held all its packets but the last, is lost:
// that packet alone, numbered as the page after that one.
std::string LastPacketAlone(const std::string& page)
{
    const std::size_t segments = std::uint8_t(page[26]);
    std::size_t first = segments - 1;  // the last packet's first lacing value
    while (first > 0 && std::uint8_t(page[27 + first - 1]) == 255)
        --first;
    std::size_t body = 27 + segments;
    for (std::size_t i = 0; i < first; ++i)
        body += std::uint8_t(page[27 + i]);
    std::string alone = page.substr(0, 26) + char(segments - first) + page.substr(27 + first, segments - first) +
                        page.substr(body);
    alone[5] = char(alone[5] & ~0x01);  // no packet continues onto it
    const std::uint32_t number = std::uint32_t(std::uint8_t(page[18])) | std::uint32_t(std::uint8_t(page[19])) << 8 |
                                 std::uint32_t(std::uint8_t(page[20])) << 16 | std::uint32_t(std::uint8_t(page[21])) << 24;
    return WithWord(alone, 18, number + 1);
}

// A short Vorbis file whose last page is too short to decode alone, the page before it lost (and
// its first page of sound too): it keeps its length, playing reaches it, and seeks land where
// playing is.
TEST(SampleSource, VorbisWhoseLastPageCannotDecodeAloneKeepsItsLength)
{
    const std::string whole = ScratchPath("short-sweep.ogg");
    SineParams sweep{44100, 2, 2 * 44100, 200.0f, 0.5f, SoundFormat::Ogg};
    sweep.endFrequency = 2000.0f;
    ASSERT_TRUE(WriteSine(whole, sweep));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(whole);
    ASSERT_TRUE(undamaged);
    const std::vector<float> wholeSamples = ReadStereo(*undamaged);
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    const std::size_t last = pages.size() - 1;
    ASSERT_EQ(last, 3u) << "two pages of headers and two of sound";
    struct Case { const char* name; std::map<std::size_t, std::string> replaced; std::size_t intact; } cases[] = {
        {"the last page's packets but its last lost", {{last, LastPacketAlone(pages[last])}}, last - 1},
        {"and the first page of sound lost too", {{last - 1, ""}, {last, LastPacketAlone(pages[last])}}, last - 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("last-alone.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, c.replaced);
        const std::int64_t from = OggGranule(pages[c.intact]);
        ExpectLeftInPlace(path, wholeSamples, {from, std::int64_t(wholeSamples.size()) / 2, from});
    }
}

// A last granule position past the frames the last page holds (damaged, its checksum right), in a
// file whose pages are otherwise whole or whose page before the last is lost: a stretch of up to
// four seconds past the page before the last ends the sound in silence, and past that the length
// is where playing ends. Playing reaches the length, and seeks up to it land where playing is.
TEST(SampleSource, VorbisWithItsLastGranulePositionTooFarEndsWherePlayingEnds)
{
    Sweep sweep;
    ASSERT_NO_FATAL_FAILURE(WriteSweep("sweep-for-far-end.ogg", sweep));
    const std::vector<float>& wholeSamples = sweep.samples;
    const std::int64_t wholeLength = std::int64_t(wholeSamples.size()) / 2;
    const std::vector<std::string>& pages = sweep.pages;
    const std::size_t last = pages.size() - 1;
    const std::int64_t lastPage = OggGranule(pages[last]) - OggGranule(pages[last - 1]);
    ASSERT_LT(lastPage, 2 * 44100);
    // `silentEnd`: the stated length holds.
    struct Case { const char* name; std::int64_t later; bool beforeLastLost; bool silentEnd; } cases[] = {
        {"a second later", 44100, false, true},
        {"1,000 s later", 1000 * 44100, false, false},
        {"10 s later, the page before the last lost", 10 * 44100, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string far = pages[last];
        SetOggGranule(far, OggGranule(far) + c.later);
        std::map<std::size_t, std::string> replaced{{last, far}};
        if (c.beforeLastLost)
            replaced[last - 1] = "";
        const std::string path = ScratchPath("far-end.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, replaced);
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        const std::int64_t length = source->GetLength();
        const std::vector<float> samples = ReadStereo(*source);
        ASSERT_EQ(std::int64_t(samples.size()) / 2, length);
        if (c.silentEnd)
            ASSERT_EQ(length, wholeLength + c.later);
        else
            ASSERT_LT(length, wholeLength + 2048);
        const std::int64_t intact = c.beforeLastLost ? OggGranule(pages[last - 2]) : wholeLength;
        ASSERT_GT(length, intact - 2048);
        for (std::int64_t i = 0; i < intact - 2048; ++i)
            ASSERT_NEAR(samples[std::size_t(2 * i)], wholeSamples[std::size_t(2 * i)], 1e-6) << i;
        ASSERT_NO_FATAL_FAILURE(ExpectSeeksOverItAllLandOn(*source, samples, 19));
    }
}

// A chained file with a page of one link lost: silence there, and the link's later frames and the
// next link's at their times, from the start and after seeks.
TEST(SampleSource, ChainedVorbisWithAPageLostKeepsItsTimes)
{
    SineParams sweep{44100, 2, 8 * 44100, 200.0f, 0.5f, SoundFormat::Ogg};
    sweep.endFrequency = 2000.0f;
    SineParams second = sweep;
    second.frequency = 2500.0f;
    second.endFrequency = 500.0f;
    const std::string whole = ScratchPath("chained-sweeps.ogg");
    ASSERT_TRUE(WriteChainedOgg(whole, {sweep, second}));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(whole);
    ASSERT_TRUE(undamaged);
    const std::vector<float> wholeSamples = ReadStereo(*undamaged);
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    std::size_t next = 1;  // the second link's first page
    while (next < pages.size() && (pages[next][5] & 0x02) == 0)
        ++next;
    std::size_t lost = next;  // the second link's first page of sound, after its headers
    while (lost < pages.size() && OggGranule(pages[lost]) == 0)
        ++lost;
    ASSERT_LT(lost + 2, pages.size());
    ASSERT_GE(next, 5u);
    const std::int64_t linkStart = 8 * 44100;
    // The first link's page before its last: the frames its last page holds end the link, and the
    // second link starts whole, where its first blocks were silent.
    const std::int64_t lastButOne = OggGranule(pages[next - 3]);
    struct Case
    {
        const char* name;
        std::size_t page;
        Damage damage;
    } cases[] = {
        {"the second link's first page of sound", lost,
         {linkStart, linkStart + OggGranule(pages[lost]), linkStart + OggGranule(pages[lost]) - 2048}},
        {"the first link's page before its last", next - 2,
         {lastButOne, linkStart, OggGranule(pages[next - 2]) - 2048}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("chained-lost.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, {{c.page, ""}});
        ExpectLeftInPlace(path, wholeSamples, c.damage);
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
        const std::int64_t length = source->GetLength();
        const std::int64_t read = ReadAll(*source);
        EXPECT_GT(read, 0);
        EXPECT_LT(read, 44100);
        // The length is what is there, not what the header promised.
        EXPECT_EQ(length, read);
        ASSERT_TRUE(source->SetPosition(read / 2));
        EXPECT_EQ(ReadAll(*source), read - read / 2);
    }
}

} // namespace

// A FLAC file plays every frame it holds and reports that length, whatever
// count its header states: none, fewer (a writer that counted one pass of
// several), or more than there are; seeks reach every frame and stop at the last.
TEST(SampleSource, FlacLengthIsWhatTheStreamHolds)
{
    constexpr int kFrames = 20000;
    std::vector<int> written(2 * kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        written[2 * std::size_t(i)] = int(20000 * std::sin(i * 0.05));
        written[2 * std::size_t(i) + 1] = i % 3000 - 1500;
    }
    const std::string path = ScratchPath("count.flac");
    for (const std::int64_t stated : {0, 7000, kFrames - 1, kFrames, kFrames + 5000})
    {
        SCOPED_TRACE(stated);
        ASSERT_TRUE(WriteFlac(path, 8000, 2, 16, written));
        std::string bytes = ReadFileBytes(path);
        // The stream information block follows "fLaC" and its 4-byte header; its
        // 36-bit sample count starts in the low half of its byte 13.
        ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
        bytes[8 + 13] = static_cast<char>((bytes[8 + 13] & 0xF0) | (stated >> 32));
        for (int i = 0; i < 4; ++i)
            bytes[8 + 14 + i] = static_cast<char>(stated >> (8 * (3 - i)));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetLength(), kFrames);
        const std::vector<float> samples = ReadStereo(*source);
        ASSERT_EQ(samples.size(), written.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], float(written[i]) / 32768.0f) << i;
        std::vector<float> frame(2);
        for (const int at : {kFrames - 1, 15000, 6999, 7000, 0})
        {
            SCOPED_TRACE(at);
            ASSERT_TRUE(source->SetPosition(at));
            ASSERT_EQ(source->Read(frame.data(), 1), 1);
            EXPECT_EQ(frame[0], samples[2 * std::size_t(at)]);
            EXPECT_EQ(frame[1], samples[2 * std::size_t(at) + 1]);
            EXPECT_EQ(ReadAll(*source), kFrames - at - 1);
        }
        ASSERT_TRUE(source->SetPosition(kFrames));
        EXPECT_EQ(source->Read(frame.data(), 1), 0);
        EXPECT_FALSE(source->SetPosition(kFrames + 1));
    }
}

// FLAC of every sample size libFLAC encodes plays, the loudest samples at full scale.
TEST(SampleSource, FlacOfEverySampleSizePlays)
{
    for (const int bits : {8, 12, 16, 20, 24, 32})
    {
        SCOPED_TRACE(bits);
        const std::int64_t top = (std::int64_t(1) << (bits - 1)) - 1;
        constexpr int kFrames = 5000;
        std::vector<int> written(2 * kFrames);
        for (int i = 0; i < kFrames; ++i)
        {
            written[2 * std::size_t(i)] = int(double(top) * 0.9 * std::sin(i * 0.01));
            written[2 * std::size_t(i) + 1] = i % 2 ? int(top) : int(-top - 1);
        }
        const std::string path = ScratchPath("bits-" + std::to_string(bits) + ".flac");
        ASSERT_TRUE(WriteFlac(path, 44100, 2, bits, written));
        std::string error;
        std::unique_ptr<SampleSource> source = OpenSampleSource(path, &error);
        ASSERT_TRUE(source) << error;
        EXPECT_EQ(source->GetLength(), kFrames);
        const std::vector<float> samples = ReadStereo(*source);
        ASSERT_EQ(samples.size(), written.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], double(written[i]) / double(top + 1), 1e-6) << i;
        EXPECT_EQ(samples[3], 1.0f - 1.0f / float(top + 1));
        EXPECT_EQ(samples[1], -1.0f);
        ASSERT_TRUE(source->SetPosition(4000));
        std::vector<float> frame(2);
        ASSERT_EQ(source->Read(frame.data(), 1), 1);
        EXPECT_EQ(frame[0], samples[8000]);
    }
}

// A WAV file's header: the chunk size ("fmt " 16 bytes of PCM, or 40 of the extensible format).
std::string WaveFmt(int channels, int rate, int slotBytes, int bits, int validBits = 0, std::uint32_t mask = 0)
{
    const int align = channels * slotBytes;
    std::string fmt = Le(validBits ? 0xFFFE : 1, 2) + Le(std::uint32_t(channels), 2) + Le(std::uint32_t(rate), 4) +
                      Le(std::uint32_t(rate * align), 4) + Le(std::uint32_t(align), 2) + Le(std::uint32_t(bits), 2);
    if (validBits)
        fmt += Le(22, 2) + Le(std::uint32_t(validBits), 2) + Le(mask, 4) +
               std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    return "fmt " + Le(std::uint32_t(fmt.size()), 4) + fmt;
}

std::string WaveFile(const std::string& fmt, std::uint32_t dataSize, const std::string& data,
                     const std::string& after = {})
{
    const std::string body = "WAVE" + fmt + "data" + Le(dataSize, 4) + data + after;
    return "RIFF" + Le(std::uint32_t(body.size()), 4) + body;
}

// WAV headers written wrong, or in forms libsndfile reads wrong, read as
// what they hold: every sample, in full.
TEST(SampleSource, WaveHeadersThatMisleadReadRight)
{
    constexpr int kFrames = 1000;
    // Stereo: a sine on the left, a ramp on the right, as 24-bit values.
    std::vector<std::int32_t> values(2 * kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        values[2 * std::size_t(i)] = std::int32_t(8000000 * std::sin(i * 0.07));
        values[2 * std::size_t(i) + 1] = (i * 16381) % 16000000 - 8000000;
    }
    auto samples = [&](int bytes, auto slot) {
        std::string data;
        for (std::int32_t value : values)
            data += Le(std::uint32_t(slot(value)), bytes);
        return data;
    };
    const std::string lowBits = samples(4, [](std::int32_t v) { return v; });
    const std::string lowBitsHighByteZero = samples(4, [](std::int32_t v) { return v & 0xFFFFFF; });
    const std::string highBits = samples(4, [](std::int32_t v) { return std::uint32_t(v) << 8; });
    const std::string pcm16 = samples(2, [](std::int32_t v) { return v >> 8; });
    const std::string list = "LIST" + Le(4, 4) + "INFO";
    struct Case { const char* name; std::string bytes; int frames; int bits; } cases[] = {
        {"24 bits in the low bytes of 4-byte slots", WaveFile(WaveFmt(2, 48000, 4, 24, 24, 3), 8000, lowBits),
         kFrames, 24},
        {"the same, the slots' high byte zero", WaveFile(WaveFmt(2, 48000, 4, 24, 24, 3), 8000, lowBitsHighByteZero),
         kFrames, 24},
        // What a Linux recorder writes for 24-bit samples in 4-byte slots: the plain PCM format tag,
        // 4 bytes a sample in the block alignment, 24 bits a sample.
        {"24 bits in the low bytes of 4-byte slots, plain PCM header",
         WaveFile(WaveFmt(2, 48000, 4, 24), 8000, lowBits), kFrames, 24},
        {"the same, the slots' high byte zero", WaveFile(WaveFmt(2, 48000, 4, 24), 8000, lowBitsHighByteZero),
         kFrames, 24},
        {"24 valid bits at the top of 32", WaveFile(WaveFmt(2, 48000, 4, 32, 24, 3), 8000, highBits), kFrames, 24},
        {"data size 0, the sound after it", WaveFile(WaveFmt(2, 48000, 2, 16), 0, pcm16), kFrames, 16},
        {"data size 0, a bext chunk before", WaveFile("bext" + Le(8, 4) + std::string(8, 'x') +
                                                          WaveFmt(2, 48000, 2, 16), 0, pcm16), kFrames, 16},
        {"data size 0xFFFFFFFF", WaveFile(WaveFmt(2, 48000, 2, 16), 0xFFFFFFFF, pcm16), kFrames, 16},
        {"data size 0, another chunk after it", WaveFile(WaveFmt(2, 48000, 2, 16), 0, "", list), 0, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("header.wav");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetChannelCount(), 2);
        EXPECT_EQ(source->GetLength(), c.frames);
        const std::vector<float> read = ReadStereo(*source);
        ASSERT_EQ(read.size(), 2 * std::size_t(c.frames));
        for (std::size_t i = 0; i < read.size(); ++i)
            ASSERT_NEAR(read[i], std::ldexp(float(values[i] >> (24 - c.bits)), 1 - c.bits), 1e-6) << i;
        if (c.frames == 0)
            continue;
        ASSERT_TRUE(source->SetPosition(600));
        std::vector<float> frame(2);
        ASSERT_EQ(source->Read(frame.data(), 1), 1);
        EXPECT_EQ(frame[0], read[1200]);
        EXPECT_EQ(frame[1], read[1201]);
    }
}

// libsndfile counts a GSM 6.10 WAV's last block whole; its fact chunk gives the length.
TEST(SampleSource, CompressedWaveLengthIsItsFactChunks)
{
    const std::string path = ScratchPath("gsm.wav");
    ASSERT_TRUE(WriteSine(path, {8000, 1, 960, 440.0f, 0.5f, SoundFormat::WavGsm}));
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetLength(), 960);
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(ReadAll(*source, 100), 960) << pass;
        ASSERT_TRUE(source->SetPosition(0));
    }
    ASSERT_TRUE(source->SetPosition(900));
    EXPECT_EQ(ReadAll(*source), 60);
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

// What is left of a Vorbis stream whose pages of sound are lost but one, with a page of another
// stream, stray bytes and a cut-off copy of that page around it (a file once ended the process on a
// seek): silence up to that page, its frames at their times, and seeks that land where a read from
// the start does.
TEST(SampleSource, VorbisWithOnePageOfSoundLeftPlaysItInPlace)
{
    const std::string whole = ScratchPath("sweep-for-one-page.ogg");
    SineParams sweep{48000, 2, 10 * 48000, 300.0f, 0.5f, SoundFormat::Ogg};
    sweep.endFrequency = 3000.0f;
    ASSERT_TRUE(WriteSine(whole, sweep));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(whole);
    ASSERT_TRUE(undamaged);
    const std::vector<float> wholeSamples = ReadStereo(*undamaged);
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    ASSERT_GE(pages.size(), 7u);
    ASSERT_EQ(OggGranule(pages[1]), 0);
    const std::size_t kept = 4;
    std::string stranger = pages[2];
    stranger[14] = char(stranger[14] ^ 0x55);
    SetOggChecksum(stranger);
    const std::string path = ScratchPath("one-page.ogg");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << pages[0] + pages[1] + stranger + std::string(4000, 'x') + pages[kept] + std::string(100, 'y') +
               pages[kept].substr(0, pages[kept].size() / 2);
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    const std::int64_t from = OggGranule(pages[kept - 1]);
    const std::int64_t to = OggGranule(pages[kept]);
    EXPECT_EQ(source->GetLength(), to);
    const std::vector<float> samples = ReadStereo(*source);
    ASSERT_EQ(std::int64_t(samples.size()) / 2, to);
    for (std::int64_t i = 0; i < to; ++i)
    {
        if (i < from - 2048)
        {
            ASSERT_EQ(samples[std::size_t(2 * i)], 0.0f) << i;
        }
        else if (i >= from + 2048)
        {
            ASSERT_NEAR(samples[std::size_t(2 * i)], wholeSamples[std::size_t(2 * i)], 1e-6) << i;
        }
    }
    std::vector<std::int64_t> places;
    for (std::int64_t at = 0; at + 64 <= to; at += 997)
        places.push_back(at);
    ASSERT_NO_FATAL_FAILURE(ExpectSeeksLandOn(*source, samples, places));
}



// Two streams' headers, a page of the second with the pages before it lost, the lone first page of
// a third stream, and later pages of the first two (libvorbisfile hands back the first stream's
// blocks while the second plays): the second stream's page plays at its own time, the earlier
// stream never plays after it, and no read goes past the length.
TEST(SampleSource, DamagedVorbisNeverPlaysAnEarlierLinkAgain)
{
    SineParams first{44100, 2, 20 * 44100, 300.0f, 0.5f, SoundFormat::Ogg};
    first.endFrequency = 3000.0f;
    SineParams second = first;
    second.frequency = 2000.0f;
    second.endFrequency = 400.0f;
    ASSERT_TRUE(WriteSine(ScratchPath("earlier-link-1.ogg"), first));
    ASSERT_TRUE(WriteSine(ScratchPath("earlier-link-2.ogg"), second));
    std::unique_ptr<SampleSource> undamaged = OpenSampleSource(ScratchPath("earlier-link-2.ogg"));
    ASSERT_TRUE(undamaged);
    const std::vector<float> secondSamples = ReadStereo(*undamaged);
    std::vector<std::string> a = OggPages(ReadFileBytes(ScratchPath("earlier-link-1.ogg")));
    std::vector<std::string> b = OggPages(ReadFileBytes(ScratchPath("earlier-link-2.ogg")));
    ASSERT_GE(a.size(), 6u);
    ASSERT_GE(b.size(), 6u);
    for (std::string& page : a)
        page = WithWord(page, 14, 1);
    for (std::string& page : b)
        page = WithWord(page, 14, 2);
    const std::string path = ScratchPath("earlier-link.ogg");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << a[0] + a[1] + b[0] + b[1] + b[3] + WithWord(a[0], 14, 3) + a[2] + a[3] + b[4] + b[5];
    std::unique_ptr<SampleSource> source = OpenSampleSource(path);
    ASSERT_TRUE(source);
    const std::int64_t length = source->GetLength();
    std::vector<float> samples, block(2 * 1000);
    while (const int read = source->Read(block.data(), 1000))
    {
        samples.insert(samples.end(), block.begin(), block.begin() + 2 * read);
        ASSERT_LE(std::int64_t(samples.size()) / 2, length);
    }
    ASSERT_EQ(std::int64_t(samples.size()) / 2, length);
    const std::int64_t from = OggGranule(b[2]), to = OggGranule(b[3]);
    for (std::int64_t i = 0; i < length; ++i)
    {
        if (i < from - 2048)
        {
            ASSERT_EQ(samples[std::size_t(2 * i)], 0.0f) << i;
        }
        else if (i >= from + 2048 && (i < to - 2048 || i >= to + 2048))
        {
            ASSERT_NEAR(samples[std::size_t(2 * i)], secondSamples[std::size_t(2 * i)], 1e-6) << i;
        }
    }
    for (std::int64_t at = 0; at + 64 <= length; at += length / 23)
    {
        SCOPED_TRACE(at);
        ASSERT_TRUE(source->SetPosition(at));
        ASSERT_EQ(source->Read(block.data(), 64), 64);
        for (std::size_t i = 0; i < 128; ++i)
            ASSERT_NEAR(block[i], samples[std::size_t(2 * at) + i], 1e-6) << i;
        EXPECT_EQ(ReadAll(*source), length - at - 64);
    }
}

// A Vorbis file whose first pages of sound are lost, the numbers of the pages left showing it. A
// lost start of up to four seconds plays as silence and the rest at its times, whatever the
// encoder packed into its first page of sound (a quiet start makes that page long). A later start
// is a recording that starts in the middle of a stream, as a live stream's pages go on with their
// own numbers and granule positions after its headers: it holds what its pages hold, from its first
// frame, however far into the stream it starts.
TEST(SampleSource, VorbisWithItsStartLostPlaysSilenceThereForUpToFourSecondsAndPastThemIsARecording)
{
    struct Case
    {
        const char* name;
        int rate;
        int silentFrames;
        double lost;            // the first page kept is the first whose sound starts this many seconds in
        std::uint32_t number;   // the number of the first page kept, 0: as written
        std::int64_t granule;   // the granule position that page ends at, 0: as written
        bool inPlace;
    } cases[] = {
        {"the first page lost, with a quiet start of 0.75 s", 44100, 33075, 0.5, 0, 0, true},
        {"the first page lost, at 48 kHz with a quiet start of 1 s", 48000, 48000, 0.5, 0, 0, true},
        {"the first page lost, at 22 kHz", 22050, 0, 0.5, 0, 0, true},
        {"the first page lost, with a quiet start of 5 s", 44100, 5 * 44100, 0.5, 0, 0, false},
        {"a recording from 7 s into a stream, its numbers following the headers' with a jump of one page",
         44100, 0, 7.0, 3, 0, false},
        {"a live stream's recording, its pages numbered from 8,000 and granule positions from 80,000,000",
         44100, 0, 0.1, 8000, 80000000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sweep sweep;
        ASSERT_NO_FATAL_FAILURE(WriteSweep("sweep-for-lost-start.ogg", sweep, c.rate, c.silentFrames));
        const std::vector<float>& wholeSamples = sweep.samples;
        const std::vector<std::string>& pages = sweep.pages;
        ASSERT_EQ(OggGranule(pages[1]), 0);
        ASSERT_GT(OggGranule(pages[2]), 0);
        std::size_t kept = 3;
        while (kept + 3 < pages.size() && OggGranule(pages[kept - 1]) < std::int64_t(c.lost * c.rate))
            ++kept;
        ASSERT_LT(kept + 3, pages.size());
        const std::int64_t lost = OggGranule(pages[kept - 1]);
        const std::int64_t shift = c.granule > 0 ? c.granule - OggGranule(pages[kept]) : 0;
        ASSERT_EQ(lost + shift <= 4 * c.rate, c.inPlace) << lost + shift;
        std::string bytes = pages[0] + pages[1];
        for (std::size_t i = kept; i < pages.size(); ++i)
        {
            std::string page = c.number > 0 ? WithWord(pages[i], 18, std::uint32_t(i - kept) + c.number) : pages[i];
            if (shift > 0)
                SetOggGranule(page, OggGranule(page) + shift);
            bytes += page;
        }
        const std::string path = ScratchPath("lost-start.ogg");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        if (c.inPlace)
        {
            ExpectLeftInPlace(path, wholeSamples, {0, lost, lost - 2048});
            continue;
        }
        std::unique_ptr<SampleSource> source = OpenSampleSource(path);
        ASSERT_TRUE(source);
        const std::int64_t length = source->GetLength();
        const std::int64_t held = std::int64_t(wholeSamples.size()) / 2 - lost;
        ASSERT_LE(length, held);
        ASSERT_GT(length, held - 4096);
        const std::vector<float> samples = ReadStereo(*source);
        ASSERT_EQ(std::int64_t(samples.size()) / 2, length);
        const std::size_t skipped = wholeSamples.size() - samples.size();
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(samples[i], wholeSamples[skipped + i], 1e-6) << i;
        ASSERT_NO_FATAL_FAILURE(ExpectSeeksOverItAllLandOn(*source, samples, 29));
    }
}

// A movie's sound read as a sound file: a Vorbis stream among the pages of a picture stream, whose
// first page comes before the sound's or after it, with pages of sound lost. It plays what its
// Vorbis pages alone play, and every pass from its start plays that again: after reading to the end
// (and once more past it), after a seek, and as a repeating stream of the mixer.
TEST(SampleSource, VorbisInsideAMovieWithPagesLostPlaysTheSameOnEveryPass)
{
    const std::string whole = ScratchPath("sweep-for-movie.ogg");
    SineParams sweep{44100, 2, 150000, 300.0f, 0.5f, SoundFormat::Ogg};
    sweep.endFrequency = 3000.0f;
    ASSERT_TRUE(WriteSine(whole, sweep));
    const std::vector<std::string> sound = OggPages(ReadFileBytes(whole));
    ASSERT_EQ(sound.size(), 5u) << "two pages of headers and three of sound";
    // The picture's first page, or one of its later ones (its header packets are no concern of the
    // sound's reader).
    auto picture = [](std::size_t number) {
        std::string page = OggFirstPage(number == 0 ? std::string("\x80theora", 7) + std::string(35, '\0')
                                                    : std::string(60, char(number)));
        page[5] = char(number == 0 ? 0x02 : 0x00);
        SetOggGranule(page, std::int64_t(number));
        return WithWord(WithWord(page, 14, 7), 18, std::uint32_t(number));
    };
    // `measured`: the last page's granule position is damaged too, so that the file is measured by
    // decoding it.
    struct Case { const char* name; std::set<std::size_t> lost; bool measured; } cases[] = {
        {"first page of sound lost", {2}, false},
        {"first two pages of sound lost, the last one left alone", {2, 3}, false},
        {"second page of sound lost", {3}, false},
        {"first two pages of sound lost and the last one's granule position damaged", {2, 3}, true},
    };
    for (bool soundFirst : {false, true})
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (soundFirst ? ", the sound's first page first" : ""));
        std::vector<std::string> kept = sound;
        if (c.measured)
            SetOggGranule(kept.back(), std::int64_t(1) << 40);
        std::string movie = soundFirst ? kept[0] + picture(0) : picture(0) + kept[0];
        std::string alone = kept[0];
        for (std::size_t i = 1; i < kept.size(); ++i)
        {
            movie += picture(i);
            if (c.lost.count(i) == 0)
            {
                movie += kept[i];
                alone += kept[i];
            }
        }
        const std::string moviePath = ScratchPath("movie-sound.ogv");
        const std::string alonePath = ScratchPath("movie-sound-alone.ogg");
        std::ofstream(moviePath, std::ios::binary | std::ios::trunc) << movie;
        std::ofstream(alonePath, std::ios::binary | std::ios::trunc) << alone;
        std::unique_ptr<SampleSource> reference = OpenSampleSource(alonePath);
        ASSERT_TRUE(reference);
        const std::vector<float> expected = ReadStereo(*reference);
        std::unique_ptr<SampleSource> source = OpenSampleSource(moviePath);
        ASSERT_TRUE(source);
        const std::int64_t length = source->GetLength();
        EXPECT_EQ(length, reference->GetLength());
        ASSERT_EQ(std::int64_t(expected.size()) / 2, length);
        std::vector<float> block(2 * 1000);
        auto expectPass = [&](const char* pass) {
            SCOPED_TRACE(pass);
            const std::vector<float> samples = ReadStereo(*source);
            ASSERT_EQ(samples.size(), expected.size());
            for (std::size_t i = 0; i < samples.size(); ++i)
                ASSERT_NEAR(samples[i], expected[i], 1e-6) << i / 2;
        };
        expectPass("first pass");
        for (const char* pass : {"second pass", "third pass"})
        {
            ASSERT_TRUE(source->SetPosition(0));
            expectPass(pass);
        }
        EXPECT_EQ(source->Read(block.data(), 1000), 0);
        ASSERT_TRUE(source->SetPosition(0));
        expectPass("a pass after a read past the end");
        ASSERT_TRUE(source->SetPosition(length / 2));
        ASSERT_EQ(source->Read(block.data(), 1000), 1000);
        ASSERT_TRUE(source->SetPosition(0));
        expectPass("a pass after a seek");

        // The frames of the last page of sound, which every case keeps, sound in each pass.
        NullAudioDevice device(44100);
        OutputStreamPtr stream = device.OpenStream(OpenSampleSource(moviePath), true);
        ASSERT_TRUE(stream);
        stream->SetRepeat(true);
        stream->Play();
        const std::vector<float>& out = device.Advance(3.5 * double(length) / 44100.0);
        EXPECT_TRUE(stream->IsPlaying());
        for (std::int64_t pass = 0; pass < 3; ++pass)
        {
            float loudest = 0.0f;
            for (std::int64_t i = pass * length + length * 9 / 10; i < (pass + 1) * length; ++i)
                loudest = std::max(loudest, std::fabs(out[std::size_t(2 * i)]));
            EXPECT_GT(loudest, 0.3f) << "pass " << pass;
        }
    }
}
