// The Lua host's watch over a call into Lua that runs too long, or while the program is asked to end.
#pragma once

#include <chrono>

struct lua_State;

// The longest a call of the program into Lua may run script code before it is ended with a Lua
// error at the script's line.
constexpr std::chrono::milliseconds kScriptCallLimit{5000};

// Installs the hook on the state's main thread; a thread made from a thread with the hook (a
// coroutine) has it as well. Every 1000 instructions of script code the hook reads the clock and
// adds the time since it last ran to the running call, but at most 10 ms: a longer gap was spent
// in the program's own work that the script asked for (a level built, pictures decoded), which is
// not cut. It ends the call with a Lua error at the running line once that sum passes the limit,
// and at once when the program has been asked to end by a signal since the outermost call began;
// from then on until the call is over it does so at every instruction, so that a script that
// catches the error with pcall cannot go round again. A script that removes the hook
// (debug.sethook) is no longer watched.
void WatchScriptCalls(lua_State* L);

// Sets the limit (a test shortens it) and returns the one before.
std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit);

// While one lives, the program is making a call into Lua, whose time the hook counts. A call
// made inside it (the scene's function that load_level calls) has its own time, which is not
// the outer call's. Main thread only.
class CScriptCallClock
{
public:
    CScriptCallClock();
    ~CScriptCallClock();
    CScriptCallClock(const CScriptCallClock&) = delete;
    CScriptCallClock& operator=(const CScriptCallClock&) = delete;

    // The hook's work; raises the Lua error that ends the call.
    static void Tick(lua_State* L);

private:
    using Clock = std::chrono::steady_clock;

    Clock::duration m_ran{};
    Clock::time_point m_lastTick;
    bool m_startedWhileEnding;
    CScriptCallClock* m_outer;
};
