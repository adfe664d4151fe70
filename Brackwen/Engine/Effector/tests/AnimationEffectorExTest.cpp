// The animation effector's start delay, life window and self-registration, on entities that a
// manager owns.
#include "Brackwen/Engine/Effector/AutoRegisterAnimationEffector.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ::testing::ElementsAre;
using Brackwen::CAnimationEffectorEx;
using Brackwen::CAutoRegisterAnimationEffector;
using ZemtaFramework::CEntity;

namespace {

class AnimationEffectorExTest : public ::testing::Test
{
protected:
    // The current manager is set before any entity exists, so self-registering entities find it;
    // the destructor clears it again.
    AnimationEffectorExTest()
    {
        SetCurrentEntityManager(&manager);
        target = new CEntity();
        target->SetName("target");
        manager.AddEntity(target);
        effector = new CAnimationEffectorEx();
        manager.AddEntity(effector);
        effector->AttachTo(target);
        // Track 1 (x in the docs) goes from 0 at time 0 to 10 at time 1, which gives an animation
        // time of 1.
        effector->SetKey(1, 0, 0);
        effector->SetKey(1, 1, 10);
        // A zero step merges the added entities into the manager's list, so later updates step the
        // effector.
        manager.Update(0.0f);
    }
    ~AnimationEffectorExTest() override { SetCurrentEntityManager(nullptr); }

    bool Owns(const CEntity* entity) const
    {
        const auto& list = manager.GetEntities();
        return std::any_of(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == entity; });
    }

    CEntityManager manager;
    CEntity* target = nullptr;
    CAnimationEffectorEx* effector = nullptr;
};

TEST_F(AnimationEffectorExTest, ADelayOnlyCountsDownThenTheWholeStepRuns)
{
    // X is moved off the start so the next check proves that PlayAt rewound it.
    target->SetX(-1);
    effector->PlayAt(0.5f);
    EXPECT_EQ(target->GetX(), 0);  // start values shown during the delay
    // Steps of 0.2 against a 0.5 delay leave 0.3 and then 0.1. The third step ends the delay and
    // runs its whole 0.2, and the fourth reaches 0.4, where x is 4.
    const std::vector<float> expectedTimes = {0, 0, 0.2f, 0.4f};
    std::vector<float> times;
    for (int i = 0; i < 4; ++i) {
        manager.Update(0.2f);
        times.push_back(effector->GetCurrentTime());
    }
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expectedTimes[i], 1e-5) << "after update " << i;
    EXPECT_NEAR(target->GetX(), 4, 1e-4);
}

TEST_F(AnimationEffectorExTest, AZeroDelayEndsInTheFirstStep)
{
    // 0 minus 0.25 is not above zero, so the first step ends the delay and advances by the full
    // 0.25.
    effector->PlayAt(0);
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(effector->GetCurrentTime(), 0.25f);
}

TEST_F(AnimationEffectorExTest, PlayAtInReverseShowsTheFinish)
{
    // In reverse, PlayAt rewinds to the finish, where x is 10, and still calls Go.
    effector->SetMode(CAnimationEffectorEx::ModeReverse);
    effector->PlayAt(1);
    EXPECT_EQ(target->GetX(), 10);
    EXPECT_FALSE(effector->IsPaused());
}

TEST_F(AnimationEffectorExTest, WithoutATargetADelayIsStoredAndCountedDownOnly)
{
    // With no parent, PlayAt returns before Go, so the effector stays paused. After Go, the steps
    // leave the clock at 0.
    effector->Detach();
    effector->PlayAt(0.1f);
    EXPECT_TRUE(effector->IsPaused());
    effector->Go();
    effector->Update(0.25f);
    effector->Update(0.25f);
    EXPECT_EQ(effector->GetCurrentTime(), 0);
}

TEST_F(AnimationEffectorExTest, TheLifeWindowStretchesTheAnimationAndIncludesBothEnds)
{
    // End 2 stretches the animation time from 1 to 2; the second window ends at 1.5 and does not
    // shrink it.
    effector->SetLifeTime(1, 2);
    EXPECT_EQ(effector->GetAnimationTime(), 2);
    effector->SetLifeTime(0.5f, 1.5f);
    EXPECT_EQ(effector->GetAnimationTime(), 2);

    struct SCase
    {
        float time;
        bool visible;
    };
    effector->SetLifeTime(1, 2);
    for (const SCase& c : {SCase{0.99f, false}, SCase{1, true}, SCase{2, true}, SCase{2.01f, false},
                           SCase{1.5f, true}}) {
        effector->SetCurrentTime(c.time);
        effector->CheckLifeTime();
        EXPECT_EQ(target->IsVisible(), c.visible) << "at " << c.time;
    }
}

TEST_F(AnimationEffectorExTest, TheWindowRulesTheVisibleFlagButNeverTheHiddenOne)
{
    effector->SetLifeTime(0.5f, 0.75f);
    // Play uses the base jump, so the target stays visible until the first step.
    effector->Play();  // the base jump: no check yet
    EXPECT_TRUE(target->IsVisible());
    // Time 0.25 lies before 0.5, so the target is hidden and drops out of the render list.
    manager.Update(0.25f);
    EXPECT_FALSE(target->IsVisible());
    EXPECT_THAT(manager.GetRenderList(), ::testing::IsEmpty());

    // A script shows it outside the window; the next step hides it again.
    target->SetVisible(true);
    manager.Update(0.1f);
    EXPECT_FALSE(target->IsVisible());

    // Hidden by a script, it stays hidden inside the window.
    target->Hide();
    // Time 0.6 is inside the window, but Hide keeps the target hidden until Show.
    manager.Update(0.25f);
    EXPECT_FALSE(target->IsVisible());
    target->Show();
    EXPECT_TRUE(target->IsVisible());
    EXPECT_THAT(manager.GetRenderList(), ElementsAre(target));
}

TEST_F(AnimationEffectorExTest, JumpsCheckTheWindowAtOnce)
{
    // The keys end at 1, so the finish lies outside 0 to 0.5 and the start lies inside.
    effector->SetLifeTime(0, 0.5f);
    effector->SetToFinish();
    EXPECT_FALSE(target->IsVisible());
    effector->SetToStart();
    EXPECT_TRUE(target->IsVisible());
}

TEST_F(AnimationEffectorExTest, AnEmptyWindowHidesAtEveryCheck)
{
    // End 1 does not exceed the animation time of 1, so nothing is stretched, and no time t
    // satisfies 2 ≤ t ≤ 1.
    effector->SetLifeTime(2, 1);
    effector->Play();
    manager.Update(0.25f);
    EXPECT_FALSE(target->IsVisible());
    target->SetVisible(true);
    manager.Update(1.5f);
    EXPECT_FALSE(target->IsVisible());
}

// A composition element answering the life-time check through its own operation.
class CCompositionTarget : public CEntity, public Brackwen::ICompositionVisibility
{
public:
    void SetVisible(bool visible) override { calls.push_back(visible); }
    std::vector<bool> calls;
};

TEST_F(AnimationEffectorExTest, UnderACompositionTheElementGetsEveryCheck)
{
    auto* element = new CCompositionTarget();
    manager.AddEntity(element);
    effector->AttachTo(element);
    effector->SetLifeTime(0, 0.5f);
    effector->Play();

    // The flag is set only around direct updates. Times 0.25, 0.75 and 0.85 give true, false,
    // false, and the repeated false shows that the element gets unchanged results too.
    Brackwen::CompositionUpdateFlag = true;
    effector->Update(0.25f);
    effector->Update(0.5f);
    effector->Update(0.1f);
    Brackwen::CompositionUpdateFlag = false;
    EXPECT_THAT(element->calls, ElementsAre(true, false, false));

    // Outside a composition update the plain rule holds.
    effector->CheckLifeTime();
    EXPECT_FALSE(element->IsVisible());
}

TEST(AutoRegisterAnimationEffectorTest, HandsItselfToTheManagerAndIsDeletedAfterItsEnd)
{
    CEntityManager manager;
    SetCurrentEntityManager(&manager);
    auto* target = new CEntity();
    manager.AddEntity(target);
    manager.Update(0);

    CAutoRegisterAnimationEffector* effector = Brackwen::CreateAnimationEffector();
    // Only the target is listed; the effector stays pending until the end of the next update.
    EXPECT_EQ(manager.GetEntities().size(), 1u);  // pending until the end of the next update
    effector->AttachTo(target);
    effector->SetKey(4, 0, 1);
    effector->SetKey(4, 0.5f, 0);
    effector->SetDestroysOnEnd(true);
    effector->Play();
    // This update merges the effector without stepping it, so the opacity keeps its value.
    manager.Update(0.25f);  // merged: not updated in this one
    EXPECT_EQ(target->GetOpacity(), 1);
    EXPECT_EQ(manager.GetEntities().size(), 2u);
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(target->GetOpacity(), 0);
    EXPECT_TRUE(effector->IsAlive());
    // Time passes the end at 0.5, so the effector stops and is destroyed. It stays listed until
    // the following update sweeps it.
    manager.Update(0.25f);  // past the end: stopped and destroyed
    EXPECT_FALSE(effector->IsAlive());
    EXPECT_EQ(manager.GetEntities().size(), 2u);
    manager.Update(0.25f);
    EXPECT_EQ(manager.GetEntities().size(), 1u);
    // Removing the swept effector also leaves the target without children.
    EXPECT_FALSE(target->HasChilds());
    SetCurrentEntityManager(nullptr);
}

TEST(AutoRegisterAnimationEffectorTest, AttachesByDottedNameAndWarnsWhenNothingMatches)
{
    CGameLogCapture log("attach_by_name.html");
    CEntityManager manager;
    SetCurrentEntityManager(&manager);
    auto* screen = new CEntity();
    screen->SetName("screen");
    manager.AddEntity(screen);
    auto* button = new CEntity();
    button->SetName("button");
    manager.AddEntity(button);
    button->AttachTo(screen);
    manager.Update(0);

    auto* effector = new CAutoRegisterAnimationEffector();
    // Only the full dotted name matches. "button" alone and the empty name both fail, leave the
    // parent on button and log one warning each.
    effector->AttachTo("screen.button");
    EXPECT_EQ(effector->GetParent(), button);
    effector->AttachTo("button");
    EXPECT_EQ(effector->GetParent(), button);
    effector->AttachTo("");
    EXPECT_EQ(effector->GetParent(), button);
    EXPECT_THAT(log.Messages("Warning"), ElementsAre("Attaching to a NULL object", "Attaching to a NULL object"));
    SetCurrentEntityManager(nullptr);
}

} // namespace
