// One output stream inside the mixer: its frames (all in memory, or decoded
// ahead from the file), its transport and its resampler.
#pragma once

#include "platform/audio/SampleSource.h"
#include "platform/audio/mixer/StreamRing.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// Two locks guard a stream. The mixer's lock covers everything the audio
// thread reads (transport, resampler, decoded frames); the stream's decode
// lock covers the file, which only the decoder and seeks touch, so that the
// audio thread never waits for a file. Taken in that order: decode, mixer.
class StreamCore
{
public:
    // Streaming: frames are decoded ahead from the source while it plays. In memory: every frame of
    // the source is decoded once and kept, by the first DecodeAhead or by the first call that needs
    // the length; the stream stays silent at its start until then.
    StreamCore(std::mutex& mixerLock, int outputRate, std::unique_ptr<SampleSource> source, bool streaming);

    bool IsStreaming() const { return m_streaming; }
    // In memory: the decoded length, so the sound is decoded here when it was not yet.
    std::int64_t GetLength();
    bool IsSeekable() const { return m_seekable; }

    // These take the mixer lock.
    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetRepeat(bool repeat);
    bool GetRepeat() const;
    void SetVolume(float volume);
    float GetVolume() const;
    std::int64_t GetPosition() const;
    void SetPosition(std::int64_t frame);

    // With the mixer lock held: adds `frames` frames of this stream, when it
    // plays, at the output rate to the interleaved stereo `out`. `scratch`
    // has room for `scratchFrames` stereo frames.
    void Render(float* out, int frames, float* scratch, int scratchFrames);

    // Fills the ring of a streaming stream from its file, or decodes a sound kept in memory; never
    // on the audio thread.
    void DecodeAhead();
    // Decodes one block, a tenth of a second or so: enough to start playing. Whoever drives the
    // mixer's refills decodes the rest long before that block is played.
    void DecodeFirstBlock();

private:
    int Pull(float* stereo, int frames);
    void RewindAfterEnd();
    void ResetResampler();
    // Stops once `wanted` frames are decoded or the ring is full.
    void DecodeLocked(int wanted);
    void DecodeIntoMemoryLocked();
    void SeekLocked(std::int64_t frame);

    std::mutex& m_mixerLock;
    const bool m_streaming;
    const int m_channels;
    const double m_step;
    const bool m_seekable;

    // Under the mixer lock (a streaming stream's length is set once, before anyone shares it).
    std::int64_t m_length;
    bool m_inMemory = false;       // in memory: the frames are decoded
    bool m_playing = false;
    bool m_repeat = false;
    float m_volume = 1.0f;
    float m_gain = 1.0f;
    bool m_endReached = false;
    float m_held[4] = {};
    int m_heldCount = 0;
    double m_phase = 0.0;
    std::int64_t m_readPos = 0;    // the source frame the next pull gives
    std::vector<float> m_samples;  // in memory
    StreamRing m_ring;             // streaming
    bool m_exhausted = false;      // streaming: the file gives no more frames, even from the start

    // Under the decode lock (in memory: until its frames are decoded).
    std::mutex m_decodeLock;
    std::unique_ptr<SampleSource> m_source;
    std::vector<float> m_decodeBuffer;
    std::int64_t m_decodePos = 0;
    bool m_sourceAtEnd = false;
    bool m_newPass = false;
    bool m_passFromStart = true;
    std::int64_t m_passFrames = 0;
};

} // namespace platform::audio
