// Reading a resource script of many blocks: the time from the file to the manager's descriptors.
//
// The script is written like a large game's: for each picture a Texture, a Sprite on it and an
// Animation on it, each block with a name of its own. Nothing is created; the engine is a stand-in
// that keeps its log lines, so the time is that of reading and looking names up.
#include "bench/BenchArgs.h"
#include "bench/BenchCache.h"
#include "bench/BenchInterruption.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/testing/RecordingORB.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_resource_script [blocks]";
    MostArguments(argc, argv, 1, usage);
    const int blocks = CountArgument(argc, argv, 1, 100000, 3, 10000000, usage);
    const std::filesystem::path script = BenchCacheFolder("quendral-bench-resource-script") / "main.res";
    {
        std::ofstream out(script);
        // Block b is the Texture, the Sprite or the Animation of picture b / 3, so that any count
        // of blocks is written, the last picture's blocks cut where the count ends.
        for (int b = 0; b < blocks; ++b)
        {
            const int i = b / 3;
            const std::string n = std::to_string(i);
            if (b % 3 == 0)
                out << "Texture tex" << n << "\n{\n  filename = \"data\\Texture\\Level" << i % 40 << "\\pic" << n
                    << ".png\"\n  resgroup = 2\n}\n";
            else if (b % 3 == 1)
                out << "Sprite spr" << n << "\n{\n  texture = tex" << n << "\n  rect = 0, 0, 64, 48\n  hotspot = 32, 24\n}\n";
            else
                out << "Animation anim" << n << "\n{\n  texture = tex" << n
                    << "\n  rect = 0, 0, 64, 48\n  frames = 8\n  fps = 12\n  mode = FORWARD, LOOP\n}\n";
        }
    }

    RecordingORB orb;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    orbResourceManager manager(script.string().c_str());
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EndIfInterrupted(argv[0]);
    const bool found = manager.FindRes(RES_SPRITE, "spr0") != nullptr;
    std::printf("blocks=%d bytes=%llu parse_ms=%.1f cpu_ms=%.1f messages=%zu found=%s\n", blocks,
                static_cast<unsigned long long>(std::filesystem::file_size(script)), ms, cpuMs,
                orb.logLines.size(), found ? "yes" : "no");
    return found && orb.logLines.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}
