// Sound files played as music: opened as a stream of a device whose clock the target steps, played
// repeating through some mixes, sought and mixed again, at the device rate the input chooses.
// ORB_FUZZ_OPEN names the reader (the sound files' by default; the movies' sound for another
// target).
#include "fuzz/FuzzSupport.h"
#include "platform/audio/null/NullAudioDevice.h"
#ifdef ORB_FUZZ_MOVIE_SOUND
#include "platform/video/MovieSound.h"
#define ORB_FUZZ_OPEN platform::video::OpenMovieSound
#else
#define ORB_FUZZ_OPEN OpenSampleSource
#endif

#include <cstdint>
#include <cstdlib>

using namespace platform::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "stream.bin");
    std::unique_ptr<SampleSource> source = ORB_FUZZ_OPEN(path);
    if (!source)
        return 0;
    // The last bytes of the input choose the device's rate, music or a sound kept in memory, and
    // the place sought, so that fuzzing steers them.
    const std::uint8_t choice = size >= 1 ? data[size - 1] : 0;
    const std::int64_t chosen = size >= 3 ? (data[size - 2] << 8 | data[size - 3]) : 0;
    static const int kDeviceRates[] = {44100, 48000, 22050, 8000, 96000, 11025, 192000, 32000};
    NullAudioDevice device(kDeviceRates[choice & 7]);
    OutputStreamPtr stream = device.OpenStream(std::move(source), (choice & 8) == 0);
    // What the decoders accept, the mixer plays.
    if (!stream)
        std::abort();
    stream->SetRepeat(true);
    stream->Play();
    for (int frame = 0; frame < 4; ++frame)
        device.Advance(1.0 / 60.0);
    const std::int64_t length = stream->GetLength();
    if (length < 0)
        std::abort();
    for (std::int64_t at : {length / 2, chosen % (length + 1), length, std::int64_t(0)})
    {
        stream->SetPosition(at);
        device.Advance(1.0 / 60.0);
        if (stream->GetPosition() < 0)
            std::abort();
    }
    stream->SetRepeat(false);
    device.Advance(0.1);
    return 0;
}
