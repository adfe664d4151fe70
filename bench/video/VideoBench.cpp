// Plays N clips at once through the video entity, then seeks about a 30 s clip, on the OpenGL
// device at 60 frames a second, and prints per clip the frames shown, dropped and late, and the
// main thread's frame times (wall clock and its own processor time) and its time spent waiting
// for frames.
//
// Usage: bench_video [clips] [height] [seconds] [grain]
//     clips    clips played at once (3)
//     height   1080 or 720 (1080)
//     seconds  length of the clips (6)
//     grain    noise levels on every pixel, as camera footage has (8)
// The movies are encoded on the first run into $XDG_CACHE_HOME/quendral-bench-video (or
// ~/.cache/quendral-bench-video) and reused. Run with SDL_VIDEODRIVER=offscreen where there is no display.
#include "Brackwen/Engine/VideoEntity/VideoEntity.h"
#include "bench/BenchArgs.h"
#include "bench/BenchCache.h"
#include "bench/BenchInterruption.h"
#include "bench/sprites/BenchEngine.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "engine/ORB_Impl.h"
#include "platform/video/VideoManager.h"
#include "platform/video/testing/TestMovies.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Brackwen::CVideoEntity;

// Converts a steady-clock span to fractional milliseconds, so sub-millisecond seek calls still
// show in the printed figures.
double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Returns the path of a cached clip, encoding it only when absent, or an empty string when
// encoding fails. The name holds the height, the whole seconds and the grain: 720, 6.0 and 8 give
// "clip-720p-6s-grain8.ogv". Any height but 720 is encoded at 1920 x 1080.
std::string MakeMovie(int height, double seconds, int grain)
{
    const std::filesystem::path folder = BenchCacheFolder("quendral-bench-video");
    const std::string path = (folder / ("clip-" + std::to_string(height) + "p-" + std::to_string(static_cast<int>(seconds)) +
                                        "s-grain" + std::to_string(grain) + ".ogv"))
                                 .string();
    if (std::filesystem::exists(path))
        return path;
    platform::video::testing::MovieParams params;
    params.width = height == 720 ? 1280 : 1920;
    params.height = height == 720 ? 720 : 1080;
    // Twenty-five moving frames for each second asked for: 6 s gives 150.
    params.movingFrames = static_cast<int>(seconds * 25);
    params.grain = grain;
    params.quality = 48;
    params.keyframeEvery = 64;
    params.fastEncoding = true;
    std::printf("encoding %s ...\n", path.c_str());
    std::fflush(stdout);
    // Encoding goes to a ".part" file that is renamed only on success, so a run cut off mid-encode
    // leaves nothing that the exists() check above would take for a finished movie.
    const std::string partial = path + ".part";
    if (!platform::video::testing::WriteMovie(partial, params))
        return "";
    std::filesystem::rename(partial, path);
    return path;
}

// The phases run in order: Playing until StartSeeking switches to Seeking, and Seeking until Frame
// sets Done and returns true.
enum class EPhase
{
    Playing,
    Seeking,
    Done,
};

// Shared by main and the two frame-loop callbacks. Frame writes the frame's start times and Render
// reads them to close the frame's timings.
struct SBench
{
    ORB_Impl* orb = nullptr;
    CEntityManager* manager = nullptr;
    std::vector<CVideoEntity*> clips;
    CVideoEntity* seekClip = nullptr;
    EPhase phase = EPhase::Playing;
    Clock::time_point frameStart;
    double frameStartCpu = 0.0;
    Clock::time_point phaseStart;
    double playSeconds = 0.0;
    std::vector<double> frameMs;
    // The main thread's processor time of each frame: what the frame costs it, whatever else the
    // machine runs meanwhile.
    std::vector<double> cpuMs;
    // Of each frame: the entity update (the clips take their frames into the textures' memory);
    // the rest is drawing, where the device uploads the textures.
    std::vector<double> updateMs;
    // Seeking: the frame in which the last seek was asked for, and what came of the seeks.
    int seekFrame = -1;
    // Shown count of the seek clip when the pending seek was asked for; a later rise means a frame
    // after the seek has been shown.
    std::int64_t shownBeforeSeek = 0;
    int frame = 0;
    std::vector<double> seekFrameMs;
    std::vector<int> seekLatencyFrames;
    // Fixed seed, so each run seeks to the same sequence of targets.
    std::mt19937 random{3};
} g_bench;

void StartSeeking();

// Stamps the frame's wall-clock and thread processor start, which Render subtracts. It then steps
// the phase, and in most frames runs the entity update and times it. The frame that switches to
// seeking skips the update.
bool Frame()
{
    SBench& bench = g_bench;
    bench.frameStart = Clock::now();
    bench.frameStartCpu = ThreadCpuMilliseconds();
    ++bench.frame;
    const double inPhase = std::chrono::duration<double>(bench.frameStart - bench.phaseStart).count();
    if (bench.phase == EPhase::Playing) {
        const bool allDone = std::all_of(bench.clips.begin(), bench.clips.end(),
                                         [](CVideoEntity* clip) { return !clip->IsPlaying(); });
        // The playing phase also ends 5 s past the clips' length, should some clip never stop.
        if (allDone || inPhase > bench.playSeconds + 5.0) {
            StartSeeking();
            return false;
        }
    } else if (bench.phase == EPhase::Seeking) {
        const platform::video::ClipStatistics statistics = bench.seekClip->GetStatistics();
        // Latency in frames from the request to the first frame showing a larger count: a seek
        // asked in frame 120 whose frame shows in frame 123 counts 3.
        if (bench.seekFrame >= 0 && statistics.shown > bench.shownBeforeSeek) {
            bench.seekLatencyFrames.push_back(bench.frame - bench.seekFrame);
            bench.seekFrame = -1;
        }
        // A new seek starts only with none pending and on every 60th frame (one a second at 60
        // fps). After 12 measured seeks the phase ends, with this frame neither updated nor timed.
        if (bench.seekFrame < 0 && bench.frame % 60 == 0) {
            if (bench.seekLatencyFrames.size() >= 12) {
                bench.phase = EPhase::Done;
                return true;
            }
            bench.shownBeforeSeek = statistics.shown;
            bench.seekFrame = bench.frame;
            const auto before = Clock::now();
            // Targets are uniform over 0 to 29 s of the 30 s seek clip. Only the Seek call itself
            // is timed here; the wait for its frame is the latency above.
            bench.seekClip->Seek(std::uniform_real_distribution<float>(0.0f, 29.0f)(bench.random));
            bench.seekFrameMs.push_back(Milliseconds(Clock::now() - before));
        }
    }
    const Clock::time_point updateStart = Clock::now();
    bench.manager->Update(bench.orb->Timer_GetDelta());
    bench.updateMs.push_back(Milliseconds(Clock::now() - updateStart));
    return false;
}

// Frame times are taken after EndScene, so they cover the update and the drawing. None are kept
// once Done or before the first Frame call.
bool Render()
{
    SBench& bench = g_bench;
    if (!bench.orb->Gfx_BeginScene())
        return false;
    bench.orb->Gfx_Clear(0xFF000000);
    bench.manager->Render();
    bench.orb->Gfx_EndScene();
    // The engine may render before its first frame callback.
    if (bench.phase != EPhase::Done && bench.frameStart != Clock::time_point()) {
        bench.frameMs.push_back(Milliseconds(Clock::now() - bench.frameStart));
        bench.cpuMs.push_back(ThreadCpuMilliseconds() - bench.frameStartCpu);
    }
    return false;
}

void PrintClips(const char* title, const std::vector<CVideoEntity*>& clips)
{
    std::printf("%s\n", title);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const platform::video::ClipStatistics statistics = clips[i]->GetStatistics();
        std::printf("  clip %zu: shown=%lld dropped=%lld late=%lld waited=%.1f ms\n", i + 1,
                    static_cast<long long>(statistics.shown), static_cast<long long>(statistics.dropped),
                    static_cast<long long>(statistics.late), statistics.waitedSeconds * 1000.0);
    }
}

// Sorts the times and prints their median, 99th percentile and worst.
void PrintSpread(const char* what, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("  %s: median=%.2f ms p99=%.2f ms worst=%.2f ms\n", what, ms[ms.size() / 2], ms[ms.size() * 99 / 100],
                ms.back());
    ms.clear();
}

// Sorts a copy for the spread, prints the frame count, then the update and processor-time spreads
// of the same phase. All three vectors are left empty.
void PrintFrames(const char* title)
{
    std::vector<double>& ms = g_bench.frameMs;
    if (ms.empty())
        return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s: frames=%zu main-thread frame: median=%.2f ms p99=%.2f ms worst=%.2f ms\n", title, ms.size(),
                sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back());
    ms.clear();
    PrintSpread("of which the entity update", g_bench.updateMs);
    PrintSpread("main-thread processor time a frame", g_bench.cpuMs);
}

// Clip statistics are printed while the clips still exist, before Destroy, and the frame figures
// of the playing phase before the seeking phase adds its own. The phase clock restarts for
// seeking.
void StartSeeking()
{
    SBench& bench = g_bench;
    PrintClips("playing at once:", bench.clips);
    PrintFrames("playing at once");
    for (CVideoEntity* clip : bench.clips)
        clip->Destroy();
    bench.phase = EPhase::Seeking;
    bench.phaseStart = Clock::now();
    bench.seekClip->PlayVideo();
}

} // namespace

// Parses and checks the arguments, makes or reuses both movies, runs the engine's frame loop
// through both phases and prints the seeking results. Failing arguments give a usage error and
// failing encoding or set-up give status 1.
int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_video [clips 1..16] [height 720|1080] [seconds 1..120] [grain 0..64]";
    MostArguments(argc, argv, 4, usage);
    const int count = CountArgument(argc, argv, 1, 3, 1, 16, usage);
    long givenHeight = 1080;
    // Height must be a whole number and exactly 720 or 1080.
    if (argc > 2 && (!WholeNumber(argv[2], givenHeight) || (givenHeight != 720 && givenHeight != 1080)))
        return UsageError(argv[0], "\"" + std::string(argv[2]) + "\" is no height it plays: 720 or 1080", usage);
    const int height = static_cast<int>(givenHeight);
    char* secondsEnd = nullptr;
    // Without a third argument secondsEnd stays null and 6 s is used. With one, trailing text such
    // as "6s" is refused as well as values outside 1 to 120.
    const double seconds = argc > 3 ? std::strtod(argv[3], &secondsEnd) : 6.0;
    if (!(seconds >= 1.0 && seconds <= 120.0) || (secondsEnd && *secondsEnd != '\0'))
        return UsageError(argv[0], "\"" + std::string(argv[3]) + "\" is no number of seconds from 1 to 120", usage);
    const int grain = CountArgument(argc, argv, 4, 8, 0, 64, usage);
    const std::string clipFile = MakeMovie(height, seconds, grain);
    // The seek clip is always 720p and 30 s long with the asked-for grain, matching the 0 to 29 s
    // range of the seek targets.
    const std::string seekFile = MakeMovie(720, 30.0, grain);
    EndIfInterrupted(argv[0]);
    if (clipFile.empty() || seekFile.empty()) {
        std::fprintf(stderr, "bench_video: the movies cannot be written\n");
        return 1;
    }

    // Windowed 1024 x 768 without sound, capped at 60 frames a second, with Frame and Render as
    // the loop's callbacks.
    auto* orb = static_cast<ORB_Impl*>(orbCreate());
    orb->System_SetStateBool(ORB_USESOUND, false);
    orb->System_SetStateBool(ORB_WINDOWED, true);
    orb->System_SetStateBool(ORB_HIDEMOUSE, false);
    orb->System_SetStateBool(ORB_DONTSUSPEND, true);
    orb->System_SetStateInt(ORB_SCREENWIDTH, 1024);
    orb->System_SetStateInt(ORB_SCREENHEIGHT, 768);
    orb->System_SetStateInt(ORB_FPS, 60);
    orb->System_SetStateFunc(ORB_FRAMEFUNC, Frame);
    orb->System_SetStateFunc(ORB_RENDERFUNC, Render);
    if (!orb->System_Initiate()) {
        std::fprintf(stderr, "bench_video: %s\n", orb->System_GetErrorMessage());
        orb->Release();
        return 1;
    }
    {
        ZemtaFramework::CEngine engine;
        CEntityManager manager;
        // Entities join the render list of the current manager.
        SetCurrentEntityManager(&manager);
        g_bench.orb = orb;
        g_bench.manager = &manager;
        g_bench.playSeconds = seconds;
        for (int i = 0; i < count; ++i) {
            // Every clip sits at the window's centre at half scale, so they overlap and each is
            // drawn every frame.
            auto* clip = new CVideoEntity(clipFile, "", false, false);
            manager.AddEntity(clip);
            clip->SetXY(512.0f, 384.0f);
            clip->SetScale(0.5f);
            g_bench.clips.push_back(clip);
        }
        g_bench.seekClip = new CVideoEntity(seekFile, "", false, false);
        manager.AddEntity(g_bench.seekClip);
        g_bench.seekClip->SetXY(512.0f, 384.0f);
        g_bench.seekClip->SetScale(0.5f);
        // Looping keeps the seek clip playing after a seek near its end, so later seeks still find
        // it running.
        g_bench.seekClip->SetLoop(true);
        for (CVideoEntity* clip : g_bench.clips)
            clip->PlayVideo();
        // The playing phase's time limit counts from here, just before the loop starts.
        g_bench.phaseStart = Clock::now();
        std::printf("%d clips of %dp, %.0f s, on %d decoding workers\n", count, height, seconds,
                    ZemtaFramework::GetVideoManager().GetWorkerCount());
        orb->System_Start();
        EndIfInterrupted(argv[0], g_bench.phase == EPhase::Done);

        PrintFrames("seeking");
        PrintClips("seeking in a 30 s 720p clip:", {g_bench.seekClip});
        // The worst Seek call time and the worst latency in frames over all the seeks made.
        double worstSeekCall = 0.0;
        for (double ms : g_bench.seekFrameMs)
            worstSeekCall = std::max(worstSeekCall, ms);
        int worstLatency = 0;
        for (int frames : g_bench.seekLatencyFrames)
            worstLatency = std::max(worstLatency, frames);
        std::printf("seeks=%zu: the call took at most %.3f ms; the target frame showed within %d frames\n",
                    g_bench.seekFrameMs.size(), worstSeekCall, worstLatency);
        // No current manager is left pointing at this block's manager once it is destroyed.
        SetCurrentEntityManager(nullptr);
    }
    orb->System_Shutdown();
    orb->Release();
    return 0;
}
