// The console printers, and the lines and show request kept until a console attaches.
#include "Brackwen/Core/ConsoleSink.h"

#include <deque>
#include <mutex>

namespace {

const size_t kKeptLines = 1000;

struct SConsoleState
{
    std::mutex mutex;
    IConsoleSink* console = nullptr;
    std::deque<std::string> keptLines;
    bool showAsked = false;
};

SConsoleState& State()
{
    static SConsoleState* state = new SConsoleState;  // outlives every static that may print at exit
    return *state;
}

} // namespace

void ConsolePrint(const std::string& text)
{
    SConsoleState& state = State();
    IConsoleSink* console;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        console = state.console;
        if (!console)
        {
            state.keptLines.push_back(text);
            if (state.keptLines.size() > kKeptLines)
                state.keptLines.pop_front();
            return;
        }
    }
    console->AddLine(text);
}

void ShowConsole()
{
    SConsoleState& state = State();
    IConsoleSink* console;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        console = state.console;
        if (!console)
        {
            state.showAsked = true;
            return;
        }
    }
    console->Show();
}

void AttachConsole(IConsoleSink* console)
{
    if (!console)
        return;
    SConsoleState& state = State();
    std::deque<std::string> lines;
    bool show;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.console = console;
        lines.swap(state.keptLines);
        show = state.showAsked;
        state.showAsked = false;
    }
    // Handed over outside the lock: the console may print while it takes them.
    for (const std::string& line : lines)
        console->AddLine(line);
    if (show)
        console->Show();
}

void DetachConsole(IConsoleSink* console)
{
    SConsoleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.console == console)
        state.console = nullptr;
}
