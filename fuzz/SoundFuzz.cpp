// Sound files: opened, read to the end (within a bound) and rewound.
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
    if (channels < 1 || channels > 2 || source->GetLength() < 0)
        std::abort();
    std::vector<float> block(2 * 4096);
    std::int64_t frames = 0;
    for (int read; frames < (1 << 22) && (read = source->Read(block.data(), 4096)) > 0;)
        frames += read;
    if (source->SetPosition(0))
        source->Read(block.data(), 4096);
    return 0;
}
