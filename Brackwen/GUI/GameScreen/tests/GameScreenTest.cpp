// Brackwen::CGameScreen: objects made through the factory, the list with its owner links, and
// objects that leave it by any road.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"

#include <gmock/gmock.h>

using Brackwen::CGameObjectBase;
using Brackwen::CGameScreen;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using GameScreen = GameScreenFixture;

TEST_F(GameScreen, CreateObjectAsksTheFactoryWithRadiansAndListsTheObject)
{
    CGameScreen* screen = NewScreen();
    Brackwen::CAnimation* animation = Brackwen::CreateEmptyAnimation(4, 4);

    // Degrees go in here; the asserts below check what the factory received.
    CGameObjectBase* object = screen->CreateObject("vase", animation, 10, 20, 0.5f, 180, 2, 3);

    ASSERT_EQ(factory->calls.size(), 1u);
    const CJournalingFactory::SCall& call = factory->calls[0];
    EXPECT_EQ(call.name, "vase");
    EXPECT_EQ(call.animation, animation);
    EXPECT_EQ(call.x, 10.0f);
    EXPECT_EQ(call.y, 20.0f);
    EXPECT_EQ(call.z, 0.5f);
    // 180 degrees becomes pi, the nearest float being 3.1415927f, while x, y, z and both scales
    // pass through unchanged.
    EXPECT_EQ(call.angle, 3.1415927f);
    EXPECT_EQ(call.scaleX, 2.0f);
    EXPECT_EQ(call.scaleY, 3.0f);

    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetAnimation(), animation);
    // The made object is listed, owned by the screen and attached to it as its parent.
    EXPECT_THAT(screen->GetObjects(), ElementsAre(object));
    EXPECT_EQ(object->GetOwnerScreen(), screen);
    EXPECT_EQ(object->GetParent(), screen);
}

TEST_F(GameScreen, AnglesAreConvertedFromDegrees)
{
    CGameScreen* screen = NewScreen();
    const struct
    {
        float degrees;
        float radians;
    } cases[] = {{0, 0}, {90, 1.5707964f}, {-45, -0.7853982f}, {360, 6.2831854f}};
    for (const auto& c : cases)
        screen->CreateObject("o", Brackwen::CreateEmptyAnimation(4, 4), 0, 0, 0, c.degrees, 1, 1);

    ASSERT_EQ(factory->calls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(factory->calls[i].angle, cases[i].radians) << cases[i].degrees << " degrees";
}

TEST_F(GameScreen, WithoutAFactoryNothingIsMadeAndTheErrorIsLogged)
{
    // Replaces the factory the fixture installed, before the screen is made.
    TestApplication().SetFactory(nullptr);
    CGameScreen* screen = NewScreen();

    EXPECT_EQ(screen->CreateObject("vase", Brackwen::CreateEmptyAnimation(4, 4), 0, 0, 0, 0, 1, 1), nullptr);

    EXPECT_THAT(screen->GetObjects(), IsEmpty());
    EXPECT_THAT(log.Messages("Error"), ElementsAre(HasSubstr("no object factory")));
}

TEST_F(GameScreen, NamesAreFoundExactlyAndTheFirstRegisteredWins)
{
    CGameScreen* screen = NewScreen();
    CGameObjectBase* first = Listed(*screen, "vase");
    // A namesake registered after the first.
    Listed(*screen, "vase");

    EXPECT_EQ(screen->GetObject("vase"), first);
    EXPECT_TRUE(screen->HasObject("vase"));
    // Names match case by case, so "Vase" misses.
    EXPECT_FALSE(screen->HasObject("Vase"));
    EXPECT_EQ(screen->GetObject("lamp"), nullptr);
}

TEST_F(GameScreen, DeleteObjectDestroysTheFirstNamesakeAndKeepsTheOther)
{
    CGameScreen* screen = NewScreen();
    CGameObjectBase* first = Listed(*screen, "vase");
    CGameObjectBase* second = Listed(*screen, "vase");

    screen->DeleteObject("vase");

    // The delete destroys the first match at once, detaching it from the screen, and takes only
    // that entry out of the list.
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_THAT(screen->GetObjects(), ElementsAre(second));
    // The manager's update, which deletes destroyed entities, must leave the surviving namesake
    // listed.
    manager.Update(0.0f);
    EXPECT_THAT(screen->GetObjects(), ElementsAre(second));
    EXPECT_TRUE(second->IsAlive());
}

TEST_F(GameScreen, RemoveObjectLeavesItAliveDetachedAndUnowned)
{
    CGameScreen* screen = NewScreen();
    CGameObjectBase* object = Listed(*screen, "vase");

    screen->RemoveObject("vase");
    // The update shows that the removed object was not merely marked: it survives a pass of the
    // manager.
    manager.Update(0.0f);

    EXPECT_TRUE(object->IsAlive());
    EXPECT_EQ(object->GetParent(), nullptr);
    EXPECT_EQ(object->GetOwnerScreen(), nullptr);
    EXPECT_THAT(screen->GetObjects(), IsEmpty());
}

TEST_F(GameScreen, UnknownNamesAndObjectsChangeNothing)
{
    CGameScreen* screen = NewScreen();
    CGameScreen* other = NewScreen("other");
    CGameObjectBase* object = Listed(*screen, "vase");

    screen->RemoveObject("lamp");
    screen->DeleteObject("lamp");
    // A screen that never listed the object must not clear the owner set by the screen that did.
    other->UnregisterGameObject(object);

    EXPECT_THAT(screen->GetObjects(), ElementsAre(object));
    EXPECT_EQ(object->GetOwnerScreen(), screen);
    EXPECT_EQ(object->GetParent(), screen);
    EXPECT_TRUE(object->IsAlive());
}

TEST_F(GameScreen, AnObjectDeletedByTheManagerLeavesTheList)
{
    CGameScreen* screen = NewScreen();
    CGameObjectBase* doomed = Listed(*screen, "vase");
    CGameObjectBase* kept = Listed(*screen, "lamp");

    // Destroy only marks the object; its entry goes when the manager's update deletes it.
    doomed->Destroy();
    manager.Update(0.0f);

    EXPECT_THAT(screen->GetObjects(), ElementsAre(kept));
}

// Listed twice, one unregister leaves an entry; the screen stays the owner so that the
// object's deletion still takes that entry away.
TEST_F(GameScreen, AnObjectListedTwiceStaysOwnedUntilItsLastEntryGoes)
{
    CGameScreen* screen = NewScreen();
    CGameObjectBase* object = Listed(*screen, "vase");
    screen->RegisterGameObject(object);
    EXPECT_THAT(screen->GetObjects(), ElementsAre(object, object));

    // Only one entry goes, and the ownership stays while an entry remains.
    screen->UnregisterGameObject(object);
    EXPECT_THAT(screen->GetObjects(), ElementsAre(object));
    EXPECT_EQ(object->GetOwnerScreen(), screen);

    // Two entries again, and the deletion must take both away.
    screen->RegisterGameObject(object);
    object->Destroy();
    manager.Update(0.0f);
    EXPECT_THAT(screen->GetObjects(), IsEmpty());
}

TEST_F(GameScreen, RegisteringWithAnotherScreenTakesTheObjectOffTheFirst)
{
    CGameScreen* first = NewScreen("first");
    CGameScreen* second = NewScreen("second");
    CGameObjectBase* object = Listed(*first, "vase");

    // Registering elsewhere moves the object: the first screen loses its entry, and the owner and
    // parent both switch.
    second->RegisterGameObject(object);

    EXPECT_THAT(first->GetObjects(), IsEmpty());
    EXPECT_THAT(second->GetObjects(), ElementsAre(object));
    EXPECT_EQ(object->GetOwnerScreen(), second);
    EXPECT_EQ(object->GetParent(), second);

    // The deletion now reaches the second screen's list.
    object->Destroy();
    manager.Update(0.0f);
    EXPECT_THAT(second->GetObjects(), IsEmpty());
}

// The manager deletes a screen and its attached objects in the order it holds them: objects
// made before the screen and after it, and one moved elsewhere that outlives the screen.
TEST_F(GameScreen, ADeletedScreenLeavesNoObjectPointingAtIt)
{
    // Made before the screen, so the manager holds it ahead of the screen.
    CGameObjectBase* older = NewObject("older");
    CGameScreen* screen = NewScreen();
    screen->RegisterGameObject(older);
    Listed(*screen, "younger");
    CGameObjectBase* survivor = Listed(*screen, "survivor");
    ZemtaFramework::CEntity* elsewhere = Brackwen::CreateAutoRegisterEntity();
    // Attached to another entity but still listed by the screen and owned by it.
    survivor->AttachTo(elsewhere);
    manager.Update(0.0f);

    screen->Destroy();
    manager.Update(0.0f);

    EXPECT_TRUE(survivor->IsAlive());
    EXPECT_EQ(survivor->GetOwnerScreen(), nullptr);
    // The screen, under its default name "scene", is gone from the manager.
    EXPECT_EQ(manager.FindByName("scene"), nullptr);
}

} // namespace
