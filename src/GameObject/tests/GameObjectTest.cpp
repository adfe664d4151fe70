// CGameObject made by the game's factory through a game screen, from C++ and from scripts.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/GameObject/Factory.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/PhysicsObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <box2d/box2d.h>

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

using Brackwen::CGameObjectBase;
using Brackwen::CGameScreen;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Installs a CFactory on the test application so that CreateObject on a screen builds objects
// through the game's factory, and on teardown sets the script globals the tests use to nil so that
// no Lua variable still refers to the objects once the test ends.
class GameObject : public GameScreenFixture
{
protected:
    GameObject() { TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>()); }
    ~GameObject() override { Run("screen = nil; lamp = nil; a = nil; first = nil"); }
};

TEST_F(GameObject, TheFactoryMakesAGameObjectThatOwnsItsAnimation)
{
    CGameScreen* screen = NewScreen();
    Brackwen::CAnimation* animation = Brackwen::CreateEmptyAnimation(8, 4);

    // The arguments after the animation are x, y, z, the angle, then the x and y scales.
    CGameObjectBase* made = screen->CreateObject("vase", animation, 10, 20, 0.5f, 90, 2, 3);

    auto* object = dynamic_cast<CGameObject*>(made);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "vase");
    EXPECT_EQ(object->GetAnimation(), animation);
    EXPECT_EQ(object->GetX(), 10.0f);
    EXPECT_EQ(object->GetY(), 20.0f);
    EXPECT_EQ(object->GetZ(), 0.5f);
    // The angle goes in as 90 degrees and comes back in radians: 90 × π / 180 ≈ 1.5707964, hence
    // the float comparison with tolerance.
    EXPECT_FLOAT_EQ(object->GetAngle(), 1.5707964f);
    EXPECT_EQ(object->GetScaleX(), 2.0f);
    EXPECT_EQ(object->GetScaleY(), 3.0f);
    // The new object is the screen's only object and has the screen as its parent.
    EXPECT_THAT(screen->GetObjects(), ElementsAre(made));
    EXPECT_EQ(object->GetParent(), screen);

    // The manager owns the object; deleting it takes the animation with it.
    screen->DeleteObject("vase");
    // The deletion is checked only after an update of the manager with a zero time step.
    manager.Update(0.0f);
    EXPECT_THAT(screen->GetObjects(), IsEmpty());
}

// A script passing nil for the animation used to leave an object that crashed when built.
TEST_F(GameObject, WithoutAnAnimationNothingIsMadeAndTheErrorIsLogged)
{
    CGameScreen* screen = NewScreen();

    // A null animation gives a null result, adds nothing to the screen and logs exactly one error
    // naming the object.
    EXPECT_EQ(screen->CreateObject("vase", nullptr, 0, 0, 0, 0, 1, 1), nullptr);

    EXPECT_THAT(screen->GetObjects(), IsEmpty());
    EXPECT_THAT(log.Messages("Error"), ElementsAre(HasSubstr("\"vase\" was not created")));
}

TEST_F(GameObject, ScriptsSeeTheObjectAsACGameObjectWithItsBasesMethods)
{
    CGameScreen* screen = NewScreen();
    SetEntity("screen", screen);
    const std::string texture = WritePng("lamp.png", 8, 4);

    Run("a = CreateAnimationByTextureName('" + texture + "')\n"
        "lamp = screen:CreateObject('lamp', a, 1, 2, 0.5, 0, 1, 1)\n"
        "name = lamp:GetName()\n"
        "width = lamp:GetAnimation():GetWidth()\n"
        "noConstructor = not pcall(function() return CGameObject('x') end)\n");

    // Lua hands the object back as the game's class only when that class is registered.
    lua_State* L = GetScriptHost()->GetState();
    // The script global must cast back to CGameObject, not only to its base.
    EXPECT_NE(luabind::object_cast<CGameObject*>(luabind::globals(L)["lamp"]), nullptr);
    EXPECT_EQ(String("name"), "lamp");
    EXPECT_EQ(Number("width"), 8);
    // Calling CGameObject as a constructor from Lua raises an error, which pcall turns into false.
    EXPECT_TRUE(Bool("noConstructor"));
    EXPECT_NE(dynamic_cast<CGameObject*>(Entity("lamp")), nullptr);
}

// Without a level there is no world: the physics calls of game objects do nothing.
TEST_F(GameObject, ThePhysicsLinkIsMadeOnceInTheCurrentWorldAndEndsWithUnregisterOrTheObject)
{
    CGameScreen* screen = NewScreen();
    SetEntity("screen", screen);
    // With no current world, every physics call in the script below runs without a world.
    Physics::SetCurrentWorld(nullptr);
    const int start = Physics::GetPhysicsObjectCount();
    Run("lamp = screen:CreateObject('lamp', CreateEmptyAnimation(8, 4), 1, 2, 0, 0, 1, 1)\n"
        "SetGravity(0, 1)\nlamp:RegisterPhysicsObject()\nlamp:SetAsBox()\nlamp:SetAsCircle()\nlamp:SetAsGround()\n"
        "a = lamp:GetPhysicsObject() == nil");
    // None of those calls left a physics object, and all of them together logged exactly one
    // warning.
    EXPECT_TRUE(Bool("a"));
    EXPECT_THAT(log.Messages("Warning"), ElementsAre(HasSubstr("there is no physics world")));
    manager.Update(0.0f);

    // The level world becomes current; the gravity set afterwards lands in it.
    std::shared_ptr<b2World> world = Physics::CreateLevelWorld();
    Physics::SetWorldScale(2.0f);
    Run("SetGravity(3, 4)\nlamp:RegisterPhysicsObject()\nfirst = lamp:GetPhysicsObject()\n"
        "lamp:RegisterPhysicsObject()\na = lamp:GetPhysicsObject() == first");
    EXPECT_TRUE(Bool("a"));
    EXPECT_EQ(world->GetBodyCount(), 1);
    EXPECT_EQ(world->GetGravity(), b2Vec2(3.0f, 4.0f));
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start + 1);

    // After unregistering, the object has no physics object and the global count is back at its
    // start; SetAsBox then runs with nothing to shape.
    Run("lamp:UnRegisterPhysicsObject()\na = lamp:GetPhysicsObject() == nil\nlamp:SetAsBox()");
    EXPECT_TRUE(Bool("a"));
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start);
    Run("lamp:RegisterPhysicsObject()");
    // Registering again makes a new body, so the world now counts two.
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start + 1);

    screen->DeleteObject("lamp");
    manager.Update(0.0f);
    // Deleting the object ends its physics link, yet the world's body count stays at two.
    EXPECT_EQ(Physics::GetPhysicsObjectCount(), start);
    EXPECT_EQ(world->GetBodyCount(), 2);
}

} // namespace
