// Measures what 32 streams playing at once cost the mixer: summing and
// resampling (the audio thread's share) and decoding ahead (the decoder
// thread's share), each as a fraction of one core per second of audio.
#include "bench/BenchArgs.h"
#include "bench/BenchInterruption.h"
#include "platform/audio/mixer/Mixer.h"
#include "platform/audio/testing/TestSounds.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using namespace platform::audio;
using namespace platform::audio::testing;

namespace {

// Every stream plays at once for the whole run; a stream's repeat flag is set, so none of them
// ever ends.
constexpr int kStreams = 32;
constexpr int kOutputRate = 44100;
// Frames mixed per callback; the buffer below holds two floats per frame.
constexpr int kCallbackFrames = 1024;
constexpr double kAudioSeconds = 30.0;

struct Sample
{
    const char* name;
    SineParams params;
};

// The kinds of file a game plays: short effects, voices, music and loops.
const Sample kSamples[] = {
    {"bench-effect.wav", {22050, 1, 22050 * 3, 660.0f, 0.3f, SoundFormat::Wav}},
    {"bench-voice.ogg", {22050, 1, 22050 * 7, 300.0f, 0.3f, SoundFormat::Ogg}},
    {"bench-music.ogg", {44100, 2, 44100 * 11, 440.0f, 0.3f, SoundFormat::Ogg}},
    {"bench-loop.flac", {48000, 2, 48000 * 5, 220.0f, 0.3f, SoundFormat::Flac}},
};

// A steady_clock duration as a double number of seconds.
double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    MostArguments(argc, argv, 0, "bench_audio_mixer");
    std::shared_ptr<Mixer> mixer = Mixer::Create(kOutputRate);
    std::vector<OutputStreamPtr> streams;
    for (int i = 0; i < kStreams; ++i)
    {
        // The 32 streams cycle through the four kinds, eight of each.
        const Sample& sample = kSamples[i % std::size(kSamples)];
        const std::string path = ScratchPath(sample.name);
        // Only the first four streams write files; the streams after them open the same four paths
        // again.
        if (i < int(std::size(kSamples)) && !WriteSine(path, sample.params))
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        OutputStreamPtr stream = mixer->OpenStream(OpenSampleSource(path), true);
        if (!stream)
        {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        stream->SetRepeat(true);
        // 32 x 0.03 = 0.96, so the summed volumes stay below 1.
        stream->SetVolume(0.03f);
        // Each stream starts 1000 frames further in than the stream before it.
        stream->SetPosition(i * 1000);
        stream->Play();
        streams.push_back(stream);
    }

    std::vector<float> out(2 * kCallbackFrames);
    std::chrono::steady_clock::duration mixing{}, decoding{};
    // 30 x 44100 / 1024 = 1291.99, cut to 1291 callbacks.
    const int callbacks = int(kAudioSeconds * kOutputRate / kCallbackFrames);
    for (int i = 0; i < callbacks && !BenchInterrupted(); ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        // Refill is timed as the decoder's share and Mix as the audio thread's, each summed over
        // every callback.
        mixer->Refill();
        const auto decoded = std::chrono::steady_clock::now();
        mixer->Mix(out.data(), kCallbackFrames);
        mixing += std::chrono::steady_clock::now() - decoded;
        decoding += decoded - start;
    }

    // After a signal the loop stops early and this ends the program, so the figures below always
    // cover every callback.
    EndIfInterrupted(argv[0]);
    // 1291 x 1024 / 44100 = 29.98 s of audio; a total of 0.3 s of mixing gives 0.0100 of one core,
    // or 10.01 ms per second of audio.
    const double audio = double(callbacks) * kCallbackFrames / kOutputRate;
    std::printf("%d streams, %.1f s of audio at %d Hz\n", kStreams, audio, kOutputRate);
    std::printf("mixing (audio thread):     %.4f of one core (%.2f ms per second of audio)\n",
                Seconds(mixing) / audio, 1000.0 * Seconds(mixing) / audio);
    std::printf("decoding ahead (decoder):  %.4f of one core (%.2f ms per second of audio)\n",
                Seconds(decoding) / audio, 1000.0 * Seconds(decoding) / audio);
    return 0;
}
