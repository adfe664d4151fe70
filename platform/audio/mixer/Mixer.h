// The software mixer behind the audio devices: every playing stream,
// resampled to the device's rate, summed into one stereo output.
#pragma once

#include "platform/audio/OutputStream.h"
#include "platform/audio/SampleSource.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

class StreamCore;

// A device drives the mixer from two sides: its clock calls Mix (the audio
// thread of a sound card, or a test stepping by hand), and something off the
// audio thread calls Refill often enough that streaming streams never run dry
// (a decoder thread, or the same test before each step). Mix never reads a
// file and holds the lock only while it sums.
class Mixer : public std::enable_shared_from_this<Mixer>
{
public:
    static std::shared_ptr<Mixer> Create(int outputRate);
    ~Mixer();

    int GetOutputRate() const { return m_outputRate; }

    // Null when the source has nothing to play from, or frames of a rate or channel count that
    // no sound has.
    OutputStreamPtr OpenStream(std::unique_ptr<SampleSource> source, bool streaming);

    // Writes `frames` frames of interleaved stereo float into `out`.
    void Mix(float* out, int frames);
    // Decodes ahead for every streaming stream.
    void Refill();

private:
    explicit Mixer(int outputRate);
    friend class MixerStream;
    void Remove(const StreamCore* core);

    const int m_outputRate;
    const int m_scratchFrames;
    std::mutex m_lock;
    std::vector<std::shared_ptr<StreamCore>> m_streams;
    std::vector<float> m_scratch;
};

} // namespace platform::audio
