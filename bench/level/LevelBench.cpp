// A level of the demo game played offscreen: the time to load it, and the main thread's CPU time
// of each frame afterwards while the level's textures load in the background.
//
// Usage (from build/bin, with SDL_VIDEODRIVER=offscreen where there is no display):
//   bench_level [level] [frames]        defaults: Kitchen 300
// Prints: level=L load_ms=W load_cpu_ms=C frames=N median_ms=M worst_ms=X over4ms=A over20ms=B
// Goals: a level frame under 4 ms of CPU, no frame above 20 ms.
#include "Brackwen/Core/ScriptHost.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "bench/BenchArgs.h"
#include "bench/BenchCache.h"
#include "bench/BenchInterruption.h"
#include "src/Base/GameApp/GameApp.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the main thread's CPU time from one frame to the next, the whole frame included.
class CBenchGame : public GameApp
{
public:
    // Unpaced: the frames are measured, not shown.
    explicit CBenchGame(int frames) : m_frames(frames) { m_framesPacedByDisplay = false; }

    bool Finished() const { return static_cast<int>(frameMs.size()) >= m_frames; }

    bool Update(float dt) override
    {
        const double now = ThreadCpuMs();
        if (m_last > 0.0)
            frameMs.push_back(now - m_last);
        m_last = now;
        if (Finished())
            PerformExit();
        return GameApp::Update(dt);
    }

    std::vector<double> frameMs;

private:
    int m_frames;
    double m_last = 0.0;
};

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const std::string level = argc > 1 ? argv[1] : "Kitchen";
    const char* usage = "bench_level [level] [frames]";
    MostArguments(argc, argv, 2, usage);
    const int frames = CountArgument(argc, argv, 2, 300, 1, 1000000, usage);
    // The bench player's profile stays out of the user's own save folder.
    const std::filesystem::path scratch = BenchCacheFolder("quendral-bench-level");
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_STATE_HOME", scratch.c_str(), 1);

    CBenchGame game(frames);
    if (!game.Init())
    {
        // A signal stops the start-up's scripts, which fails the start.
        EndIfInterrupted(argv[0]);
        return 1;
    }
    CScriptHost* host = GetScriptHost();
    host->DoString("GM:DeletePlayer('Bench') GM:AddPlayer('Bench') GM:SetCurrPlayer('Bench')");
    // In the game a level is never what a process draws first: its start-up screens come before.
    // A software renderer spends 5-20 ms in each of the first two frames a process shows, on
    // storage it makes once and fills for the first time, so two frames are drawn here, before
    // the level, as the game draws its own, and the level's frames are measured as the game has
    // them.
    for (int i = 0; i < 2; ++i)
        GetEngine()->RenderFunc();

    // Only a scene of the game's list is measured: any other name would time an empty frame.
    // The name is handed over as a value, never as script text.
    lua_State* state = host->GetState();
    lua_pushstring(state, level.c_str());
    lua_setglobal(state, "BenchLevelName");
    host->DoString("BenchLevelIndex, BenchLevelNames = nil, {} for i, l in ipairs(Progress.LEVELS) do "
                   "BenchLevelNames[i] = l.name if l.name == BenchLevelName then BenchLevelIndex = i end end "
                   "BenchLevelNames = table.concat(BenchLevelNames, ', ')");
    lua_getglobal(state, "BenchLevelIndex");
    const bool known = lua_isnumber(state, -1);
    lua_getglobal(state, "BenchLevelNames");
    const std::string names = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
    lua_pop(state, 2);
    EndIfInterrupted(argv[0]);  // the look-up stopped, not a name the game lacks
    if (!known)
        return UsageError(argv[0], "the game has no scene named \"" + level + "\"; its scenes are " + names, usage);
    const double wall = WallMs(), cpu = ThreadCpuMs();
    host->DoString("Progress.Set('Unlocked', BenchLevelIndex) Progress.StartLevel(BenchLevelIndex)");
    const double loadMs = WallMs() - wall, loadCpuMs = ThreadCpuMs() - cpu;
    game.Run();
    EndIfInterrupted(argv[0], game.Finished());

    std::vector<double> sorted = game.frameMs;
    if (sorted.empty())
        return 1;
    std::sort(sorted.begin(), sorted.end());
    const auto over = [&](double limit) { return std::count_if(sorted.begin(), sorted.end(), [&](double ms) { return ms > limit; }); };
    std::printf("level=%s load_ms=%.1f load_cpu_ms=%.1f frames=%zu median_ms=%.2f worst_ms=%.2f over4ms=%ld over20ms=%ld\n",
                level.c_str(), loadMs, loadCpuMs, sorted.size(), sorted[sorted.size() / 2], sorted.back(),
                static_cast<long>(over(4.0)), static_cast<long>(over(20.0)));
    return 0;
}
