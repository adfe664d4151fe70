// The Lua host's watch over a call into Lua: how long the script runs, what of it is the program's
// own work, the stop, and the bound past which the game ends rather than wait for a script.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

struct lua_State;
struct lua_Debug;

// The bounds of a call of the program into Lua.
struct SScriptCallBounds
{
    // The script's own running (its code and the Lua library's functions it calls), after which
    // it is stopped with a Lua error at its line.
    std::chrono::milliseconds script{5000};
    // The whole call, the program's work the script asked for included (a loop of load_level),
    // after which it is stopped too.
    std::chrono::milliseconds whole{60000};
    // Once the game is asked to end: how long a running call may still hold it before the game
    // says which line held it and ends without it.
    std::chrono::milliseconds letGo{3000};
    // In play: how long a stopped call may still run (where no stop reaches: a finalizer, which
    // Lua runs with hooks off, or one long call of the Lua library) before the game ends the same way.
    std::chrono::milliseconds afterStop{30000};
};
constexpr std::chrono::milliseconds kScriptCallLimit = SScriptCallBounds().script;

// Installs the hook on the state's main thread; a thread made from a thread with the hook (every
// coroutine, and the threads that run a script's finalizers and message handlers) has it as well.
//
// The watch is the one owner of the running call: the innermost call of the program into Lua
// (CScriptCallClock), when it began, the program's work inside it and its stop. The program's
// work is every call that script code makes to a function of the program, whatever it is: a
// function of C that is not the Lua library's (nor one of the script library's own, see
// CountAsScriptsOwn) called from script code or from the Lua library. The hook runs at each call
// and return of a function and every 1000 instructions; a watcher thread makes every Lua thread run
// it at its next instruction once the call is due to end, and says where a call runs that no stop
// reaches. From its stop until the call is over, every instruction ends the call, so that a script
// that catches the error with pcall cannot go round again. Where the system has no thread for the
// watcher, the log says so, the hook alone ends the calls, and the next state tries again.
void WatchScriptCalls(lua_State* L);
// Before the state closes: the watcher thread lets it go. The bound on a call asked to end still
// holds for what runs meanwhile (the finalizers of the state's close).
void StopWatchingScriptCalls();

// Sets the bounds (a test shortens them) and returns the ones before.
SScriptCallBounds SetScriptCallBounds(const SScriptCallBounds& bounds);
// Sets the script's own limit only.
std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit);

// What the watcher does when a call holds the game past a bound: says the text, then ends the
// process with `status` (a signal that asked for the end ends it by that signal), saying that it
// did not wait for `what` (text that lives to the end). A test puts its own in place; the one
// before is returned.
using ScriptHoldEnd = void (*)(const std::string& text, int status, const char* what);
ScriptHoldEnd SetScriptHoldEnd(ScriptHoldEnd end);

// Asks that a call into Lua that is running now be ended as a signal ends it: the player closed
// the window. Any thread.
void StopScriptCallsForClosing();

// Whether the error being reported is a stop because the game is closing after one was reported
// already: later calls of the same running script end too, but one report says it.
bool RepeatsTheClosingStop(const std::string& message);

// A function of C that the program gives the scripts in the Lua library's place (its own load,
// setmetatable, xpcall...): its time is the script's own, not the program's work.
void CountAsScriptsOwn(int (*function)(lua_State*));
// Whether a function of C is the scripts' own: the Lua library's (told by the file its code lies
// in; where the library is built into the program, none is told apart) or one CountAsScriptsOwn
// named. Main thread only.
bool IsScriptsOwnFunction(int (*function)(lua_State*));

// The allocator of the scripts' state tells of each Lua thread's block as it is made and as it is
// freed (before it is), so that the watcher arms only threads that exist. Main thread.
void NoteLuaThread(void* block);
void ForgetLuaThread(void* block);

// While one lives, the program is making a call into Lua, whose time the hook counts. A call made
// inside it has its own time, which counts for the outer call as well, unless it is made inside
// the program's work (the scene's function that load_level calls). Main thread only; never in a
// frame that a Lua error unwinds.
class CScriptCallClock
{
public:
    CScriptCallClock();
    // The state's close, whose finalizers run after the game was asked to end: no stop for the end
    // ends them, but the end's bound holds from its start.
    enum EClosing { kClosing };
    explicit CScriptCallClock(EClosing);
    ~CScriptCallClock();
    CScriptCallClock(const CScriptCallClock&) = delete;
    CScriptCallClock& operator=(const CScriptCallClock&) = delete;

    // The hook's work at a count: raises the Lua error that ends the call.
    static void Tick(lua_State* L);
    // The hook's work at a call or a return of a function.
    static void OnCallOrReturn(lua_State* L, bool call, lua_Debug* activation);

private:
    using Clock = std::chrono::steady_clock;

    // Tells the watcher thread of the innermost call.
    static void Publish();
    // Notes for the watcher thread the line the call runs now.
    static void NoteWhereItRuns(lua_State* L, const CScriptCallClock& call, Clock::time_point now);
    // The script's own time so far, and the whole call's.
    Clock::duration Ran(Clock::time_point now) const;
    bool Ending() const;

    Clock::time_point m_start;
    std::string m_call;  // the program's call, as error reports name it
    bool m_startedWhileEnding;
    bool m_closing = false;
    // The program's work that script code asked for, open now: how many calls deep, since when.
    int m_workDepth = 0;
    Clock::time_point m_workSince;
    Clock::duration m_workDone{};
    CScriptCallClock* m_outer;
};
