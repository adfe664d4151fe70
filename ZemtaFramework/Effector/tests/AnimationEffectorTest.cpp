// The key-frame effector driving a plain entity that an entity manager owns.
#include "ZemtaFramework/Effector/AnimationEffector.h"
#include "ZemtaFramework/Entity/tests/ProbeEntity.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CAnimationEffector;
using ZemtaFramework::CEntity;

namespace {

// Sums of steps and interpolated values are compared within this margin.
constexpr float Tolerance = 1e-4f;

class AnimationEffectorTest : public ::testing::Test
{
protected:
    // The manager is made current before the entities are created; the effector is attached to the
    // target so the target is its parent.
    AnimationEffectorTest()
    {
        SetCurrentEntityManager(&manager);
        Journal().clear();
        target = new CProbeEntity("target");
        manager.AddEntity(target);
        effector = new CAnimationEffector();
        manager.AddEntity(effector);
        effector->AttachTo(target);
        // A zero step before clearing the journal, so whatever the first update records is not
        // counted in any test.
        manager.Update(0.0f);
        Journal().clear();
    }
    // The manager is a member, so it stops being current when the fixture goes.
    ~AnimationEffectorTest() override { SetCurrentEntityManager(nullptr); }

    CEntityManager manager;
    CProbeEntity* target = nullptr;
    CAnimationEffector* effector = nullptr;
};

struct SKey
{
    float time;
    float value;
};

// One manager update and what the target's x is after it.
struct SStep
{
    // dt goes to the manager's update; x is the expected target x, running whether the effector is
    // expected to be unpaused.
    float dt;
    float x;
    bool running;
};

struct SRunCase
{
    std::string name;
    std::vector<SKey> keys;
    // mode goes to SetMode; modeAtEnd catches the rewrites made at ping-pong turns.
    int mode;
    bool smooth;
    // The x written by Play's jump to an end, before any update.
    float xAfterPlay;
    std::vector<SStep> steps;
    int modeAtEnd;
};

// Lets failure messages name the case.
std::ostream& operator<<(std::ostream& out, const SRunCase& run)
{
    return out << run.name;
}

class EffectorRunTest : public AnimationEffectorTest, public ::testing::WithParamInterface<SRunCase>
{
};

// Only track 1 is keyed, so x alone shows the run.
TEST_P(EffectorRunTest, AppliesTheTrackFrameByFrame)
{
    const SRunCase& run = GetParam();
    for (const SKey& key : run.keys)
        effector->SetKey(1, key.time, key.value);
    effector->SetMode(run.mode);
    effector->SetSmoothMode(1, run.smooth);
    effector->Play();
    EXPECT_NEAR(target->GetX(), run.xAfterPlay, Tolerance);

    for (std::size_t i = 0; i < run.steps.size(); ++i) {
        const SStep& step = run.steps[i];
        manager.Update(step.dt);
        EXPECT_NEAR(target->GetX(), step.x, Tolerance) << "after step " << i;
        EXPECT_EQ(!effector->IsPaused(), step.running) << "after step " << i;
    }
    EXPECT_EQ(effector->GetMode(), run.modeAtEnd);
}

// Each case lists name, track 1 keys, mode, smooth, x after Play, steps as dt, x and running, and
// the final mode. In ReverseLoopRestartsAtTheFinish, mode 5 is reverse plus loop: Play writes 10,
// steps of 0.5 reach 5 and then 0 at time 0, still running; the next 0.5 goes below 0, so
// SetToFinish writes 10 and restarts at time 1, and 0.25 more gives 7.5.
INSTANTIATE_TEST_SUITE_P(Modes, EffectorRunTest, ::testing::Values(
    // The clock standing exactly on the animation time is not yet the end.
    SRunCase{"ForwardOnce", {{0, 0}, {1, 10}}, 2, true, 0,
             {{0.25f, 2.5f, true}, {0.25f, 5, true}, {0.5f, 10, true}, {0.25f, 10, false}}, 2},
    SRunCase{"SteppedHoldsEachKeyUntilTheNext", {{0, 0}, {1, 10}}, 2, false, 0,
             {{0.5f, 0, true}, {0.25f, 0, true}, {0.25f, 10, true}}, 2},
    SRunCase{"ReverseOnceRunsFromTheFinish", {{0, 0}, {1, 10}}, 1, true, 10,
             {{0.25f, 7.5f, true}, {0.5f, 2.5f, true}, {0.25f, 0, true}, {0.25f, 0, false}}, 1},
    SRunCase{"LoopRestartsAndDropsTheOvershoot", {{0, 0}, {1, 10}}, 4, true, 0,
             {{0.5f, 5, true}, {0.5f, 10, true}, {0.5f, 0, true}, {0.5f, 5, true}}, 4},
    SRunCase{"ReverseLoopRestartsAtTheFinish", {{0, 0}, {1, 10}}, 5, true, 10,
             {{0.5f, 5, true}, {0.5f, 0, true}, {0.5f, 10, true}, {0.25f, 7.5f, true}}, 5},
    SRunCase{"PingPongTurnsAtBothEnds", {{0, 0}, {1, 10}}, 8, true, 0,
             {{0.5f, 5, true}, {0.5f, 10, true}, {0.5f, 10, true}, {0.25f, 7.5f, true},
              {0.75f, 0, true}, {0.5f, 0, true}, {0.5f, 5, true}},
             8},
    // Ping-pong is tested before loop, and the turn rewrites the whole mode.
    SRunCase{"PingPongWinsOverLoop", {{0, 0}, {1, 10}}, 12 | 16, true, 0,
             {{0.5f, 5, true}, {0.75f, 10, true}, {0.25f, 7.5f, true}}, 9},
    // A long step crossing a key ends on that key, not on the interpolated value.
    SRunCase{"CrossingAKeyEndsTheStepOnIt", {{0, 0}, {1, 10}, {2, 20}}, 2, true, 0,
             {{0.9f, 9, true}, {0.6f, 10, true}, {0.25f, 17.5f, true}}, 2},
    SRunCase{"AtMostOneKeyPerStep", {{0, 0}, {1, 10}, {2, 20}, {3, 30}}, 2, false, 0,
             {{2.5f, 10, true}, {0, 20, true}, {0, 20, true}, {0.5f, 30, true}}, 2},
    SRunCase{"KeysBeforeZeroAreCutAtZero", {{-1, 0}, {1, 10}}, 2, true, 5,
             {{0.5f, 7.5f, true}, {0.5f, 10, true}}, 2},
    SRunCase{"KeysSetOutOfOrderAreSortedAtPlay", {{1, 10}, {2, 0}, {0, 0}}, 2, true, 0,
             {{0.5f, 5, true}, {0.5f, 10, true}, {0.5f, 5, true}, {0.5f, 0, true}, {0.25f, 0, false}}, 2}
), [](const ::testing::TestParamInfo<SRunCase>& info) { return info.param.name; });

// The new effector is paused, so the first update moves neither x nor the clock. Go alone starts
// from the keys as set: at time 0.5 between (0, 5) and (1, 10) x is 5 + 0.5 * 5 = 7.5.
TEST_F(AnimationEffectorTest, DoesNothingUntilStarted)
{
    effector->SetKey(1, 0, 5);
    effector->SetKey(1, 1, 10);
    manager.Update(0.5f);
    EXPECT_EQ(target->GetX(), 0.0f);
    EXPECT_EQ(effector->GetCurrentTime(), 0.0f);

    effector->Go();
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(target->GetX(), 7.5f);
}

// Being invisible keeps the effector out of the render list, and DestroyEffectors kills and
// detaches it while the target lives.
TEST_F(AnimationEffectorTest, IsNeitherDrawnNorSparedByDestroyEffectors)
{
    EXPECT_THAT(manager.GetRenderList(), ElementsAre(target));
    target->DestroyEffectors();
    EXPECT_FALSE(effector->IsAlive());
    EXPECT_EQ(effector->GetParent(), nullptr);
    EXPECT_TRUE(target->IsAlive());
}

// The key at 2 stretches the time to 2, then it is cut to 1. At 0.5, x = 0.5 * 20 / 2 = 5; the
// step to 1.25 passes the end, which writes the last key, 20, clamps the clock to 1 and pauses.
TEST_F(AnimationEffectorTest, AShortAnimationTimeEndsTheRunWithTheLastKeys)
{
    effector->SetKey(1, 0, 0);
    effector->SetKey(1, 2, 20);
    effector->SetAnimationTime(1);
    effector->Play();
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(target->GetX(), 5);
    manager.Update(0.75f);
    EXPECT_FLOAT_EQ(target->GetX(), 20);
    EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 1);
    EXPECT_TRUE(effector->IsPaused());
}

// Play writes 7 at once. The steps to 0.25 and 0.5 leave the x of 3 alone, since a one-key track
// has no next key; the step to 0.75 passes the animation time of 0.5 and writes 7 again.
TEST_F(AnimationEffectorTest, ASingleKeyIsWrittenOnlyAtTheEndsOfTheRun)
{
    effector->SetKey(1, 0.5f, 7);
    effector->Play();
    EXPECT_EQ(target->GetX(), 7);
    target->SetX(3);
    manager.Update(0.25f);
    manager.Update(0.25f);
    EXPECT_EQ(target->GetX(), 3);
    manager.Update(0.25f);
    EXPECT_EQ(target->GetX(), 7);
}

TEST_F(AnimationEffectorTest, EachTrackWritesItsPropertyWithItsNotification)
{
    struct SCase
    {
        int track;
        float value;
        float (CEntity::*read)() const;
        float expected;
        std::vector<std::string> notes;
    };
    // EraseAllKeys leaves one keyed track per case, and SetToStart writes its first key. The
    // opacity expectations stay within 0 to 1; angle and opacity record no notes.
    const std::vector<SCase> cases = {
        {1, 4, &CEntity::GetX, 4, {"target.OnMove"}},
        {2, 5, &CEntity::GetY, 5, {"target.OnMove"}},
        {3, 0.5f, &CEntity::GetAngle, 0.5f, {}},
        {4, 1.5f, &CEntity::GetOpacity, 1, {}},
        {4, -0.5f, &CEntity::GetOpacity, 0, {}},
        {5, 2, &CEntity::GetScaleX, 2, {"target.OnScale"}},
        {5, 3, &CEntity::GetScaleY, 3, {"target.OnScale"}},
        {6, 4, &CEntity::GetScaleX, 4, {"target.OnScale"}},
        {7, 5, &CEntity::GetScaleY, 5, {"target.OnScale"}},
    };
    for (const SCase& c : cases) {
        effector->EraseAllKeys();
        effector->SetKey(c.track, 0, c.value);
        Journal().clear();
        effector->SetToStart();
        EXPECT_EQ((target->*c.read)(), c.expected) << "track " << c.track;
        EXPECT_EQ(Journal(), c.notes) << "track " << c.track;
    }
    // Scale 5 moved both; x scale and y scale leave the other alone.
    EXPECT_EQ(target->GetScaleX(), 4);
    EXPECT_EQ(target->GetScaleY(), 5);
}

// The root is moved, turned a quarter turn and doubled, so the screen keys must go through the
// parent chain to land the target at screen (150, 120).
TEST_F(AnimationEffectorTest, ScreenKeysModePlacesTheTargetOnTheScreenThroughItsParents)
{
    CEntity* root = new CEntity();
    manager.AddEntity(root);
    root->SetXY(100, 100);
    root->SetAngle(std::acos(-1.0f) / 2);
    root->SetScale(2);
    target->AttachTo(root);

    effector->SetKeysMode(CAnimationEffector::KeysModeScreen);
    effector->SetKey(1, 0, 150);
    effector->SetKey(2, 0, 120);
    effector->Play();
    EXPECT_NEAR(target->GetScrX(), 150, 1e-3);
    EXPECT_NEAR(target->GetScrY(), 120, 1e-3);
}

// The second key at 2 replaces the first, so two keys remain and the time stays 2; the second
// removal finds nothing.
TEST_F(AnimationEffectorTest, KeysAreReplacedByTimeAndStretchTheAnimation)
{
    effector->SetKey(1, 2, 5);
    effector->SetKey(1, 1, 3);
    effector->SetKey(1, 2, 8);
    EXPECT_EQ(effector->GetAnimationTime(), 2);
    const auto& keys = effector->GetKeys(1);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].time, 1);
    EXPECT_EQ(keys[1].value, 8);

    EXPECT_TRUE(effector->RemoveKeyAt(1, 1));
    EXPECT_FALSE(effector->RemoveKeyAt(1, 1));

    effector->EraseAllKeys();
    EXPECT_THAT(effector->GetKeys(1), IsEmpty());
    EXPECT_EQ(effector->GetAnimationTime(), 2);
}

// Refused tracks keep no keys and report not smooth; NaN and infinite times add no key and leave
// the animation time at 0. Track 7 starts smooth.
TEST_F(AnimationEffectorTest, RefusesTrackNumbersOutsideOneToSevenAndTimesThatAreNotNumbers)
{
    for (int track : {0, 8, -1}) {
        effector->SetKey(track, 5, 1);
        effector->SetSmoothMode(track, true);
        EXPECT_FALSE(effector->IsSmoothMode(track));
        EXPECT_THAT(effector->GetKeys(track), IsEmpty());
    }
    effector->SetKey(1, std::numeric_limits<float>::quiet_NaN(), 1);
    effector->SetKey(1, std::numeric_limits<float>::infinity(), 1);
    EXPECT_THAT(effector->GetKeys(1), IsEmpty());
    EXPECT_EQ(effector->GetAnimationTime(), 0);

    EXPECT_TRUE(effector->IsSmoothMode(7));
    effector->SetSmoothMode(7, false);
    EXPECT_FALSE(effector->IsSmoothMode(7));
}

// Track 1 lies wholly before 0 and stays; track 2 loses its key at -1 and keeps its key at 0
// unchanged.
TEST_F(AnimationEffectorTest, KeysEntirelyBeforeZeroStayAsTheyAre)
{
    effector->SetKey(1, -1, 4);
    effector->SetKey(1, -2, 2);
    effector->SetKey(2, -1, 0);
    effector->SetKey(2, 0, 6);
    effector->SetKey(2, 1, 9);
    effector->PrepareKeys();
    const auto& x = effector->GetKeys(1);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0].time, -2);
    EXPECT_EQ(x[1].time, -1);
    // A key exactly at 0 is kept as it is and everything before it goes.
    const auto& y = effector->GetKeys(2);
    ASSERT_EQ(y.size(), 2u);
    EXPECT_EQ(y[0].time, 0);
    EXPECT_EQ(y[0].value, 6);
}

// After Stop the update of 0.25 is ignored, so Resume goes on from 0.5 and the next 0.25 reaches
// 7.5. Play then rewinds to 0 and writes the first key.
TEST_F(AnimationEffectorTest, ResumeGoesOnFromWhereItStood)
{
    effector->SetKey(1, 0, 0);
    effector->SetKey(1, 1, 10);
    effector->Play();
    manager.Update(0.5f);
    effector->Stop();
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(target->GetX(), 5);
    effector->Resume();
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(target->GetX(), 7.5f);
    effector->Play();
    EXPECT_FLOAT_EQ(target->GetX(), 0);
    EXPECT_EQ(effector->GetCurrentTime(), 0);
}

// The update to 0.5 lands exactly on the end and is not yet the end; the next one writes 10 and
// destroys the effector. One more update leaves the target without children and the manager
// holding only the target.
TEST_F(AnimationEffectorTest, DestroysItselfAtTheEndOfARunThatDoesNotRepeat)
{
    effector->SetKey(1, 0, 0);
    effector->SetKey(1, 0.5f, 10);
    effector->SetDestroysOnEnd(true);
    effector->Play();
    manager.Update(0.5f);
    EXPECT_TRUE(effector->IsAlive());
    manager.Update(0.25f);
    EXPECT_FALSE(effector->IsAlive());
    EXPECT_EQ(target->GetX(), 10);
    EXPECT_TRUE(target->IsAlive());

    manager.Update(0.25f);
    EXPECT_FALSE(target->HasChilds());
    EXPECT_EQ(manager.GetEntities().size(), 1u);
}

// Ten steps of 0.25 pass the 0.5 second end several times; each end restarts instead of
// destroying.
TEST_F(AnimationEffectorTest, RepeatingRunsAreNeverDestroyedAtTheirEnds)
{
    for (int mode : {CAnimationEffector::ModeLoop, CAnimationEffector::ModePingPong}) {
        effector->EraseAllKeys();
        effector->SetKey(1, 0, 0);
        effector->SetKey(1, 0.5f, 10);
        effector->SetDestroysOnEnd(true);
        effector->SetMode(mode);
        effector->Play();
        for (int i = 0; i < 10; ++i)
            manager.Update(0.25f);
        EXPECT_TRUE(effector->IsAlive()) << "mode " << mode;
        EXPECT_FALSE(effector->IsPaused()) << "mode " << mode;
    }
}

// With no keys the clock still runs; the step from 0.25 by 0.5 is clamped to 0.5 and pauses.
TEST_F(AnimationEffectorTest, WithoutKeysTheClockRunsToTheEndAndStops)
{
    effector->SetAnimationTime(0.5f);
    effector->Play();
    manager.Update(0.25f);
    EXPECT_EQ(effector->GetCurrentTime(), 0.25f);
    manager.Update(0.5f);
    EXPECT_TRUE(effector->IsPaused());
    EXPECT_EQ(effector->GetCurrentTime(), 0.5f);
}

// Play without a parent returns before Go, so the effector stays paused; a direct Update does not
// move the clock either. SetToFinish still moves the clock to 1, the time the keys stretched, but
// writes nothing.
TEST_F(AnimationEffectorTest, WithoutATargetNothingIsWrittenOrStarted)
{
    effector->SetKey(1, 0, 4);
    effector->SetKey(1, 1, 8);
    effector->Detach();
    effector->Play();
    EXPECT_TRUE(effector->IsPaused());
    effector->Go();
    effector->Update(0.5f);
    EXPECT_EQ(effector->GetCurrentTime(), 0);
    effector->SetToFinish();
    EXPECT_EQ(effector->GetCurrentTime(), 1);
    EXPECT_EQ(target->GetX(), 0);
}

} // namespace
