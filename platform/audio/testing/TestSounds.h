// Sound files that tests and benchmarks write for themselves with libsndfile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::audio::testing {

enum class SoundFormat
{
    Wav,   // 16-bit PCM
    Ogg,   // Vorbis
    Flac,  // 16-bit
    WavG721,  // G.721 ADPCM, which libsndfile cannot seek in
    FlacBehindId3,  // 16-bit FLAC with an ID3v2 tag in front, as some taggers write it
    WavGsm,  // GSM 6.10, whose length only its fact chunk gives exactly
};

struct SineParams
{
    int sampleRate = 44100;
    int channels = 1;
    int frames = 44100;
    float frequency = 440.0f;
    float amplitude = 0.5f;
    SoundFormat format = SoundFormat::Wav;
    // The one channel that holds the sine, the others silent; -1: every channel.
    int onlyChannel = -1;
    // For WAV: the speakers of the channels (libsndfile's SF_CHANNEL_MAP_ values), written in
    // the extensible format's mask; empty: none stated.
    std::vector<int> speakers = {};
    // Above zero: the pitch glides from `frequency` to this one over the sound, so that no stretch
    // of it sounds like another and a stretch played early or late shows.
    float endFrequency = 0.0f;
    // The first frames silent, as many recordings start: an encoder packs seconds of silence into
    // its first page of sound.
    int silentFrames = 0;
};

// Writes a sine wave; false when the file cannot be written.
bool WriteSine(const std::string& path, const SineParams& params);

// Writes FLAC through libFLAC, of any sample size it encodes (4 to 32 bits): `samples`
// interleaved, each within `bits` bits.
bool WriteFlac(const std::string& path, int sampleRate, int channels, int bits, const std::vector<int>& samples);

// Writes a chained Ogg file: each link an Ogg Vorbis sine of its own rate and channels.
bool WriteChainedOgg(const std::string& path, const std::vector<SineParams>& links);

// Copies the first `bytes` bytes of a file, as a download cut short would.
bool WriteTruncatedCopy(const std::string& from, const std::string& to, std::size_t bytes);

// Writes `bytes` bytes that are no sound file of any kind.
bool WriteGarbage(const std::string& path, std::size_t bytes);

// The whole file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The pages of an Ogg file, as written (whole pages one after another), each with its header.
std::vector<std::string> OggPages(const std::string& bytes);

// The pages one after another, those whose index `replaced` holds replaced (by nothing: lost).
std::string OggJoined(const std::vector<std::string>& pages, const std::map<std::size_t, std::string>& replaced);

// Writes an Ogg page's checksum into its header.
void SetOggChecksum(std::string& page);

// An Ogg page's granule position, and the page with another (its checksum written again).
std::int64_t OggGranule(const std::string& page);
void SetOggGranule(std::string& page, std::int64_t granule);

// A path in the test's scratch folder (ORB_TEST_TMP, else the system's).
std::string ScratchPath(const std::string& name);

} // namespace platform::audio::testing
