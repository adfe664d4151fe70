// Start-up time of the game on the demo data: starts the program beside this one
// ("quendral --startup-time", in its own folder, which is its installation
// folder) RUNS times (5 by default) and measures from each start to the line the program
// prints once its first frame has been presented. Prints every run and
//     startup runs=RUNS median_ms=M worst_ms=W main_median_ms=A
// (A: the same time as the program measured it from the start of main, so
// without loading the program and its libraries). Run with
// SDL_VIDEODRIVER=offscreen or on a display. The game runs on a save folder and settings of its
// own, made afresh in $XDG_CACHE_HOME/quendral-bench-startup, never on the player's.
#include "bench/BenchArgs.h"
#include "bench/BenchCache.h"
#include "bench/BenchInterruption.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The middle run, or the mean of the two middle runs of an even number.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_startup [runs]";
    MostArguments(argc, argv, 1, usage);
    const int runs = CountArgument(argc, argv, 1, 5, 1, 100000, usage);
    // A player's own folders would get the runs' logs, and a game being played holds its save
    // folder against a second copy: each run would fail. The first run starts as a new player's
    // first start does; the others find what it made.
    const std::filesystem::path own = BenchCacheFolder("quendral-bench-startup");
    std::error_code cleared;
    std::filesystem::remove_all(own, cleared);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
    {
        const std::filesystem::path folder = own / variable;
        std::filesystem::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    }
    // A warning box (no sound card on this machine, say) would wait for a click before the
    // first frame; the game logs its text instead.
    setenv("NO_MESSAGE_BOXES", "1", 0);
    // Started through the shell so that the program runs in its own folder; the shell's exec
    // replaces it, so the time includes one shell start (a millisecond or two).
    const std::string command = "cd '" + FolderOf(argv[0]) + "' && exec ./quendral --startup-time";
    std::vector<double> total, inMain;
    for (int run = 0; run < runs && !BenchInterrupted(); ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        FILE* program = popen(command.c_str(), "r");
        if (program == nullptr)
        {
            std::perror("startup: can't start the game");
            return 1;
        }
        char line[256];
        double mainMs = -1.0, ms = -1.0;
        while (std::fgets(line, sizeof line, program))
            if (std::sscanf(line, "startup: first frame presented %lf", &mainMs) == 1)
            {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        const int status = pclose(program);
        EndIfInterrupted(argv[0]);
        if (ms < 0)
        {
            std::fprintf(stderr, "startup: the game ended (status %d) without presenting a frame\n", status);
            return 1;
        }
        std::printf("run %d: %.1f ms (%.1f ms from main)\n", run + 1, ms, mainMs);
        total.push_back(ms);
        inMain.push_back(mainMs);
    }
    EndIfInterrupted(argv[0]);
    std::printf("startup runs=%d median_ms=%.1f worst_ms=%.1f main_median_ms=%.1f\n", runs, Median(total),
                *std::max_element(total.begin(), total.end()), Median(inMain));
    return 0;
}
