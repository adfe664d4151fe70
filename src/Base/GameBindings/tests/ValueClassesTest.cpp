// "Vector", "Rect", "orbParticleSystem" and "Engine" as scripts use them.
#include "src/Base/GameBindings/tests/GameApiFixture.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/Particles/orbParticleSystem.h"

#include <cmath>

namespace {

// acos(0) is pi/2.
const double kHalfPi = std::acos(0.0);

TEST_F(GameApi, VectorMethodsAndOperators)
{
    struct Case { const char* expression; double expected; };
    const Case cases[] = {
        {"Vector():Length()", 0.0},
        {"Vector(3, 4):Length()", 5.0},
        {"(-Vector(1, -2)).x", -1.0},
        {"(-Vector(1, -2)).y", 2.0},
        {"(Vector(1, 2) + Vector(3, 5)).y", 7.0},
        {"(Vector(1, 2) - Vector(3, 5)).x", -2.0},
        {"(Vector(1, 2) * 3).y", 6.0},
        {"(Vector(3, 6) / 3).x", 1.0},
        {"Vector(0, 1):Angle(nil)", kHalfPi},
        {"Vector(1, 0):Angle(Vector(0, 1))", kHalfPi},
        {"Vector(1, 0):Angle(Vector(0, -1))", -kHalfPi},
        {"Vector(1, 0):Rotate(math.pi / 2).y", 1.0},
        {"(function() local v = Vector(1, 0); v:Rotate(math.pi); return v.x end)()", -1.0},
        {"(function() local v = Vector(); v.x = 2; v.y = 5; return v.x * v.y end)()", 10.0},
    };
    for (const Case& c : cases)
    {
        // Each expression is stored in the global `r` and read back. The 1e-5 tolerance absorbs
        // float rounding, as in Rotate by math.pi.
        Run(std::string("r = ") + c.expression);
        EXPECT_NEAR(Number("r"), c.expected, 1e-5) << c.expression;
    }
}

TEST_F(GameApi, VectorOperatorsMakeNewVectorsAndCompareByValue)
{
    // `a` keeps x = 1 after `a + Vector(1, 1)`, so + makes a new vector, and == compares
    // components, not identity.
    Run("a = Vector(1, 2); b = a + Vector(1, 1); same = (a == Vector(1, 2)); differ = (a == Vector(1, 3)); ax = a.x");
    EXPECT_TRUE(Bool("same"));
    EXPECT_FALSE(Bool("differ"));
    EXPECT_EQ(Number("ax"), 1.0);
}

TEST_F(GameApi, WrongArgumentCountsAreScriptErrors)
{
    // Each script passes one argument too few for every overload, which luabind reports as a
    // script error.
    for (const char* script : {"Vector(1)", "Rect(1, 2)", "GetString()", "ExplodeString('a')"})
        EXPECT_THAT(RunExpectingError(script), ::testing::HasSubstr("No matching overload found, candidates:"))
            << script;
}

TEST_F(GameApi, RectConstructorsAndFields)
{
    // Rect() has all four fields at 0. The four-number form fills x1, y1, x2, y2 in order (y2 is
    // 4), and the fields can be written.
    Run("e = Rect(); r = Rect(1, 2, 3, 4); r.x1 = 5; sum = e.x1 + e.y1 + e.x2 + e.y2; x1 = r.x1; y2 = r.y2");
    EXPECT_EQ(Number("sum"), 0.0);
    EXPECT_EQ(Number("x1"), 5.0);
    EXPECT_EQ(Number("y2"), 4.0);
}

TEST_F(GameApi, ParticleSystemFiresStopsAndSteersThroughItsInfo)
{
    orbParticleSystem system{orbParticleSystemInfo()};
    // The system goes to the script as a pointer, so Fire and the writes to `info` change this C++
    // object.
    luabind::globals(GetScriptHost()->GetState())["ps"] = &system;
    Run("ps:Fire(); ps.info.fDirection = 1.5; direction = ps.info.fDirection");
    EXPECT_NE(system.fAge, orbParticleSystem::kStopped);
    EXPECT_FLOAT_EQ(system.info.fDirection, 1.5f);
    EXPECT_FLOAT_EQ(float(Number("direction")), 1.5f);
    // Stop(true) puts the age back to kStopped.
    Run("ps:Stop(true)");
    EXPECT_EQ(system.fAge, orbParticleSystem::kStopped);
}

TEST_F(GameApi, ASpriteEntityReachesScriptsAsOneWithTheEntityMethods)
{
    ZemtaFramework::CSpriteEntity sprite;
    // Published as a sprite entity, it takes the entity methods, and SetX reaches the C++ object.
    SetEntity("s", &sprite);
    Run("s:SetX(12); x = s:GetX()");
    EXPECT_EQ(Number("x"), 12.0);
    EXPECT_EQ(sprite.GetX(), 12.0f);
    // Known by its own class, so it converts back to a sprite entity.
    EXPECT_EQ(luabind::object_cast<ZemtaFramework::CSpriteEntity*>(luabind::globals(GetScriptHost()->GetState())["s"]),
              &sprite);
    EXPECT_NE(RunExpectingError("SpriteEntity()"), "");  // no constructor
    // The global is cleared before `sprite` leaves scope, so the script no longer names the
    // destroyed object.
    Run("s = nil");
}

TEST_F(GameApi, EngineCursorName)
{
    // The engine starts with the cursor named "Cursor", and SetCursor changes the engine's cursor
    // sprite name.
    Run("before = GetEngine():GetCursor(); GetEngine():SetCursor('Hand'); after = GetEngine():GetCursor()");
    EXPECT_EQ(String("before"), "Cursor");
    EXPECT_EQ(String("after"), "Hand");
    EXPECT_EQ(engine.GetCursorSpriteName(), "Hand");
}

} // namespace

namespace {

TEST_F(GameApi, GameManagerClassAndAnEmptyPlayerList)
{
    // The Lua class CGameManager is registered, and a new player list is empty. Both index 0 and
    // -1 are then out of range and raise a vector_players:get error.
    Run("managerClass = CGameManager ~= nil; players = vector_players(); count = players:size()");
    EXPECT_TRUE(Bool("managerClass"));
    EXPECT_EQ(Number("count"), 0.0);
    for (const char* script : {"players:get(0)", "players:get(-1)"})
        EXPECT_THAT(RunExpectingError(script), ::testing::HasSubstr("vector_players:get")) << script;
}

} // namespace
