// Measures what opening a sound file and seeking in it cost the caller (the game's thread): the
// open, then seeks forward and back through the sound, each with the first block a stream decodes
// after it.
//   bench_audio_seek FILE...
// A name that is no file is a usage error, found before anything is measured.
#include "bench/BenchArgs.h"
#include "bench/BenchInterruption.h"
#include "platform/audio/SampleSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace platform::audio;

namespace {

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_audio_seek FILE...";
    if (argc < 2)
        return UsageError(argv[0], "no sound file is named", usage);
    for (int arg = 1; arg < argc; ++arg)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(argv[arg], error))
            return UsageError(argv[0], "\"" + std::string(argv[arg]) + "\" is no file", usage);
    }
    for (int arg = 1; arg < argc; ++arg)
    {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        std::unique_ptr<SampleSource> source = OpenSampleSource(argv[arg], &error);
        const double open = Milliseconds(std::chrono::steady_clock::now() - start);
        if (!source)
        {
            std::fprintf(stderr, "%s: %s\n", argv[arg], error.c_str());
            return 1;
        }
        const std::int64_t length = source->GetLength();
        std::vector<float> block(2 * 4096);
        double total = 0.0, worst = 0.0;
        int seeks = 0;
        for (double at : {0.9, 0.1, 0.5, 0.95, 0.3, 0.7, 0.05, 0.6})
        {
            const auto from = std::chrono::steady_clock::now();
            const bool sought = source->SetPosition(std::int64_t(at * double(length)));
            const int read = source->Read(block.data(), 4096);
            const double took = Milliseconds(std::chrono::steady_clock::now() - from);
            if (!sought || read <= 0)
            {
                std::fprintf(stderr, "%s: the seek to %.0f%% failed\n", argv[arg], 100.0 * at);
                return 1;
            }
            total += took;
            worst = std::max(worst, took);
            ++seeks;
        }
        EndIfInterrupted(argv[0]);
        std::printf("%s: %.1f s at %d Hz; open %.1f ms; seek and first block %.2f ms on average, %.2f ms at most\n",
                    argv[arg], double(length) / source->GetSampleRate(), source->GetSampleRate(), open,
                    total / seeks, worst);
    }
    return 0;
}
