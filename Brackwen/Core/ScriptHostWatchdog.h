// The Lua host's watch over a call into Lua that runs too long, or while the program is asked to end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;

// The longest a call of the program into Lua may run before it is ended with a Lua error at the
// script's line.
constexpr std::chrono::milliseconds kScriptCallLimit{5000};

// Installs the hook on the state's main thread; a thread made from a thread with the hook (a
// coroutine) has it as well. A call's time is its time on the clock since it began, less the
// program's own work inside it (CProgramWork): a script that loops, or that loops over calls of
// the Lua library or of the program, is ended once that time passes the limit, and at once once
// the program has been asked to end (a signal, or the window's close) since the outermost call
// began. The hook runs every 1000 instructions of script code; a watcher thread also sets it to run
// at the next instruction once a call is due to end, and says on standard error and in the log
// when a call has not returned long past its limit (stuck in one call of the Lua library, such as
// a string.find that cannot end, which nothing can stop before it returns). From the stop until
// the call is over the hook ends the call at every instruction, so that a script that catches the
// error with pcall cannot go round again. A script's finalizers and message handlers, which Lua
// runs with hooks off, run in a thread of their own where the hook works (ScriptFreshThreads.h).
// Where the system has no thread for the watcher, the log says so, the hook alone ends the calls,
// and the next state tries again.
void WatchScriptCalls(lua_State* L);
// Before the state closes: the watcher thread lets it go.
void StopWatchingScriptCalls();

// Sets the limit (a test shortens it) and returns the one before.
std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit);

// Asks that a call into Lua that is running now be ended as a signal ends it: the player closed
// the window. Any thread.
void StopScriptCallsForClosing();

// Whether the error being reported is a stop because the game is closing after one was reported
// already: later calls of the same running script end too, but one report says it.
bool RepeatsTheClosingStop(const std::string& message);

// While one lives, the program is making a call into Lua, whose time the hook counts. A call made
// inside it has its own time, which counts for the outer call as well (a script that calls a
// button's action in a loop), unless it is made inside the program's work (the scene's function
// that load_level calls). Main thread only.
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
    friend class CProgramWork;
    using Clock = std::chrono::steady_clock;

    // Tells the watcher thread of the innermost call (none: no call, or the program's work).
    static void Publish();
    // The call's time so far.
    Clock::duration Ran(Clock::time_point now) const;
    bool Ending() const;

    Clock::time_point m_start;
    std::string m_call;            // the program's call, as error reports name it
    bool m_startedWhileEnding;
    std::size_t m_workDepth;         // the scopes of the program's work the call began inside
    Clock::duration m_workBefore;  // the work inside those done before the call began
    CScriptCallClock* m_outer;
};

// While one lives, the program does work of its own inside a call into Lua (decoding a level's
// pictures, building it), which is not the calling script's time. A call into Lua made inside it
// has its own time, which counts for no call outside the work. Any thread: on another than the
// scripts', it does nothing.
class CProgramWork
{
public:
    CProgramWork();
    ~CProgramWork();
    CProgramWork(const CProgramWork&) = delete;
    CProgramWork& operator=(const CProgramWork&) = delete;

private:
    bool m_counts;
};
