// A call into Lua that runs too long, or while the program is asked to end, is ended at its line.
#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include "platform/system/StartThread.h"
#include "platform/system/TerminationSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct SRecordingConsole : IConsoleSink
{
    void AddLine(const std::string& text) override { lines.push_back(text); }
    void Show() override {}
    std::vector<std::string> lines;
};

const char* const kOverLimit = "the script was stopped: it ran for longer than 0.2 seconds without returning to the game";

// The program's own work inside a call: it takes the time it is given, running no script code.
int Work(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

// The program calling a script's function from inside its own work in a script's call, as
// load_level calls the scene's function.
int CallBack(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    CallLuaGlobal(name);
    return 0;
}

// The program calling a script's function as its only work, as a button's action is called.
int Press(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    CallLuaGlobal(name);
    return 0;
}

int RaiseTermination(lua_State*)
{
    std::raise(SIGTERM);
    return 0;
}

int CloseWindow(lua_State*)
{
    StopScriptCallsForClosing();
    return 0;
}

// The program calling two of a script's functions one after the other, as load_level calls the
// scene's function and then the level's OnDefaultLoaded.
int CallBoth(lua_State* L)
{
    const std::string first = luaL_checkstring(L, 1);
    const std::string second = luaL_checkstring(L, 2);
    CallLuaGlobal(first);
    CallLuaGlobal(second);
    return 0;
}

// A call of a library function that runs long without running script code (the suite counts it
// as the scripts' own): it takes the time it is given.
int Hold(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

class ScriptWatchdogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/watchdog/Log.html");
        lua_State* L = GetScriptHost()->GetState();
        lua_register(L, "Work", &Work);
        lua_register(L, "CallBack", &CallBack);
        lua_register(L, "Press", &Press);
        lua_register(L, "Signal", &RaiseTermination);
        lua_register(L, "Close", &CloseWindow);
        lua_register(L, "CallBoth", &CallBoth);
        lua_register(L, "Hold", &Hold);
        CountAsScriptsOwn(&Hold);
    }

    void SetUp() override
    {
        AttachConsole(&console);
        SScriptCallBounds shorter;
        shorter.script = 200ms;
        shorter.whole = 1500ms;
        bounds = SetScriptCallBounds(shorter);
    }

    void TearDown() override
    {
        SetScriptCallBounds(bounds);
        DetachConsole(&console);
    }

    // Runs the text, then calls F; how long that took.
    Clock::duration Run(const std::string& text)
    {
        GetScriptHost()->DoString(text);
        const Clock::time_point start = Clock::now();
        GetScriptHost()->CallFunction("F");
        return Clock::now() - start;
    }

    std::string Global(const char* name)
    {
        lua_State* L = GetScriptHost()->GetState();
        lua_getglobal(L, name);
        const char* value = lua_tostring(L, -1);
        const std::string text = value ? value : "nil";
        lua_pop(L, 1);
        return text;
    }

    SRecordingConsole console;
    SScriptCallBounds bounds;
};

// However the script goes round, the call ends a little after the limit, at the line that ran,
// with the call the program was making, and the next call runs as usual.
TEST_F(ScriptWatchdogTest, AnEndlessLoopIsEndedAtItsLine)
{
    const std::string overLimit = std::string(kOverLimit) + " [callback F]";
    struct Case { const char* name; const char* script; const char* line; std::string ending; } cases[] = {
        {"a plain loop", "function F()\n  local i = 1\n  while i <= 3 do end\nend", ":3: ", overLimit},
        // The script's own pcall catches the error each time: the loop around it is ended all the same.
        {"a loop that catches errors", "function F()\n  while true do\n    pcall(function() while true do end end)\n  end\nend", ":", overLimit},
        // A coroutine is a thread of its own, which needs the hook too.
        {"a coroutine", "function F()\n  coroutine.wrap(function()\n    while true do end\n  end)()\nend", ":3: ", overLimit},
        {"nested coroutines", "function F()\n  coroutine.wrap(function()\n    coroutine.wrap(function() while true do end end)()\n  end)()\nend", ":3: ", overLimit},
        {"a loop of the program's work", "function F()\n  while true do Work(0) end\nend", ":2: ", overLimit},
        // Each call takes a millisecond or more of the library's time, between few instructions.
        {"a loop of the Lua library's calls", "function F()\n  while true do local s = string.rep('x', 2e6) end\nend", ":2: ", overLimit},
        // The button's action is the program's work and a call of its own: the loop is the whole
        // call's, which has a bound of its own.
        {"a loop around calls back into Lua", "function B() local x = 0 for i = 1, 200 do x = x + i end end\n"
                                              "function F()\n  while true do Press('B') end\nend", ":3: ",
         "the script was stopped: it and the game's work it asked for ran for longer than 1.5 seconds without "
         "returning to the game [callback F]"},
        // Lua runs a message handler for an error that a hook raised with hooks off, and calls it
        // again for the error raised in it.
        {"a message handler that loops after the stop", "function F()\n  xpcall(function() while true do end end,\n"
                                                         "    function(e) while true do end end)\nend", ":", overLimit},
        {"a message handler that loops after an error", "function F()\n  xpcall(function() error('x') end,\n"
                                                         "    function(e) while true do end end)\nend", ":", overLimit},
        // Lua runs finalizers with hooks off; its message names the finalizer's line inside its own.
        {"a finalizer that loops", "function F()\n  setmetatable({}, {__gc = function()\n    while true do end end})\n"
                                   "  collectgarbage()\nend", "error in __gc metamethod ([string \"function F()...\"]:3: ",
         std::string(kOverLimit) + ") [callback F]"},
    };
    for (const Case& c : cases)
    {
        // The log counts a report repeated word for word, and the console with it: two cases
        // whose reports read alike would show the second only as its count.
        GetGameLog()->Info(c.name);
        console.lines.clear();
        const Clock::duration took = Run(c.script);
        EXPECT_LT(took, 3s) << c.name;
        ASSERT_FALSE(console.lines.empty()) << c.name;
        EXPECT_THAT(console.lines[0], testing::HasSubstr(c.line)) << c.name;
        EXPECT_THAT(console.lines[0], testing::EndsWith(c.ending)) << c.name;
        GetScriptHost()->DoString("after = 'ran'");
        EXPECT_EQ(Global("after"), "ran") << c.name;
        GetScriptHost()->DoString("after = nil");
    }
}

TEST_F(ScriptWatchdogTest, TheLimitHoldsForAChunkAndForEachCallOnItsOwn)
{
    console.lines.clear();
    GetScriptHost()->DoString("x = 0\nwhile true do x = x + 1 end");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0], std::string("[string \"x = 0...\"]:2: ") + kOverLimit);

    // Many calls that each run a while add up to more than the limit.
    console.lines.clear();
    GetScriptHost()->DoString("function F() local t = os.clock() while os.clock() - t < 0.02 do end end");
    for (int call = 0; call < 10; ++call)
        GetScriptHost()->CallFunction("F");
    EXPECT_TRUE(console.lines.empty()) << console.lines[0];
}

// load_level decoding pictures and building a level runs inside the script's call; that work is
// the program's, and a call that waits for it is not cut.
TEST_F(ScriptWatchdogTest, TheProgramsOwnWorkInsideACallIsNotCounted)
{
    console.lines.clear();
    const Clock::duration took =
        Run("function Inner() local x = 0 for i = 1, 20000 do x = x + i end Work(60) end\n"
            "function F()\n"
            "  for round = 1, 8 do\n"
            "    local x = 0 for i = 1, 20000 do x = x + i end\n"
            "    Work(60)\n"
            "    CallBack('Inner')\n"
            "  end\n"
            "  done = 'yes'\n"
            "end");
    EXPECT_GT(took, 900ms);
    EXPECT_TRUE(console.lines.empty()) << console.lines[0];
    EXPECT_EQ(Global("done"), "yes");
}

// Asking whether a global function exists runs a strict global table's __index.
TEST_F(ScriptWatchdogTest, ALookupThatNeverEndsIsEndedToo)
{
    GetScriptHost()->DoString("setmetatable(_G, { __index = function(t, name) while true do end end })");
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(GetScriptHost()->FunctionExists("Absent"));
    EXPECT_LT(Clock::now() - start, 3s);
    GetScriptHost()->DoString("setmetatable(_G, nil)");
}

// The scene's function that load_level calls is a call of its own: it is ended, and the script
// that loaded the level goes on from load_level.
TEST_F(ScriptWatchdogTest, AnEndlessFunctionCalledFromAScriptsCallIsEndedAndTheCallerGoesOn)
{
    console.lines.clear();
    Run("function Scene()\n  while true do end\nend\n"
        "function F()\n  CallBack('Scene')\n  loaded = 'after the scene'\nend");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_THAT(console.lines[0], testing::HasSubstr(":2: " + std::string(kOverLimit) + " [callback Scene]"));
    EXPECT_EQ(Global("loaded"), "after the scene");
}

// The process's signal handlers, and the request to end, are its own: each case runs in a child
// of its own. The call that runs when the game is asked to end is ended at once and said once,
// however many calls of the same script the program was making; a callback the program makes
// afterwards, and the exit save's calls, run.
TEST_F(ScriptWatchdogTest, AStopForClosingEndsTheRunningCallOnceAndLeavesLaterCallsAlone)
{
    SetScriptCallLimit(kScriptCallLimit);
    const char* const script = "function A()\n  %s()\n  while true do end\nend\n"
                               "function B() later = 'ran' end\n"
                               "function F()\n  CallBoth('A', 'B')\n  while true do end\nend";
    const auto closingAt = [&](const char* way) {
        platform::EndOnTerminationSignals();
        char text[512];
        std::snprintf(text, sizeof text, script, way);
        const Clock::time_point start = Clock::now();
        Run(text);
        const bool quick = Clock::now() - start < 1s;
        // The exit save's calls, made after the stop, run.
        GetScriptHost()->DoString("local t = os.clock() while os.clock() - t < 0.3 do end saved = 'yes'");
        int said = 0;
        for (const std::string& line : console.lines)
            said += line.find("the game is closing") != std::string::npos;
        std::fprintf(stderr, "quick=%d later=%s saved=%s said=%d first=%s\n", quick, Global("later").c_str(),
                     Global("saved").c_str(), said, console.lines.empty() ? "" : console.lines[0].c_str());
        std::exit(0);
    };
    const char* const outcome =
        "quick=1 later=ran saved=yes said=1 first=.*:3: the script was stopped: the game is closing \\[callback A\\]";
    EXPECT_EXIT(closingAt("Signal"), testing::KilledBySignal(SIGTERM), outcome);
    // The player closing the window.
    EXPECT_EXIT(closingAt("Close"), testing::ExitedWithCode(0), outcome);
}

// One call of a library function that runs long is out of the hook's reach: it is said, with the
// call and the line it was last seen at, and the call ends at its first instruction once it returns.
TEST_F(ScriptWatchdogTest, ACallStuckInALibraryFunctionIsSaidAndEndedWhenItReturns)
{
    // A thread of the watch is needed in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Clock::time_point start = Clock::now();
            Run("function F()\n  for i = 1, 5000 do end Hold(1600)\n  returned = 'yes'\nend");
            const Clock::duration took = Clock::now() - start;
            std::fprintf(stderr, "returned=%s took=%d\n", Global("returned").c_str(),
                         static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "Error: \\[string \"function F\\(\\)...\"\\]:2: the script has not returned to the game for 1\\.[0-9]+ seconds "
        "and no stop reaches where it runs now: .*one long call of a function of the Lua library; this is the line it "
        "ran last \\[callback F\\]\n"
        "(.*\n)*Lua error: .*:3: the script was stopped: it ran for longer than 0\\.2 seconds.*\n"
        "(.*\n)*returned=nil took=1[6-9][0-9][0-9]\n");
}

// The scripts' setmetatable and xpcall, written for the finalizers and handlers above, do what
// the library's do.
TEST_F(ScriptWatchdogTest, SetmetatableAndXpcallKeepTheLibrarysBehaviour)
{
    console.lines.clear();
    GetScriptHost()->DoString(
        "local function fails()\n"
        "  error('boom')\n"
        "end\n"
        "local ok, e = xpcall(fails, function(m) return 'handled ' .. m end)\n"
        "assert(not ok and e:find('handled .*:2: boom'), e)\n"
        "assert(select('#', xpcall(function() return 1, 2 end, print)) == 3)\n"
        // A handler's traceback names the frames of the call that failed, whatever thread runs it.
        "local _, trace = xpcall(fails, function(m) return debug.traceback(m, 2) end)\n"
        "assert(trace:find(\"in function 'error'\\n[^\\n]*:2: in \"), trace)\n"
        "local _, whole = xpcall(fails, function(m) return debug.traceback(m) end)\n"
        "assert(whole:find(\":9: in function <\") and whole:find(\"in function 'error'\"), whole)\n"
        "_, trace = xpcall(fails, debug.traceback)\n"
        "assert(trace:find(\"in function 'error'\\n[^\\n]*:2: in \"), trace)\n"
        // A handler that fails gives its error.
        "assert(select(2, xpcall(fails, function() error('again', 0) end)) == 'again')\n"
        // The function may yield.
        "local co = coroutine.wrap(function() return xpcall(function() coroutine.yield(1) return 2 end, print) end)\n"
        "assert(co() == 1)\n"
        "local done, value = co()\n"
        "assert(done and value == 2)\n"
        // A finalizer runs with its object, once, and setmetatable answers as the library's.
        "local seen = {}\n"
        "local meta = {__gc = function(o) seen[#seen + 1] = o.name end}\n"
        "setmetatable({name = 'a'}, meta) setmetatable({name = 'b'}, meta)\n"
        "collectgarbage() collectgarbage()\n"
        "table.sort(seen)\n"
        "assert(table.concat(seen) == 'ab', table.concat(seen))\n"
        "local t = {}\n"
        "assert(setmetatable(t, nil) == t)\n"
        "local message = select(2, pcall(setmetatable, setmetatable({}, {__metatable = 1}), {}))\n"
        "assert(message == 'cannot change a protected metatable', message)\n"
        "message = select(2, pcall(setmetatable, {}, 1))\n"
        "assert(message:find(\"bad argument #2 to '[%w_.]*setmetatable' %(nil or table expected%)\"), message)\n"
        // A handler's first result is the error, as Lua takes it (gsub also gives a count).
        "assert(select(2, xpcall(fails, function(m) return ('x'):gsub('x', 'y') end)) == 'y')\n"
        "checked = 'yes'");
    EXPECT_EQ(Global("checked"), "yes");
    EXPECT_TRUE(console.lines.empty()) << console.lines[0];
}

// Where the system has no thread for the watcher, the log says so and the hook alone still ends a
// call that runs too long.
TEST(ScriptWatchdogWithoutThread, SaysSoAndTheHookAloneEndsALoop)
{
    // A host of its own, made while no thread can be had: in a child that runs this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/watchdog-alone";
            std::filesystem::create_directories(folder);
            GetGameLog()->SetFile(folder + "/Log.html");
            SetScriptCallLimit(200ms);
            {
                const platform::ThreadStartLimit none(0);
                GetScriptHost()->GetState();
            }
            GetScriptHost()->DoString("function F()\n  while true do end\nend");
            const Clock::time_point start = Clock::now();
            GetScriptHost()->CallFunction("F");
            const bool ended = Clock::now() - start < 3s;
            std::ifstream in(folder + "/Log.html");
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "ended=%d said=%d\n", ended,
                         log.find("No thread watches the scripts' calls: refused by a test's limit") != std::string::npos);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "ended=1 said=1");
}

} // namespace
