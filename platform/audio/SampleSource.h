// Decoded sample frames read from a sound file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

// The sample rates a source may have: the mixer resamples each of them to the rate of any device.
// A header that claims another is damaged.
constexpr int kMinSampleRate = 1;
constexpr int kMaxSampleRate = 768000;

// Why a file that claims a sample rate outside the sounds' range cannot be played: `hz` is the
// rate as the file states it.
inline std::string UnplayableRate(const std::string& hz)
{
    return "it claims a sample rate of " + hz + " Hz (sounds have " + std::to_string(kMinSampleRate) + " to " +
           std::to_string(kMaxSampleRate) + ")";
}

// Why the mixer cannot play frames of this rate and channel count; empty when it can. Every
// decoder's claim is checked with it before a stream sizes anything from it.
inline std::string UnplayableFormat(std::int64_t sampleRate, int channels)
{
    if (channels < 1 || channels > 2)
        return "it gives " + std::to_string(channels) + " channels";
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return UnplayableRate(std::to_string(sampleRate));
    return {};
}

class SampleSource
{
public:
    virtual ~SampleSource() = default;

    // 1 or 2: files with more channels give a mix of them by their places
    // (centre and surrounds on both sides, the low-frequency channel left out).
    virtual int GetChannelCount() const = 0;
    virtual int GetSampleRate() const = 0;
    // In frames: what decoding the file gives, where its header states otherwise.
    virtual std::int64_t GetLength() const = 0;
    virtual bool IsSeekable() const = 0;

    // Reads up to `frames` frames of interleaved float samples (-1..1) into
    // `samples`; returns how many were read: fewer at the end of the data, 0
    // at the end or when the file cannot be read further.
    virtual int Read(float* samples, int frames) = 0;
    virtual bool SetPosition(std::int64_t frame) = 0;
};

// Opens a sound file (WAV, Ogg Vorbis or FLAC, told apart by their contents).
// The name may use "\" and any letter case, as the game's data writes it.
// Null when the file is missing, unreadable, damaged or not a sound that can
// be decoded; `error`, when given, then says why, naming the file's format
// when it is one that is not supported.
std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, std::string* error = nullptr);

} // namespace platform::audio
