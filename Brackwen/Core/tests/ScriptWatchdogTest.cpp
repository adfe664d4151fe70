// A call into Lua that runs too long, or while the program is asked to end, is ended at its line.
#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include "platform/system/TerminationSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
    const CProgramWork work;
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

// The program calling a script's function from inside its own work in a script's call, as
// load_level calls the scene's function.
int CallBack(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    const CProgramWork work;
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
    }

    void SetUp() override
    {
        AttachConsole(&console);
        limit = SetScriptCallLimit(200ms);
    }

    void TearDown() override
    {
        SetScriptCallLimit(limit);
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
    std::chrono::milliseconds limit{};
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
        // The button's action is a call of its own, whose time is the loop's time too.
        {"a loop around calls back into Lua", "function B() local x = 0 for i = 1, 200 do x = x + i end end\n"
                                              "function F()\n  while true do Press('B') end\nend", ":3: ", overLimit},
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

// The process's signal handlers are its own: each case runs in a child of its own.
TEST_F(ScriptWatchdogTest, ASignalEndsTheRunningCallAndLeavesLaterCallsAlone)
{
    SetScriptCallLimit(kScriptCallLimit);
    EXPECT_EXIT(
        {
            platform::EndOnTerminationSignals();
            const Clock::time_point start = Clock::now();
            Run("function F()\n  Signal()\n  while true do end\nend");
            const bool quick = Clock::now() - start < 1s;
            // The exit save's calls, made after the signal, run.
            GetScriptHost()->DoString("local t = os.clock() while os.clock() - t < 0.3 do end later = 'ran'");
            std::fprintf(stderr, "quick=%d later=%s said=%s\n", quick, Global("later").c_str(),
                         console.lines.empty() ? "" : console.lines[0].c_str());
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM),
        "quick=1 later=ran said=.*:3: the script was stopped: the game is closing \\[callback F\\]");
}

} // namespace
