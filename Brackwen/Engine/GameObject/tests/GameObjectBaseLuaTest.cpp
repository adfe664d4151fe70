// The Lua class "CGameObjectBase" and the global coordinate and overlap functions, run from scripts.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/GameObject/tests/GameObjectTestSupport.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

using Brackwen::CGameObjectBase;
using ::testing::HasSubstr;

namespace {

// Counts its updates, to show that "Update" reaches a derived game object.
class CCountingObject : public CGameObjectBase
{
public:
    // Position (100, 100) and scale 2; the coordinate test relies on these values.
    explicit CCountingObject(Brackwen::CAnimation* animation)
        : CGameObjectBase("counted", animation, 100, 100, 0, 0, 2, 2)
    {
    }
    void Update(float dt) override
    {
        ++updates;
        // Still calls the base step, so the animation and emitters advance as usual.
        CGameObjectBase::Update(dt);
    }
    int updates = 0;
};

class GameObjectLua : public ScriptFixture
{
protected:
    GameObjectLua() : log("lua.html") { Orb(); }

    // As a game object: a class Lua does not know reaches it as its nearest registered base.
    static void SetObject(const char* global, CGameObjectBase* object)
    {
        luabind::globals(GetScriptHost()->GetState())[global] = object;
    }
    CGameLogCapture log;
};

TEST_F(GameObjectLua, MethodsReachTheObject)
{
    // The constructor hands the object to the manager, so the test never deletes it.
    auto* object = new CCountingObject(PaintedAnimation(32, 32));
    SetObject("o", object);
    // Every bound method is run once. The preset and sprite names do not exist, yet
    // AddParticleSystem must still return an entity, and SetAnimation with the object's own
    // animation must keep it unchanged.
    Run("name = o:GetName()\n"
        "own = o:GetAnimation()\n"
        "o:SetAnimation(own)\n"
        "sameAfterOwn = o:GetAnimation() == own\n"
        "o:Update(0.1)\n"
        "ps = o:AddParticleSystem('missing.psi', 'no sprite', true)\n"
        "o:AddParticleSystem('missing.psi', '', false)\n"
        "has = o:HasParticleSystem()\n"
        "firstIsPs = o:GetParticleSystem(0) == ps\n"
        "o:DeleteParticleSystem(0)\n"
        "outOfRange = o:GetParticleSystem(1)\n"
        "beforeStart = o:GetParticleSystem(-1)\n"
        "o:ResetParticleSystem()\n"
        "hasAfterReset = o:HasParticleSystem()");
    EXPECT_EQ(String("name"), "counted");
    EXPECT_TRUE(Bool("sameAfterOwn"));
    // A single count shows that the Lua "Update" call reached the override.
    EXPECT_EQ(object->updates, 1);
    EXPECT_TRUE(Bool("has"));
    EXPECT_TRUE(Bool("firstIsPs"));
    EXPECT_TRUE(IsNil("outOfRange"));
    EXPECT_TRUE(IsNil("beforeStart"));
    EXPECT_FALSE(Bool("hasAfterReset"));
    const auto warnings = log.Messages("Warning");
    // The two warnings come from the out-of-range reads; the second of them is the read at index
    // -1.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_THAT(warnings[1], HasSubstr("Attempt to access non-existent ParticleSystem"));
}

// Detached, the emitter no longer tells the object that it is destroyed.
TEST_F(GameObjectLua, AnEmitterAScriptDetachesAndDestroysIsForgotten)
{
    auto* object = new CGameObjectBase("o", PaintedAnimation(8, 8), 0, 0, 0, 0, 1, 1);
    SetObject("o", object);
    // The list still holds its reference; once the entity is deleted, that reference must read
    // null.
    Run("ps = o:AddParticleSystem('missing.psi', '', true); ps:Detach(); ps:Destroy(); ps = nil");
    manager.Update(0.0f);
    manager.Update(0.0f);  // the emitter is deleted
    // GetParticleSystem, Update and ResetParticleSystem must all cope with the null reference.
    Run("gone = o:GetParticleSystem(0) == nil; o:Update(0.1); o:ResetParticleSystem()");
    EXPECT_TRUE(Bool("gone"));
    // The object is destroyed and one manager step is run, so that the manager deletes the object
    // and the test does not leak it.
    object->Destroy();
    manager.Update(0.0f);
}

TEST_F(GameObjectLua, GlobalsConvertAndCompareObjects)
{
    SetObject("a", new CCountingObject(PaintedAnimation(32, 32)));  // at (100, 100), scaled 2
    SetObject("b", new CGameObjectBase("b", PaintedAnimation(32, 32), 140, 100, 0, 0, 1, 1));
    SetObject("far", new CGameObjectBase("far", PaintedAnimation(32, 32), 500, 100, 0, 0, 1, 1));
    Run("local l = ScreenToLocal(a, Vector(110, 100)) lx, ly = l.x, l.y\n"
        "local s = LocalToScreen(a, Vector(5, 0)) sx, sy = s.x, s.y\n"
        "local t = ScreenToTexture(a, Vector(100, 100)) tx, ty = t.x, t.y\n"
        "local u = TextureToScreen(a, Vector(0, 0)) ux, uy = u.x, u.y\n"
        "touching = IsIntersect(a, b, 0)\n"
        "apart = IsIntersect(a, far, 0)");
    // (110 - 100) / 2 = 5.
    EXPECT_FLOAT_EQ(Number("lx"), 5);
    EXPECT_FLOAT_EQ(Number("ly"), 0);
    EXPECT_FLOAT_EQ(Number("sx"), 110);
    // (100 - 100) / 2 + 16 = 16 for the 32 x 32 frame, whose hot spot is at its centre.
    EXPECT_FLOAT_EQ(Number("tx"), 16);
    EXPECT_FLOAT_EQ(Number("ty"), 16);
    // (0 - 16) * 2 + 100 = 68.
    EXPECT_FLOAT_EQ(Number("ux"), 68);
    EXPECT_FLOAT_EQ(Number("uy"), 68);
    EXPECT_TRUE(Bool("touching"));  // a covers 68..131, b 124..155
    // far covers 484..515, well clear of a, so the corner test rejects it before any texture is
    // locked.
    EXPECT_FALSE(Bool("apart"));
}

} // namespace
