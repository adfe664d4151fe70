// The Lua class "CGameScreen", driven from scripts.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"

#include <gmock/gmock.h>

using Brackwen::CGameObjectBase;
using Brackwen::CGameScreen;
using ::testing::IsEmpty;

namespace {

class GameScreenLua : public GameScreenFixture
{
protected:
    // Drops the globals that held the screen, the object, the animation and the lookups, so no Lua
    // global still refers to them when the fixture goes; the booleans and the name string are
    // plain values and stay.
    ~GameScreenLua() override { Run("screen = nil; lamp = nil; found = nil; missing = nil; a = nil"); }
};

TEST_F(GameScreenLua, ScriptsCreateFindRemoveAndDeleteObjects)
{
    CGameScreen* screen = NewScreen();
    SetEntity("screen", screen);
    const std::string texture = WritePng("lamp.png", 8, 4);

    Run("a = CreateAnimationByTextureName('" + texture + "')\n"
        "lamp = screen:CreateObject('lamp', a, 1, 2, 0.5, 180, 1, 1)\n"
        "name = lamp:GetName()\n"
        "found = screen:GetObject('lamp')\n"
        "missing = screen:GetObject('vase')\n"
        "has = screen:HasObject('lamp')\n"
        "screen:RemoveObject('lamp')\n"
        "afterRemove = screen:HasObject('lamp')\n"
        "screen:RegisterGameObject(lamp)\n"
        "again = screen:HasObject('lamp')\n"
        "screen:UnregisterGameObject(lamp)\n"
        "afterUnregister = screen:HasObject('lamp')\n");

    ASSERT_EQ(factory->calls.size(), 1u);
    // The script's 180 degrees reaches the factory as pi, stored as the float 3.1415927f, just as
    // when C++ calls CreateObject.
    EXPECT_EQ(factory->calls[0].angle, 3.1415927f);
    EXPECT_EQ(String("name"), "lamp");
    // Entity answers the base entity; the cast checks that the script got the game object itself
    // back.
    CGameObjectBase* lamp = dynamic_cast<CGameObjectBase*>(Entity("lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(Entity("found"), lamp);
    EXPECT_TRUE(IsNil("missing"));
    EXPECT_TRUE(Bool("has"));
    // RemoveObject only takes the entry out, so the object the script still holds can be
    // registered again on the next script line.
    EXPECT_FALSE(Bool("afterRemove"));
    EXPECT_TRUE(Bool("again"));
    EXPECT_FALSE(Bool("afterUnregister"));
    // Unregistering also clears the object's owner link.
    EXPECT_EQ(lamp->GetOwnerScreen(), nullptr);

    // Registered once more so that DeleteObject finds it by name; the delete destroys it and
    // empties the list.
    Run("screen:RegisterGameObject(lamp)\n"
        "screen:DeleteObject('lamp')\n");
    EXPECT_FALSE(lamp->IsAlive());
    EXPECT_THAT(screen->GetObjects(), IsEmpty());
}

// The class derives from "CScreenEx", so the script-driven screen's methods reach it too.
TEST_F(GameScreenLua, TheScreenIsAScriptDrivenScreen)
{
    CGameScreen* screen = NewScreen();
    SetEntity("screen", screen);

    Run("screen:Finish()");

    EXPECT_TRUE(screen->IsFinished());
    // No constructor is bound, so calling the class from Lua must fail; any non-empty error
    // message passes.
    EXPECT_THAT(RunExpectingError("CGameScreen('x')"), ::testing::Not(::testing::IsEmpty()));
}

} // namespace
