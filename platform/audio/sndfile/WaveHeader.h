// What a WAV file's header says, and how libsndfile is to be helped to read what it holds
// (internal to this folder).
#pragma once

#include "platform/audio/sndfile/PatchedFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct WaveReading
{
    bool isWave = false;              // a RIFF WAVE file with a "fmt " and a "data" chunk
    std::uint32_t channelMask = 0;    // the speakers of its channels; 0 when it states none
    // Bytes that make libsndfile read the file right: a data chunk whose size was never written
    // runs to the end of the file, and samples that fill only the low bits of larger slots are
    // read as whole slots.
    std::vector<BytePatch> patches;
    int lowBitsShift = 0;             // the slots' unused high bits, to shift the samples up by
    std::int64_t factFrames = -1;     // a compressed file's length as its fact chunk gives it
};

WaveReading ReadWaveHeader(const std::string& resolvedPath);

} // namespace platform::audio
