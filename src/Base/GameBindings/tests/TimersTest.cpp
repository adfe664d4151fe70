// The timer globals on timers stepped by hand: the screen's, one given by the script, the game's.
#include "src/Base/GameBindings/tests/GameApiFixture.h"

#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/Base/GameBindings/GameTimers.h"

#include <gmock/gmock.h>

namespace {

// Points the bindings' game timer and current-screen timer at timers this fixture steps by hand,
// and defines a script counter, `hits`, that each call of Hit raises by one.
class GameApiTimers : public GameApi
{
protected:
    GameApiTimers()
    {
        GameBindings::SetGameTimerSource([this] { return &gameTimer; });
        // The lambda reads `screenTimer` on every call, so a test that sets it to null makes the
        // bindings see no screen timer from then on.
        GameBindings::SetCurrentScreenTimerSource([this] { return screenTimer; });
        Run("hits = 0; function Hit() hits = hits + 1 end");
    }
    ~GameApiTimers() override
    {
        // Both sources are cleared so that no later test reaches the timers of a destroyed
        // fixture.
        GameBindings::SetGameTimerSource(nullptr);
        GameBindings::SetCurrentScreenTimerSource(nullptr);
    }

    // The game application's frame: the game timer is updated only while it is not paused.
    void GameFrames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            if (!gameTimer.IsPaused())
                gameTimer.Update(dt);
    }

    Brackwen::Timer ownScreenTimer;
    Brackwen::Timer* screenTimer = &ownScreenTimer;
    Brackwen::Timer gameTimer;
};

TEST_F(GameApiTimers, TimerWithNilWaitsOnTheCurrentScreenAndEachCallIsIndependent)
{
    // Each call schedules its own one-shot after 2.0 s. Three steps of 0.5 s reach 1.5 s, so
    // nothing has run yet; after three more (3.0 s), both have run, giving 2.
    Run("Timer('Hit', 2.0, nil); Timer('Hit', 2.0, nil)");
    for (int i = 0; i < 3; ++i)
        ownScreenTimer.Update(0.5f);
    EXPECT_EQ(Number("hits"), 0.0);
    for (int i = 0; i < 3; ++i)
        ownScreenTimer.Update(0.5f);
    EXPECT_EQ(Number("hits"), 2.0);
    for (int i = 0; i < 10; ++i)
        ownScreenTimer.Update(0.5f);
    EXPECT_EQ(Number("hits"), 2.0);  // one-shot
}

TEST_F(GameApiTimers, AGivenTimerIsUsedInsteadOfTheScreens)
{
    Brackwen::Timer given;
    luabind::globals(GetScriptHost()->GetState())["t"] = &given;
    // The screen timer's 2.0 s does not run either call, since both wait on `given`. Its three
    // steps of 0.3 s reach 0.9 s, which is past 0.5 s.
    Run("TimerDoString('code = 7', 0.5, t); Timer('Hit', 0.5, t)");
    ownScreenTimer.Update(1.0f);
    ownScreenTimer.Update(1.0f);
    EXPECT_TRUE(IsNil("code"));
    given.Update(0.3f);
    given.Update(0.3f);
    given.Update(0.3f);
    EXPECT_EQ(Number("code"), 7.0);
    EXPECT_EQ(Number("hits"), 1.0);
}

TEST_F(GameApiTimers, GameTimerPauseContinueAndClear)
{
    Run("GTimerPause(); GTimerDoString('done = true', 0.5); paused = GTimerPaused()");
    EXPECT_TRUE(Bool("paused"));
    EXPECT_TRUE(gameTimer.IsPaused());
    // GameFrames skips Update while the game timer is paused, so ten frames advance it by nothing.
    GameFrames(10, 0.1f);
    EXPECT_TRUE(IsNil("done"));

    Run("GTimerContinue(); paused = GTimerPaused()");
    EXPECT_FALSE(Bool("paused"));
    // After three frames (0.3 s) the 0.5 s wait has not passed. Five more frames bring it to 0.8
    // s, and the code runs.
    GameFrames(3, 0.1f);
    EXPECT_TRUE(IsNil("done"));
    GameFrames(5, 0.1f);
    EXPECT_TRUE(Bool("done"));

    // GTimerClear drops the pending call before any frame has run.
    Run("GTimerDoString('cleared = true', 0.5); GTimerClear()");
    GameFrames(10, 0.1f);
    EXPECT_TRUE(IsNil("cleared"));
}

TEST_F(GameApiTimers, WithoutATimerTheCallIsDroppedWithAnError)
{
    screenTimer = nullptr;
    GameBindings::SetGameTimerSource(nullptr);
    // With neither timer present, each of the three scheduling calls logs one error naming its
    // delay function, in that order. The pause, continue and clear calls add no error, and
    // GTimerPaused reads false.
    Run("Timer('Hit', 0.0, nil); TimerDoString('code = 1', 0.0, nil); GTimerDoString('code = 2', 0.0);"
        "GTimerPause(); paused = GTimerPaused(); GTimerContinue(); GTimerClear()");
    EXPECT_FALSE(Bool("paused"));
    EXPECT_THAT(log.Messages("Error"), ::testing::ElementsAre(::testing::HasSubstr("DelayScriptFunctionCall"),
                                                              ::testing::HasSubstr("DelayScriptDoString"),
                                                              ::testing::HasSubstr("DelayGlobalScriptDoString")));
}

TEST_F(GameApiTimers, ScriptErrorsInDelayedCodeAreReportedAndDropped)
{
    // A script error and a missing function are each logged, but they do not stop the Hit
    // scheduled after them.
    Run("TimerDoString('error(\"boom\")', 0.0, nil); Timer('NoSuchFunction', 0.0, nil); Timer('Hit', 0.0, nil)");
    for (int i = 0; i < 3; ++i)
        ownScreenTimer.Update(0.1f);
    EXPECT_EQ(Number("hits"), 1.0);
    EXPECT_THAT(log.Messages("Error"), ::testing::SizeIs(::testing::Ge(2u)));
}

} // namespace
