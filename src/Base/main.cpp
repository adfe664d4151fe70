// The program's entry point: makes the game application, starts it, runs the frame loop until
// the game quits, and tears it down.
//
// With "--startup-time" the game quits as soon as its first frame has been presented and prints
// how long that took from the start of main (the start-up benchmark, bench/startup, runs it so).
#include "src/Base/GameApp/GameApp.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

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

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--startup-time") == 0)
    {
        CStartupTimedGame application(start);
        if (application.Init())
            application.Run();
        return 0;
    }
    GameApp application;
    if (application.Init())
        application.Run();
    return 0;
}
