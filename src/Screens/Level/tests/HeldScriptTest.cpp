// Scripts that hold the game: in a coroutine, in a finalizer's own thread, in a recursion without
// end, in a loop of the program's work, and where Lua runs them with hooks off so that no stop
// reaches them. Each ends within its bound, said at its line: the stop ends the call and the game
// goes on, or, where the stop cannot reach, the game ends (each such case runs in a child).
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "platform/system/TerminationSignals.h"
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <csignal>
#include <ostream>
#include <thread>

using ::testing::HasSubstr;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

SScriptCallBounds ShortBounds()
{
    SScriptCallBounds bounds;
    bounds.script = 200ms;
    bounds.whole = 1500ms;
    bounds.letGo = 500ms;
    bounds.afterStop = 1000ms;
    return bounds;
}

// A call of the Lua library that takes the time it is given (the suite counts it as the scripts'
// own, as string.rep is).
int Hold(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
    return 0;
}

struct SHeldCase
{
    const char* id;
    const char* body;  // the body of the function F that the program calls
};

void PrintTo(const SHeldCase& c, std::ostream* out)
{
    *out << c.id;
}

class HeldScript : public LevelScreenTest
{
protected:
    HeldScript()
    {
        CGameManager::Instance();  // the scripts' "GM"
        lua_State* L = GetScriptHost()->GetState();
        lua_register(L, "Hold", &Hold);
        CountAsScriptsOwn(&Hold);
        bounds = SetScriptCallBounds(ShortBounds());
    }
    ~HeldScript() override { SetScriptCallBounds(bounds); }

    // Defines F with the body and calls it as a callback; how long the call took.
    Clock::duration Call(const std::string& body)
    {
        Run("function F()\n" + body + "\nend");
        const Clock::time_point start = Clock::now();
        GetScriptHost()->CallFunction("F");
        return Clock::now() - start;
    }

    // The errors the log says from now on.
    std::vector<std::string> ErrorsSince(size_t before) const
    {
        const std::vector<std::string> errors = log.Messages("Error");
        return std::vector<std::string>(errors.begin() + static_cast<long>(before), errors.end());
    }

    SScriptCallBounds bounds;
};

// The stop reaches every Lua thread: a loop of the library's calls in a coroutine or in a
// finalizer's thread.
TEST_F(HeldScript, TheStopReachesEveryThread)
{
    struct Case { const char* id; const char* body; const char* said; } cases[] = {
        {"a coroutine", "coroutine.wrap(function()\n  while true do Hold(30) end\nend)()",
         "the script was stopped: it ran for longer than 0.2 seconds"},
        {"a finalizer's thread", "setmetatable({}, {__gc = function()\n  while true do Hold(30) end\nend})\ncollectgarbage()",
         "the script was stopped: it ran for longer than 0.2 seconds"},
    };
    for (const Case& c : cases)
    {
        const size_t before = log.Messages("Error").size();
        const Clock::duration took = Call(c.body);
        EXPECT_LT(took, 3s) << c.id;
        EXPECT_THAT(ErrorsSince(before), ::testing::Contains(HasSubstr(c.said))) << c.id;
        Run("after = {'ran'}");
        EXPECT_EQ(Drain("after"), std::vector<std::string>{"ran"}) << c.id;
    }
}

// A recursion without end is said as Lua says it, long before the script's own bound would stop
// it (under a second in the release build; it was a freeze of about 20 s while the search for the
// line the error is said at read the whole stack once a frame): that search reads a bounded part.
TEST_F(HeldScript, AStackOverflowIsSaidAsOneBeforeTheStop)
{
    SetScriptCallBounds(SScriptCallBounds());
    const size_t before = log.Messages("Error").size();
    const Clock::duration took = Call("local function f(n) return 1 + f(n + 1) end\nreturn f(1)");
    EXPECT_LT(took, SScriptCallBounds().script);
    EXPECT_THAT(ErrorsSince(before), ::testing::Contains(HasSubstr("stack overflow")));
}

// A finalizer's error is said where the finalizer ran and dropped: the screen that the program
// makes while thousands of them are pending gets its Lua object whole, and its callbacks run.
TEST_F(HeldScript, FinalizersThatFailDuringAScreenSwitchLeaveTheNewScreenWhole)
{
    SetScriptCallBounds(SScriptCallBounds());
    const size_t before = log.Messages("Error").size();
    WriteFile("screens/plain.lua", "function CPlain(name, screen)\n"
                                   "  built = (built or 0) + 1\n"
                                   "  local self = {}\n"
                                   "  function self:OnDefaultUpdate() updated = 'yes' end\n"
                                   "  return setmetatable(self, {__index = function() return function() end end})\n"
                                   "end");
    Run("for i = 1, 3000 do setmetatable({}, {__gc = function() error('the finalizer fails') end}) end");
    Run("GM:SetCurrentScreen(CreateScriptedScreen('screens/plain.lua', 'CPlain'))");
    Frames(3);
    Run("collectgarbage()");
    Run("seen = {tostring(built), tostring(updated)}");
    EXPECT_EQ(Drain("seen"), (std::vector<std::string>{"1", "yes"}));
    EXPECT_THAT(ErrorsSince(before), ::testing::Contains(HasSubstr("the finalizer fails")));
}

// Lua runs these with hooks off, where no stop reaches: in play the game ends a bound after the
// stop, saying the line the script last ran (status 1); asked to end, it ends a bound after the
// ask, by the signal that asked or with status 0 for a close.
const SHeldCase Unreached[] = {
    {"FinalizeOfALuaClass", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                            "class 'Held'\nfunction Held:__init() end\n"
                            "function Held:__finalize() while true do end end\nHeld()\ncollectgarbage()"},
    {"FinalizeOnAProgramClass", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                                "function Rect:__finalize() while true do end end\nRect(0, 0, 1, 1)\ncollectgarbage()"},
    {"PlaceholderGc", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                      "local mt = {__gc = true}\nsetmetatable({}, mt)\nmt.__gc = function() while true do end end\n"
                      "collectgarbage()"},
    {"SwappedGc", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                  "local mt = {__gc = function() end}\nsetmetatable({}, mt)\n"
                  "rawset(mt, '__gc', function() while true do end end)\ncollectgarbage()"},
    {"CFunctionAsGc", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                      "setmetatable({}, {__gc = pcall, __call = function() while true do end end})\ncollectgarbage()"},
    {"CFunctionAsHandler", "local x = 0 for i = 1, 3000 do x = x + i end\n"
                           "tostring = function() while true do end end\n"
                           "xpcall(function() while true do end end, print)"},
};

class UnreachedScript : public HeldScript, public ::testing::WithParamInterface<SHeldCase>
{
};

TEST_P(UnreachedScript, EndsTheGameWithinItsBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SHeldCase& c = GetParam();
    const auto hold = [&](const char* ask) {
        platform::EndOnTerminationSignals();
        if (ask)
            std::thread([ask] {
                std::this_thread::sleep_for(300ms);
                if (std::string(ask) == "close")
                    StopScriptCallsForClosing();
                else
                    std::raise(SIGTERM);
            }).detach();
        Call(c.body);
        std::exit(5);
    };
    // The line it ran last, where the hook last saw it, and the bound.
    EXPECT_EXIT(hold(nullptr), ::testing::ExitedWithCode(1),
                ":[0-9]+: the game ends: the script was stopped 1 seconds ago and still runs where no stop reaches");
    EXPECT_EXIT(hold("close"), ::testing::ExitedWithCode(0),
                "the game ends: the script did not let go of it 0.5 seconds after the game was asked to end");
    EXPECT_EXIT(hold("signal"), ::testing::KilledBySignal(SIGTERM),
                "the game ends: the script did not let go of it 0.5 seconds after the game was asked to end");
}

INSTANTIATE_TEST_SUITE_P(HooksOff, UnreachedScript, ::testing::ValuesIn(Unreached),
                         [](const ::testing::TestParamInfo<SHeldCase>& info) { return info.param.id; });

} // namespace
