// The one Lua interpreter of the process: script files and texts, calls of
// global functions by name, and the report of every script error.
#pragma once

#include <functional>
#include <string>

struct lua_State;

// What the checks at this edge are for. Scripts are the game's own code: they keep the standard
// libraries, io and os among them. The checks keep a damaged or precompiled file and a script's
// mistakes from crashing the game or losing a player's files: chunks load as text only (a binary
// chunk is code the virtual machine does not check), a script file is read as a regular file of
// bounded size, and a script gets a short list in place of what would let it reach past the
// binding library's checks: load, loadstring, loadfile, dofile and getmetatable written here
// (setmetatable, xpcall and debug.traceback too, for the watch: ScriptFreshThreads.h), a
// debug table with traceback and a getinfo that never hands out a function, require of Lua modules without package.loadlib. They are no
// sandbox for hostile code, which has io and os.
//
// Every operation first runs the deferred-call queue, so that the binding
// functions and calls queued since the last use of Lua run before it. A
// script error never reaches the caller: it goes to the console (which is
// shown) and, as an error entry, to the game log; the call then returns as if
// it had succeeded. The report also goes to standard error, and names the
// call of the program it happened in (ScriptErrorContext.h). Each operation
// leaves the Lua stack as it found it. A call that runs script code for longer than five seconds,
// or while the program is asked to end, is ended with a script error (ScriptHostWatchdog.h).
// Main thread only.
class CScriptHost
{
public:
    CScriptHost();
    ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    lua_State* GetState();

    // Compiles and runs the text; the chunk is named after the text. False
    // when it did not compile or failed (the error is reported).
    bool DoString(const std::string& text);
    // Loads and runs the file (any separators, any letter case). False when
    // it could not be read, did not compile or failed (the error is reported).
    bool DoFile(const std::string& path);
    // Calls the global function without arguments and results. A name whose
    // global is not a function is reported like any other script error;
    // callers that may name an absent function ask FunctionExists first.
    void CallFunction(const std::string& name);
    bool FunctionExists(const std::string& name);

    // Reports the error message on top of the stack with the traceback of
    // the running call.
    void ReportLuaError();

    // Reports a mistake of the running script that the program mends itself,
    // so that the script goes on: like a script error, at the script line
    // that made it (none when no script code runs).
    void ReportScriptMistake(const std::string& message);

    // Reports the error on top of the stack of `L`, a finalizer's that the collector caught, as a
    // script error that ends nothing: said where the finalizer ran, and dropped.
    void ReportFinalizerError(lua_State* L);

    // Room for one more stack slot; false when the stack holds 8000 slots.
    bool CheckStack();
    // Compiles the file without running it; an error is reported.
    void CompileFile(const std::string& path);

private:
    friend int OnLuaCallError(lua_State* L);
    friend void ReportUnhandledError(lua_State* L, int status);
    // A mended mistake (`stoppedTheScript` false) is not a failure to the
    // error watches: the script went on.
    void Report(lua_State* L, bool withTraceback, bool stoppedTheScript = true);
    // Runs a chunk that the loader left on the stack; a load or run error is reported.
    bool RunLoadedChunk(lua_State* L, int loadStatus);

    lua_State* m_state;
};

// The host, created on first use. Its Lua state closes at the program's end (CloseLua), and at
// the latest at process exit before any object of static storage is destroyed (as the thread that
// made it ends), so that the finalizers the scripts left find the engine whole; no script runs
// after that.
CScriptHost* GetScriptHost();

// Closes the Lua state now, once: first what holds Lua values to the end (CallBeforeLuaCloses),
// then the state, whose closing runs every finalizer the scripts left. The program's end calls it.
void CloseLua();

// Runs `call` at exit just before the Lua state closes, in the order registered: for what keeps
// Lua values to the end, which it must release into an open state.
void CallBeforeLuaCloses(void (*call)());

// Whether the Lua state has closed at exit: what still keeps a Lua value then lets it go unreleased.
bool LuaClosed();

// Whether the calling thread is the one that runs the scripts (the one that made the host).
bool OnScriptThread();

// The binding library's error function for every call it makes into Lua.
int OnLuaCallError(lua_State* L);

// Reports the error on top of the stack that a protected call failed with (`status`) when the
// binding library's error function has not seen it (see ScriptCall.h); nothing otherwise.
void ReportUnhandledError(lua_State* L, int status);

// Leaves on top of the stack the traceback of the error at stack index 1, as the scripts'
// debug.traceback makes it from the message and level 2 (the program's own traceback unless a
// script replaced it); nothing when there is no message there, or no debug table or traceback
// function in it. The call runs under the watchdog like any call into Lua; its error is the text
// it leaves. Returns 1.
int LuaTraceback(lua_State* L);

// Reports a mistake in the game's data, or one the program finds in what a script asked, that the
// game goes on from: on standard error, on the console and in the log (an error entry, or a warning
// when `warning`), in the same words. `text` is plain and starts with the file and line that the
// author mends. A text already reported in this run is not reported again, so a mistake met every
// frame or every load is said once. Any thread.
void ReportAuthorMistake(const std::string& text, bool warning = false);
// The same, on standard error and in the log only: for a caller that says the mistake on the
// console in words of its own. Counts as reported for ReportAuthorMistake too.
void ReportAuthorMistakeOffConsole(const std::string& text, bool warning = false);

// A call of CallFunction (name) on the host, for timers and the like.
std::function<void()> MakeDelayedFunctionCall(const std::string& name);
