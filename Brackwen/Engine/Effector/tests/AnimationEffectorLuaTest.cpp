// Scripts making, attaching, keying and starting animation effectors through the real script host.
#include "Brackwen/Engine/Effector/AutoRegisterAnimationEffector.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>

using ::testing::ElementsAre;
using Brackwen::CAnimationEffectorEx;
using ZemtaFramework::CCountBase;
using ZemtaFramework::CEntity;

namespace {

class AnimationEffectorLuaTest : public ScriptFixture
{
protected:
    bool Owns(const CEntity* entity) const
    {
        const auto& list = manager.GetEntities();
        return std::any_of(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == entity; });
    }
    CAnimationEffectorEx* Effector(const std::string& global)
    {
        return luabind::object_cast<CAnimationEffectorEx*>(luabind::globals(GetScriptHost()->GetState())[global]);
    }
};

// The effector is made by the Lua constructor, so the Lua value owns it and the manager never
// lists it. The manager's updates therefore never advance it, and only a direct Update call moves
// the target.
TEST_F(AnimationEffectorLuaTest, AScriptsOwnEffectorIsNeverUpdatedByTheManager)
{
    const int before = CCountBase::GetLiveEntityCount();
    // The keys with first argument 1 take the target's x from 2 at time 0 to 12 at time 1. Play
    // sets the target to the start value, so x reads 2 at once, and the length, 1, is the time of
    // the last key.
    Run("target = CreateAutoRegisterEntity()\n"
        "fx = AnimationEffector()\n"
        "fx:AttachTo(target)\n"
        "fx:SetKey(1, 0, 2) fx:SetKey(1, 1, 12)\n"
        "fx:Play()\n"
        "x = target:GetX() paused = fx:IsPaused() length = fx:GetAnimationTime()");
    EXPECT_EQ(Number("x"), 2);
    EXPECT_FALSE(Bool("paused"));
    EXPECT_EQ(Number("length"), 1);
    CAnimationEffectorEx* effector = Effector("fx");
    EXPECT_FALSE(Owns(effector));
    // These two manager updates add up to a whole second, yet the effector's time stays 0, because
    // the manager does not hold it.
    manager.Update(0.5f);
    manager.Update(0.5f);
    EXPECT_EQ(effector->GetCurrentTime(), 0);

    // The script drives it by hand here; the Lua value owns it and deletes it when collected.
    effector->Update(0.5f);
    Run("x = target:GetX()");
    EXPECT_EQ(Number("x"), 7);
    // Collecting the last Lua reference deletes the effector, which leaves only the target of this
    // test alive (before + 1). Deleting it also took it out of the target's children.
    Run("fx = nil collectgarbage()");
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 1);
    Run("hasChilds = target:HasChilds()");
    EXPECT_FALSE(Bool("hasChilds"));
}

// Goes through each method bound for the effector once, in a single script. The keys with first
// argument 4 set opacity (1 to 0 over 2 s) and the key with first argument 3 sets the angle (0.5).
// AttachTo(nil) keeps target as the parent, so every later call still acts on target.
TEST_F(AnimationEffectorLuaTest, TheEffectorOperationsThroughTheScript)
{
    Run("target = CreateAutoRegisterEntity()\n"
        "fx = AnimationEffector()\n"
        "fx:AttachTo(target) fx:AttachTo(nil)\n"
        "fx:SetKey(4, 0, 1) fx:SetKey(4, 2, 0) fx:SetKey(3, 0, 0.5)\n"
        "fx:SetAnimationTime(4) length = fx:GetAnimationTime()\n"
        "fx:SetSmoothMode(4, false) smooth = fx:IsSmoothMode(4) otherSmooth = fx:IsSmoothMode(3)\n"
        "fx:SetDestroysOnEnd(true) destroys = fx:IsDestroysOnEnd()\n"
        "fx:SetToFinish() finishOpacity = target:GetOpacity() finishPaused = fx:IsPaused()\n"
        "fx:SetToStart() startOpacity = target:GetOpacity() angle = target:GetAngle()\n"
        "fx:Go() goes = not fx:IsPaused() fx:Stop() stops = fx:IsPaused()\n"
        "fx:SetMode(1) fx:SetKeysMode(1) fx:SetCurrentTime(1.5)\n"
        "fx:SetLifeTime(0, 5) stretched = fx:GetAnimationTime()\n"
        "fx:PlayAt(0.5) afterPlayAt = fx:IsPaused()\n"
        "fx:EraseAllKeys() fx:Destroy()\n"
        "noEntityMethods = (fx.GetX == nil)");
    // SetAnimationTime(4) stretches the keyed 2 s to 4, and later SetLifeTime(0, 5) stretches it
    // again to 5.
    EXPECT_EQ(Number("length"), 4);
    EXPECT_FALSE(Bool("smooth"));
    EXPECT_TRUE(Bool("otherSmooth"));
    EXPECT_TRUE(Bool("destroys"));
    // SetToFinish applies the last key values (opacity 0) and pauses the effector. SetToStart then
    // applies the first ones (opacity 1, angle 0.5).
    EXPECT_EQ(Number("finishOpacity"), 0);
    EXPECT_TRUE(Bool("finishPaused"));
    EXPECT_EQ(Number("startOpacity"), 1);
    EXPECT_FLOAT_EQ(Number("angle"), 0.5);
    EXPECT_TRUE(Bool("goes"));
    EXPECT_TRUE(Bool("stops"));
    EXPECT_EQ(Number("stretched"), 5);
    EXPECT_FALSE(Bool("afterPlayAt"));
    // The effector's Lua class has no GetX, so the entity methods are not inherited by it in
    // scripts.
    EXPECT_TRUE(Bool("noEntityMethods"));

    CAnimationEffectorEx* effector = Effector("fx");
    EXPECT_EQ(effector->GetMode(), 1);
    EXPECT_EQ(effector->GetKeysMode(), 1);
    EXPECT_EQ(effector->GetCurrentTime(), 5);  // PlayAt in reverse stands at the (stretched) finish
    // EraseAllKeys empties every key list. Destroy only marks the effector as no longer alive: it
    // keeps its parent until the manager sweeps it.
    EXPECT_TRUE(effector->GetKeys(4).empty());
    EXPECT_FALSE(effector->IsAlive());
    EXPECT_NE(effector->GetParent(), nullptr);
}

// Arguments that cannot be converted are raised as Lua errors rather than ignored: a string where
// a number is expected, a missing value, and a name passed to this class's AttachTo, which takes
// only an entity.
TEST_F(AnimationEffectorLuaTest, WrongArgumentsAreScriptErrors)
{
    Run("fx = AnimationEffector()");
    EXPECT_NE(RunExpectingError("fx:SetKey('one', 0, 1)"), "");
    EXPECT_NE(RunExpectingError("fx:SetKey(1, 0)"), "");
    EXPECT_NE(RunExpectingError("fx:AttachTo('name')"), "");
}

// Unlike AnimationEffector(), the created effector's AttachTo takes a name. A bare child name is
// not found and is logged once as a warning, while the dotted path from the parent finds it.
TEST_F(AnimationEffectorLuaTest, ACreatedEffectorFindsItsTargetByDottedName)
{
    CGameLogCapture log("effector_lua_attach.html");
    Run("screen = CreateAutoRegisterEntity() screen:SetName('screen')\n"
        "button = CreateAutoRegisterEntity() button:SetName('button') button:AttachTo(screen)");
    // Takes the pending screen and button into the manager so that the name lookup below can find
    // them.
    manager.Update(0);
    Run("fx = CreateAnimationEffector()\n"
        "fx:AttachTo('button')\n"
        "fx:AttachTo('screen.button')\n"
        "fx:SetKey(1, 0, 0) fx:SetKey(1, 1, 100)\n"
        "fx:Play()");
    EXPECT_THAT(log.Messages("Warning"), ElementsAre("Attaching to a NULL object"));
    CAnimationEffectorEx* effector = Effector("fx");
    EXPECT_FALSE(Owns(effector));  // pending
    // Only one of these two updates advances the effector: 100 * 0.25 gives the x of 25. The
    // update that first takes it in leaves the animation where it was.
    manager.Update(0.25f);
    EXPECT_TRUE(Owns(effector));
    manager.Update(0.25f);
    Run("x = button:GetX()");
    EXPECT_FLOAT_EQ(Number("x"), 25);

    // The effector was the button's child, so after Detach the button has no children and the
    // expression is true.
    Run("fx:Detach() detached = not screen:HasChilds() or not button:HasChilds()");
    EXPECT_TRUE(Bool("detached"));
    EXPECT_EQ(effector->GetParent(), nullptr);
}

// An empty name finds nothing and is logged as a warning. Play then leaves the unattached effector
// paused, so the key value 50 never reaches any entity.
TEST_F(AnimationEffectorLuaTest, AnUnattachedCreatedEffectorChangesNothing)
{
    CGameLogCapture log("effector_lua_unattached.html");
    Run("target = CreateAutoRegisterEntity()\n"
        "fx = CreateAnimationEffector()\n"
        "fx:AttachTo('')\n"
        "fx:SetKey(1, 0, 50) fx:Play() paused = fx:IsPaused()");
    EXPECT_THAT(log.Messages("Warning"), ElementsAre("Attaching to a NULL object"));
    EXPECT_TRUE(Bool("paused"));
    manager.Update(0.25f);
    manager.Update(0.25f);
    Run("x = target:GetX()");
    EXPECT_EQ(Number("x"), 0);
}

// AutoRegAnimationEffector() gives the effector to the manager. Collecting the Lua value therefore
// deletes nothing: target plus effector gives before + 2 live entities.
TEST_F(AnimationEffectorLuaTest, TheLuaConstructorHandsTheEffectorToTheManagerForGood)
{
    const int before = CCountBase::GetLiveEntityCount();
    Run("target = CreateAutoRegisterEntity()\n"
        "fx = AutoRegAnimationEffector()\n"
        "fx:AttachTo(target)\n"
        "fx:SetKey(7, 0, 1) fx:SetKey(7, 0.5, 3) fx:SetDestroysOnEnd(true) fx:Play()");
    CAnimationEffectorEx* effector = Effector("fx");
    Run("fx = nil collectgarbage()");
    manager.Update(0.25f);
    ASSERT_TRUE(Owns(effector));
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 2);

    manager.Update(0.5f);
    manager.Update(0.25f);  // ends and destroys itself
    manager.Update(0.25f);  // deleted by the manager, once
    EXPECT_FALSE(Owns(effector));
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 1);
    // The last key's value (3) stays on the target's vertical scale after the effector is gone.
    // The horizontal scale, which has no keys, keeps its 1.
    Run("scale = target:GetScaleY() scaleX = target:GetScaleX()");
    EXPECT_EQ(Number("scale"), 3);
    EXPECT_EQ(Number("scaleX"), 1);
}

// Two effectors on separate properties of one target run side by side. The first 0.5 s update only
// takes them in, so each ends halfway: x is 40 * 0.5 = 20 and opacity is 1 - 0.5 = 0.5.
TEST_F(AnimationEffectorLuaTest, TwoEffectorsOnOneTargetMoveAndFadeItTogether)
{
    Run("target = CreateAutoRegisterEntity()\n"
        "move = CreateAnimationEffector() move:AttachTo(target)\n"
        "move:SetKey(1, 0, 0) move:SetKey(1, 1, 40) move:Play()\n"
        "fade = CreateAnimationEffector() fade:AttachTo(target)\n"
        "fade:SetKey(4, 0, 1) fade:SetKey(4, 1, 0) fade:Play()");
    manager.Update(0.5f);
    manager.Update(0.5f);
    Run("x = target:GetX() opacity = target:GetOpacity()");
    EXPECT_FLOAT_EQ(Number("x"), 20);
    EXPECT_FLOAT_EQ(Number("opacity"), 0.5);
}

} // namespace
