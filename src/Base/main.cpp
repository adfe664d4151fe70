// The program's entry point: reads the command line, finds the game's data, makes the game
// application, starts it, runs the frame loop until the game quits, and tears it down. The exit
// status is 0 only when the game started; 2 for a wrong command line, 1 for any other failed start.
//
// With "--startup-time" the game quits as soon as its first frame has been presented and prints
// how long that took from the start of main (the start-up benchmark, bench/startup, runs it so).
#include "src/Base/GameApp/GameApp.h"
#include "src/Base/StartUp/StartUp.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "platform/files/Files.h"
#include "platform/startup/DriverPreload.h"
#include "platform/startup/HeapFill.h"
#include "platform/system/TerminationSignals.h"
#include "platform/window/Desktop.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// About what the main thread's heap grows to until the first screen is shown (the demo's: 29 MB).
constexpr std::size_t kStartUpHeap = 28u << 20;

// The game, timed to its first presented frame. A frame is presented at the end of the render
// callback that draws it, so the first update after a render is the earliest point that sees it
// on screen.
class CStartupTimedGame : public GameApp
{
public:
    // Unpaced: the first frame is presented without waiting for the display.
    explicit CStartupTimedGame(Clock::time_point start) : m_start(start) { m_framesPacedByDisplay = false; }

    bool Render() override
    {
        m_rendered = true;
        return GameApp::Render();
    }

    bool Update(float dt) override
    {
        if (m_rendered && !GetQuitFlag())
        {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
            std::printf("startup: first frame presented %.1f ms after main started\n", ms);
            std::fflush(stdout);
            // Straight out: a timing run leaves the players' files and settings as they were.
            SetQuitFlag(true);
            return true;
        }
        return GameApp::Update(dt);
    }

private:
    Clock::time_point m_start;
    bool m_rendered = false;
};

// Init has said why when it fails.
int Play(GameApp& application)
{
    if (!application.Init())
        return 1;
    application.Run();
    return 0;
}

// The program's end, in this order, once the game is gone (its exit save was written as its window
// closed, or as a signal asked it to end): the scripts close, running the finalizers they left;
// the log is written out; a program asked to end by a signal ends by it, else main returns and the
// exit handlers run. Each step after the game runs under a deadline that says what it cut.
int EndProgram(int status)
{
    platform::EndWithin(platform::kLastStepsSeconds, "the scripts to close", status);
    CloseLua();
    platform::EndWithin(platform::kLastStepsSeconds, "the program's exit handlers", status);
    GetGameLog()->FlushPending();
    platform::EndByTheSignal();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    const std::string program = argc > 0 ? argv[0] : "quendral";
    const SCommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (line.command)
    {
    case EStartCommand::Help:
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    case EStartCommand::Invalid:
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(), UsageText(program).c_str());
        return 2;
    case EStartCommand::Play:
    case EStartCommand::TimeStartUp:
        break;
    }
    platform::EndOnTerminationSignals();
    // Everything up to the window's opening overlaps with the loading of its driver.
    const platform::DriverPreload driver;
    // The heap the start-up takes, filled in beside the window's start: after the driver's
    // loading, which it would slow down.
    const platform::HeapReserve heap(kStartUpHeap, &platform::DriverPreload::WaitForLoading);

    std::string problem;
    if (!EnterInstallationFolder(platform::ExecutableFolder(), problem))
    {
        ReportFailedStart("Quendral cannot start", problem);
        return 1;
    }
    // Before anything is made for the player (the save folder, its log): a start where nobody
    // would see the game ends here.
    const std::string noWindow = platform::WhyNoWindowOpens();
    if (!noWindow.empty())
    {
        ReportFailedStart("Quendral cannot start", "It cannot open a window: " + noWindow + ".");
        return 1;
    }
    int status = 0;
    if (line.command == EStartCommand::TimeStartUp)
    {
        CStartupTimedGame application(start);
        status = Play(application);
    }
    else
    {
        GameApp application;
        status = Play(application);
    }
    return EndProgram(status);
}
