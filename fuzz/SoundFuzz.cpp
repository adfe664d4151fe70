// Sound files: opened, read to the end (within a bound), then sought to places
// through the sound and past its end and read from there, as scripts seek.
#include "fuzz/FuzzSupport.h"
#include "platform/audio/SampleSource.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "sound.bin");
    std::unique_ptr<platform::audio::SampleSource> source = platform::audio::OpenSampleSource(path);
    if (!source)
        return 0;
    const int channels = source->GetChannelCount();
    const std::int64_t length = source->GetLength();
    if (channels < 1 || channels > 2 || length < 0)
        std::abort();
    std::vector<float> block(2 * 4096);
    std::int64_t frames = 0;
    for (int read; frames < (1 << 22) && (read = source->Read(block.data(), 4096)) > 0;)
        frames += read;
    // The last bytes of the input choose further places, so that fuzzing steers them.
    const std::int64_t chosen = size >= 2 ? (data[size - 1] << 8 | data[size - 2]) : 0;
    for (std::int64_t at : {length / 2, length - 1, length / 3, chosen % (length + 1), length + 1, std::int64_t(0)})
    {
        if (at < 0 || !source->SetPosition(at))
            continue;
        const int read = source->Read(block.data(), 4096);
        // A seek lands where it was asked: no more frames follow than the length leaves.
        if (read > length - at)
            std::abort();
    }
    return 0;
}
