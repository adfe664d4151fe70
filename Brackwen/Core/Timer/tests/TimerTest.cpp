// The timer: delays, durations, repetitions, time-dependent actions, clearing, and its Lua class.
#include "Brackwen/Core/Timer/Timer.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

using Brackwen::Timer;

// Updates the timer `updates` times with `dt` and returns the numbers
// (from 1) of the updates in which the function ran, once per call.
struct SRecorder
{
    // These are the numbers of the updates in which the function ran. Run counts update up before
    // each Timer::Update, so the first update is 1.
    std::vector<int> calls;
    int update = 0;
    // The function holds the recorder's address. A timer built before the recorder is still fine,
    // because its destructor clears without calling any function.
    std::function<void()> Function() { return [this] { calls.push_back(update); }; }

    void Run(Timer& timer, int updates, float dt)
    {
        for (int i = 0; i < updates; ++i)
        {
            ++update;
            timer.Update(dt);
        }
    }
};

bool InTimer(const std::shared_ptr<Brackwen::IAction>& action)
{
    // Relies on the test's copy being the only one outside the timer. It is read only between
    // updates, when no pass copy holds the action.
    return action.use_count() > 1;  // the timer holds the other reference
}

TEST(Timer, ActionsRunWhenTheirDelayHasPassed)
{
    struct Case
    {
        const char* name;
        float delay, dt;
        bool repeat;
        float interval, duration;
        int updates;
        std::vector<int> calls;
    } cases[] = {
        // 0.5 -> 0.3 -> 0.1 -> -0.1 in the first three updates; the fourth runs it.
        {"one shot after a delay", 0.5f, 0.2f, false, 0.0f, -1.0f, 6, {4}},
        {"no delay", 0.0f, 0.2f, false, 0.0f, -1.0f, 3, {1}},
        {"a duration of 0.5", 0.0f, 0.2f, false, 0.0f, 0.5f, 6, {1, 2, 3}},
        {"endless", 0.0f, 0.1f, false, 0.0f, Brackwen::IAction::kEndless, 5, {1, 2, 3, 4, 5}},
        // After a call the next update finds it ended and counts 1.0 down to
        // 0.7, 0.4, 0.1, -0.2; the fifth re-arms it, the sixth calls again.
        {"repeating every second", 0.0f, 0.3f, true, 1.0f, 0.0f, 14, {1, 7, 13}},
        // The countdown lands exactly on 0: 0.5 -> 0.25 -> 0.
        {"repeating, countdown lands on 0", 0.0f, 0.25f, true, 0.5f, -1.0f, 10, {1, 5, 9}},
        {"repeating with interval 0", 0.0f, 0.1f, true, 0.0f, -1.0f, 6, {1, 3, 5}},
        {"a NaN duration has ended", 0.0f, 0.1f, false, 0.0f, std::nanf(""), 3, {}},
    };
    // In the "a duration of 0.5" case the duration goes 0.5 → 0.3 → 0.1 → -0.1 with one call each
    // in updates 1-3, and the fourth update finds it negative and finishes it. With interval 0,
    // the update after each call re-arms the action, hence a call in every second update.
    for (const auto& c : cases)
    {
        Timer timer;
        SRecorder recorder;
        auto action = timer.Add(recorder.Function(), c.delay, "test", c.repeat, c.interval, c.duration, false);
        recorder.Run(timer, c.updates, c.dt);
        EXPECT_EQ(recorder.calls, c.calls) << c.name;
        // A repeating action goes back to waiting instead of finishing, and an endless duration
        // keeps Step true. The NaN duration fails every comparison, including the one with
        // kEndless, so it finishes in its first update.
        bool stays = c.repeat || c.duration == Brackwen::IAction::kEndless;
        EXPECT_EQ(InTimer(action), stays) << c.name << ": only repeating and endless actions stay";
    }
}

// The update that runs a one-shot gets true back from Step, so the action finishes only in the
// next update, when Step finds the duration below 0.
TEST(Timer, AOneShotActionLeavesTheTimerInTheUpdateAfterItRan)
{
    Timer timer;
    SRecorder recorder;
    auto action = timer.Add(recorder.Function(), 0.5f, "flight", false, 0.0f, -1.0f, false);
    recorder.Run(timer, 4, 0.2f);
    EXPECT_EQ(recorder.calls, std::vector<int>{4});
    EXPECT_TRUE(InTimer(action));
    recorder.Run(timer, 1, 0.2f);
    EXPECT_FALSE(InTimer(action));
}

TEST(Timer, ATimeDependentActionGetsTheFrameTimeWhileItsBudgetLasts)
{
    struct Case { const char* name; bool repeat; float interval, duration; std::vector<float> steps; } cases[] = {
        // Budget 0.5 at 0.2 s steps: 0.5 -> 0.3 -> 0.1 -> -0.1, then it ends.
        {"duration -1", false, 0.0f, -1.0f, {0.2f, 0.2f, 0.2f}},
        {"shorter duration", false, 0.0f, 0.2f, {0.2f, 0.2f}},
        // The first run spends the budget; like every repetition, the later
        // ones are one call each (updates 1-3, then 6).
        {"repeating", true, 0.1f, -1.0f, {0.2f, 0.2f, 0.2f, 0.2f}},
    };
    // With the shorter duration, 0.2 - 0.2 = 0 still steps and -0.2 ends it: two steps. When
    // repeating, the first run is ended by the budget after update 3. Update 4 counts the interval
    // down to -0.1, update 5 re-arms with duration 0 and budget 0.5, update 6 steps once, update 7
    // counts down and update 8 re-arms.
    for (const auto& c : cases)
    {
        Timer timer;
        std::vector<float> steps;
        timer.Add([&steps](float dt) { steps.push_back(dt); }, 0.0f, 0.5f, "fade", c.repeat, c.interval, c.duration,
                  false);
        for (int i = 0; i < 8; ++i)
            timer.Update(0.2f);
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

TEST(Timer, AnActionAddedDuringAnUpdateWaitsForTheNext)
{
    Timer timer;
    SRecorder recorder;
    // The inner action is added during the outer one's step, so it is missing from that pass's
    // copy and first runs in update 2.
    timer.Add([&] { timer.Add(recorder.Function(), 0.0f, "inner", false, 0.0f, -1.0f, false); }, 0.0f, "outer",
              false, 0.0f, -1.0f, false);
    recorder.Run(timer, 3, 0.1f);
    EXPECT_EQ(recorder.calls, std::vector<int>{2});
}

TEST(Timer, ClearFromAnActionStopsWhatIsStillDueInTheSamePass)
{
    Timer timer;
    SRecorder recorder;
    timer.Add(recorder.Function(), 0.0f, "before", false, 0.0f, -1.0f, false);
    // Clear runs inside the clearing action's own step; the pass copy keeps that action alive
    // while its callback erases it.
    timer.Add([&] { timer.Clear(); }, 0.0f, "clearing", false, 0.0f, -1.0f, false);
    auto later = timer.Add(recorder.Function(), 0.0f, "later", false, 0.0f, Brackwen::IAction::kEndless, false);
    recorder.Run(timer, 1, 0.1f);
    EXPECT_EQ(recorder.calls, std::vector<int>{1}) << "only the action before the clearing one ran";
    EXPECT_FALSE(InTimer(later));
    // later was in the pass copy but was finished before its turn came, so Update skipped it.
    EXPECT_TRUE(later->IsFinished());
    recorder.Run(timer, 2, 0.1f);
    EXPECT_EQ(recorder.calls, std::vector<int>{1});
}

TEST(Timer, ClearFinishesEverythingWithoutCalling)
{
    Timer timer;
    timer.Clear();
    SRecorder recorder;
    auto endless = timer.Add(recorder.Function(), 0.0f, "a", true, 1.0f, Brackwen::IAction::kEndless, false);
    auto delayed = timer.Add(recorder.Function(), 5.0f, "b", false, 0.0f, -1.0f, false);
    timer.Clear();
    recorder.Run(timer, 3, 1.0f);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(InTimer(endless));
    EXPECT_FALSE(InTimer(delayed));
}

TEST(Timer, DestructionLetsHeldActionsOutliveTheTimer)
{
    std::shared_ptr<Brackwen::IAction> held;
    int calls = 0;
    {
        Timer timer;
        held = timer.Add([&calls] { ++calls; }, 1.0f, "held", false, 0.0f, -1.0f, false);
    }
    // The destructor's Clear dropped the timer's reference and consumed the callback, so this
    // Finish only marks the action and reaches no timer.
    EXPECT_EQ(held.use_count(), 1);
    held->Finish();
    EXPECT_EQ(calls, 0);
}

TEST(Timer, AThrowingFunctionStopsThePassAndTheOthersWait)
{
    Timer timer;
    SRecorder recorder;
    // The throw leaves Timer::Update before "waits" gets its turn. The thrower's duration was
    // already counted below 0, so the next update finishes it and "waits" runs then, as update 2.
    timer.Add([] { throw std::runtime_error("action failed"); }, 0.0f, "throws", false, 0.0f, -1.0f, false);
    timer.Add(recorder.Function(), 0.0f, "waits", false, 0.0f, -1.0f, false);
    // Counted by hand because this Update is called outside Run.
    ++recorder.update;
    EXPECT_THROW(timer.Update(0.1f), std::runtime_error);
    recorder.Run(timer, 1, 0.1f);
    EXPECT_EQ(recorder.calls, std::vector<int>{2});
}

TEST(Timer, PausingIsTheOwnersChoice)
{
    Timer timer;
    EXPECT_FALSE(timer.IsPaused());
    timer.SetPaused(true);
    EXPECT_TRUE(timer.IsPaused());
    SRecorder recorder;
    timer.Add(recorder.Function(), 0.0f, "runs anyway", false, 0.0f, -1.0f, false);
    recorder.Run(timer, 1, 0.1f);
    // Timer::Update does not look at the paused flag.
    EXPECT_EQ(recorder.calls, std::vector<int>{1});
}

class TimerInLua : public ::testing::Test
{
protected:
    // The game log of the Lua tests goes under the directory named by the ORB_TEST_TMP environment
    // variable.
    static void SetUpTestSuite() { GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/timer/Log.html"); }
};

TEST_F(TimerInLua, ScriptsClearATimerTheyAreGiven)
{
    lua_State* L = GetScriptHost()->GetState();
    Timer timer;
    SRecorder recorder;
    auto action = timer.Add(recorder.Function(), 1.0f, "pending", false, 0.0f, -1.0f, false);
    // Lua gets the timer's address; the global is removed and collected below, before the timer
    // leaves scope.
    luabind::globals(L)["ScreenTimer"] = &timer;
    GetScriptHost()->DoString("ScreenTimer:Clear()");
    EXPECT_FALSE(InTimer(action));
    GetScriptHost()->DoString("ScreenTimer = nil collectgarbage()");
    recorder.Run(timer, 3, 1.0f);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(TimerInLua, DelayedScriptCallsRunThroughTheHostWithoutFillingTheStack)
{
    lua_State* L = GetScriptHost()->GetState();
    GetScriptHost()->DoString("ticks = 0 function Tick() ticks = ticks + 1 end function Broken() error('x') end");
    Timer timer;
    // Repeating endless actions step in every update and never reach the interval, so Tick runs
    // once per update, 500 times in all.
    timer.Add(MakeDelayedFunctionCall("Tick"), 0.0f, "Tick", true, 0.0f, Brackwen::IAction::kEndless, false);
    timer.Add(MakeDelayedFunctionCall("Broken"), 0.0f, "Broken", true, 0.0f, Brackwen::IAction::kEndless, false);
    timer.Add([] { GetScriptHost()->DoString("error('y')"); }, 0.0f, "text", true, 0.0f, Brackwen::IAction::kEndless,
              false);
    int top = lua_gettop(L);
    for (int i = 0; i < 500; ++i)
        timer.Update(0.01f);
    // The failing calls must leave nothing on the Lua stack and throw nothing out of Update;
    // otherwise the loop would stop and ticks would fall short.
    EXPECT_EQ(lua_gettop(L), top);
    lua_getglobal(L, "ticks");
    EXPECT_EQ(lua_tointeger(L, -1), 500);
    lua_pop(L, 1);
}

} // namespace
