// The benchmarks started as a user starts them, with arguments they do not take: each ends with
// status 2, says what it refused and shows its usage, and prints no figure. Cut short by a signal,
// they say so, print no figure and end by it.
#include "platform/testing/ChildProcess.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SRun
{
    int status = -1;  // the waitpid status, -1 when it did not end in time
    std::string out, err;
};

// Runs the benchmark; `meanwhile` is given the running child.
SRun RunBench(const std::string& program, const std::vector<std::string>& arguments,
              const std::function<void(pid_t)>& meanwhile = nullptr)
{
    const fs::path out = fs::absolute(program + ".out"), err = fs::absolute(program + ".err");
    // From the folder of the programs, as the README starts them: the level benchmark reads the
    // game's data from there.
    const pid_t child = platform::testenv::StartWritingTo(std::string(BENCH_BIN) + "/" + program, arguments, BENCH_BIN,
                                                          out.string(), err.string(), environ);
    SRun run;
    if (child > 0)
    {
        if (meanwhile)
            meanwhile(child);
        run.status = platform::testenv::WaitForChild(child, 120s);
    }
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

// Whether the process has a handler of its own for the signal (so no longer dies of it at once).
bool Catches(pid_t process, int signal)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

struct SRefusal
{
    const char* program;
    std::vector<std::string> arguments;
    std::string said;  // a part of what it says on standard error
};

TEST(BenchArgs, EveryBenchmarkRefusesWhatItDoesNotTakeWithItsUsage)
{
    const std::string empty = fs::absolute("no-pictures").string();
    fs::create_directories(empty);
    std::ofstream(empty + "/notes.txt") << "no picture here\n";
    // Files named as pictures, one in a subfolder, that are text.
    const std::string notPictures = fs::absolute("not-pictures").string();
    fs::create_directories(notPictures + "/sub");
    std::ofstream(notPictures + "/b.png") << "no picture here\n";
    std::ofstream(notPictures + "/sub/c.jpg") << "nor here\n";
    const SRefusal refusals[] = {
        {"bench_audio_mixer", {"abc"}, "\"abc\" is more than it takes"},
        {"bench_audio_seek", {}, "no sound file is named"},
        {"bench_level", {"Kitchen", "10", "more"}, "\"more\" is more than it takes"},
        {"bench_level", {"Cellar"}, "no scene named \"Cellar\"; its scenes are Kitchen, Workshop"},
        {"bench_level", {"kitchen"}, "no scene named \"kitchen\"; its scenes are Kitchen, Workshop"},
        {"bench_level", {"Kitchen", "0"}, "\"0\" is no whole number from 1 to 1000000"},
        {"bench_particles", {"4", "10", "more"}, "\"more\" is more than it takes"},
        {"bench_particles", {"abc"}, "\"abc\" is no whole number from 1 to 100000"},
        {"bench_resource_script", {"10", "more"}, "\"more\" is more than it takes"},
        {"bench_resource_script", {"2"}, "\"2\" is no whole number from 3 to 10000000"},
        {"bench_resources", {"abc"}, "\"abc\" is no folder"},
        {"bench_resources", {empty}, "\"" + empty + "\" holds no picture"},
        {"bench_resources", {empty, "3", "more"}, "\"more\" is more than it takes"},
        {"bench_resources", {notPictures}, "\"" + notPictures + "\" holds no picture"},
        {"bench_audio_seek", {"no-such.ogg"}, "\"no-such.ogg\" is no file"},
        {"bench_startup", {"3", "more"}, "\"more\" is more than it takes"},
        {"bench_video", {"1", "900"}, "\"900\" is no height it plays: 720 or 1080"},
        {"bench_video", {"1", "720", "0.5"}, "\"0.5\" is no number of seconds from 1 to 120"},
        {"bench_video", {"1", "720", "6", "8", "more"}, "\"more\" is more than it takes"},
        {"sprites", {"10", "10", "more"}, "\"more\" is more than it takes"},
        {"sprites", {"level", "10", "more"}, "\"more\" is more than it takes"},
    };
    for (const SRefusal& refusal : refusals) {
        SCOPED_TRACE(std::string(refusal.program) + " " + testing::PrintToString(refusal.arguments));
        const SRun run = RunBench(refusal.program, refusal.arguments);
        ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.err;
        EXPECT_THAT(run.err, testing::HasSubstr(refusal.said));
        EXPECT_THAT(run.err, testing::HasSubstr("usage: " + std::string(refusal.program)));
        EXPECT_EQ(run.out, "") << "a figure printed from arguments it refused";
    }
}

// Signalled while it measures (the frame loops, the game's, a loop of its own), a benchmark ends by
// the signal, says so, and prints nothing on standard output: no figure of a run it did not finish.
TEST(BenchArgs, ABenchmarkCutByASignalSaysSoPrintsNoFigureAndEndsByIt)
{
    const struct
    {
        const char* program;
        std::vector<std::string> arguments;
        int signal;
        const char* name;
    } cases[] = {
        {"sprites", {"100", "1000000"}, SIGTERM, "SIGTERM"},
        {"sprites", {"level", "1000000"}, SIGINT, "SIGINT"},
        {"bench_level", {"Kitchen", "1000000"}, SIGTERM, "SIGTERM"},
        {"bench_particles", {"16", "1000000"}, SIGTERM, "SIGTERM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + testing::PrintToString(c.arguments) + " " + c.name);
        const SRun run = RunBench(c.program, c.arguments, [&](pid_t child) {
            for (int wait = 0; wait < 300 && !Catches(child, c.signal); ++wait)
                std::this_thread::sleep_for(100ms);
            // Into its measuring, most likely; a signal before it is cut the same way.
            std::this_thread::sleep_for(1s);
            kill(child, c.signal);
        });
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "status " << run.status << "\n" << run.err;
        EXPECT_EQ(WTERMSIG(run.status), c.signal);
        EXPECT_THAT(run.err, testing::HasSubstr(std::string(c.program) + ": interrupted by " + c.name));
        EXPECT_EQ(run.out, "") << "a figure of the run it did not finish";
    }
}

} // namespace
