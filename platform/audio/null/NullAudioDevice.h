// An audio device without sound card, whose clock is stepped by hand.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::audio {

class Mixer;

// Streams play only while the clock is advanced: each step decodes ahead as
// the decoder thread of a sound card would, then mixes, so positions, ends
// and loops follow the steps exactly.
class NullAudioDevice : public AudioDevice
{
public:
    explicit NullAudioDevice(int sampleRate = 44100);
    ~NullAudioDevice() override;

    OutputStreamPtr OpenStream(std::unique_ptr<SampleSource> source, bool streaming) override;

    int GetSampleRate() const { return m_sampleRate; }

    // Plays `seconds` of audio; returns what the device would have sent to
    // the speakers: interleaved stereo frames at the device's rate.
    const std::vector<float>& Advance(double seconds);

private:
    const int m_sampleRate;
    std::shared_ptr<Mixer> m_mixer;
    double m_seconds = 0.0;
    std::int64_t m_frames = 0;
    std::vector<float> m_output;
};

} // namespace platform::audio
