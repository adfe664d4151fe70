// Sound files that tests and benchmarks write for themselves with libsndfile.
#pragma once

#include <cstddef>
#include <string>

namespace platform::audio::testing {

enum class SoundFormat
{
    Wav,   // 16-bit PCM
    Ogg,   // Vorbis
    Flac,  // 16-bit
    WavG721,  // G.721 ADPCM, which libsndfile cannot seek in
};

struct SineParams
{
    int sampleRate = 44100;
    int channels = 1;
    int frames = 44100;
    float frequency = 440.0f;
    float amplitude = 0.5f;
    SoundFormat format = SoundFormat::Wav;
};

// Writes a sine wave; false when the file cannot be written.
bool WriteSine(const std::string& path, const SineParams& params);

// Copies the first `bytes` bytes of a file, as a download cut short would.
bool WriteTruncatedCopy(const std::string& from, const std::string& to, std::size_t bytes);

// Writes `bytes` bytes that are no sound file of any kind.
bool WriteGarbage(const std::string& path, std::size_t bytes);

// A path in the test's scratch folder (ORB_TEST_TMP, else the system's).
std::string ScratchPath(const std::string& name);

} // namespace platform::audio::testing
