// Scripts creating, moving, showing, hiding and destroying entities through "CEntity" and
// "CAutoRegisterEntity".
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using ::testing::HasSubstr;
using ZemtaFramework::CCountBase;
using ZemtaFramework::CEntity;

namespace {

// Two views of the manager's state: the list of entities it owns and the list it draws.
class EntityLuaTest : public ScriptFixture
{
protected:
    // The owned list holds smart pointers, so each one is compared through get(). An entity that
    // is registered but still pending before the next Update is not found.
    bool InEntityList(const CEntity* entity) const
    {
        const auto& list = manager.GetEntities();
        return std::any_of(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == entity; });
    }
    // The render list holds raw pointers. A hidden entity is missing from it, as the hide test
    // below shows.
    bool InRenderList(const CEntity* entity) const
    {
        const auto& list = manager.GetRenderList();
        return std::find(list.begin(), list.end(), entity) != list.end();
    }
};

// An entity whose own Show and Hide a script must reach.
class CRecordingShowEntity : public Brackwen::CAutoRegisterEntity
{
public:
    // Counts each call, then calls the base so the entity still changes state. The count shows the
    // script's call went through the virtual member to this override.
    void Show() override
    {
        ++shows;
        CEntity::Show();
    }
    void Hide() override
    {
        ++hides;
        CEntity::Hide();
    }
    int shows = 0;
    int hides = 0;
};

// The factory registers the entity during construction, but the manager only takes it in at its
// next Update. Until then FindByName does not see it and it is in neither list.
TEST_F(EntityLuaTest, CreatedEntityIsPendingUntilTheManagersNextUpdate)
{
    Run("e = CreateAutoRegisterEntity() e:SetName('box') parentIsNil = (e:GetParent() == nil)");
    CEntity* entity = Entity("e");
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(Bool("parentIsNil"));
    EXPECT_NE(dynamic_cast<Brackwen::CAutoRegisterEntity*>(entity), nullptr);
    EXPECT_EQ(manager.FindByName("box"), nullptr);
    EXPECT_FALSE(InEntityList(entity));

    manager.Update(0.01f);
    EXPECT_EQ(manager.FindByName("box"), entity);
    EXPECT_TRUE(InRenderList(entity));
}

TEST_F(EntityLuaTest, ScriptMovesAGroupAndItsChildFollows)
{
    // The child sits at (10, 5) inside a group at (100, 200) with scale 2. Its screen x is 100 +
    // 10 * 2 = 120, its screen y is 200 + 5 * 2 = 210, and its screen scale is 2. SetScrXY(300,
    // 400) works back through the group to local values: (300 - 100) / 2 = 100 and (400 - 200) / 2
    // = 100.
    Run("group = CreateAutoRegisterEntity()\n"
        "child = CreateAutoRegisterEntity()\n"
        "child:AttachTo(group)\n"
        "child:SetXY(10, 5)\n"
        "group:SetXY(100, 200)\n"
        "group:SetScale(2)\n"
        "childX, childY = child:GetScrX(), child:GetScrY()\n"
        "childScale = child:GetScrScaleX()\n"
        "hasChilds = group:HasChilds()\n"
        "parentIsGroup = (child:GetParent() == group)\n"
        "child:SetScrXY(300, 400)\n"
        "localX, localY = child:GetX(), child:GetY()\n"
        "child:Detach()\n"
        "afterDetach = group:HasChilds()");
    EXPECT_FLOAT_EQ(Number("childX"), 120.0);
    EXPECT_FLOAT_EQ(Number("childY"), 210.0);
    EXPECT_FLOAT_EQ(Number("childScale"), 2.0);
    EXPECT_TRUE(Bool("hasChilds"));
    EXPECT_TRUE(Bool("parentIsGroup"));
    EXPECT_FLOAT_EQ(Number("localX"), 100.0);
    EXPECT_FLOAT_EQ(Number("localY"), 100.0);
    EXPECT_FALSE(Bool("afterDetach"));
}

// AttachTo(nil) is accepted and does not detach: the child keeps its group.
TEST_F(EntityLuaTest, AttachToNilLeavesTheEntityWhereItWas)
{
    Run("group = CreateAutoRegisterEntity() child = CreateAutoRegisterEntity()\n"
        "child:AttachTo(group) child:AttachTo(nil)\n"
        "stillChild = (child:GetParent() == group)");
    EXPECT_TRUE(Bool("stillChild"));
}

// Each case makes a new entity in e, so a case never sees an earlier one's values. A parentless
// entity's screen values equal its local ones, which is why SetOpacity(0.5) reads back through
// GetScrOpacity.
TEST_F(EntityLuaTest, ValuesRoundTripThroughTheScript)
{
    struct Case
    {
        const char* script;
        double expected;
    };
    const Case cases[] = {
        {"e:SetX(3.5) r = e:GetX()", 3.5},
        {"e:SetY(-2) r = e:GetY()", -2.0},
        {"e:SetScrX(40) r = e:GetScrX()", 40.0},
        {"e:SetScrY(41) r = e:GetScrY()", 41.0},
        {"e:SetScale(1.5) r = e:GetScale()", 1.5},
        {"e:SetScaleX(2) r = e:GetScaleX()", 2.0},
        {"e:SetScaleY(3) r = e:GetScaleY()", 3.0},
        {"e:SetScrScaleX(4) r = e:GetScrScaleX()", 4.0},
        {"e:SetScrScaleY(5) r = e:GetScrScaleY()", 5.0},
        {"e:SetAngle(0.25) r = e:GetAngle()", 0.25},
        {"e:SetScrAngle(0.5) r = e:GetScrAngle()", 0.5},
        {"e:SetOpacity(0.75) r = e:GetOpacity()", 0.75},
        {"e:SetOpacity(0.5) r = e:GetScrOpacity()", 0.5},
        {"e:SetZ(7) r = e:GetZ()", 7.0},
        {"e:SetScrZ(8) r = e:GetScrZ()", 8.0},
        {"e:SetLayer(9) r = e:GetLayer()", 9.0},
    };
    // The script is streamed into the failure message so a failing case can be told apart.
    for (const Case& c : cases) {
        Run(std::string("e = CreateAutoRegisterEntity() ") + c.script);
        EXPECT_FLOAT_EQ(Number("r"), c.expected) << c.script;
    }
}

TEST_F(EntityLuaTest, FlagsAndNameThroughTheScript)
{
    Run("e = CreateAutoRegisterEntity()\n"
        "e:SetName('door') name = e:GetName()\n"
        "e:Hide() hidden = e:IsHidden() e:Show() shownAgain = not e:IsHidden()\n"
        "e:Stop() paused = e:IsPaused() e:Go() goesAgain = not e:IsPaused()\n"
        "e:SetVisible(false) visible = e:IsVisible()\n"
        "e:SetActive(false) active = e:IsActive()");
    EXPECT_EQ(String("name"), "door");
    EXPECT_TRUE(Bool("hidden"));
    EXPECT_TRUE(Bool("shownAgain"));
    EXPECT_TRUE(Bool("paused"));
    EXPECT_TRUE(Bool("goesAgain"));
    EXPECT_FALSE(Bool("visible"));
    EXPECT_FALSE(Bool("active"));
}

// The update first puts the child in the render list. Hiding the group hides the child too and
// removes it from the list at once, without another update.
TEST_F(EntityLuaTest, HidingAGroupTakesItsChildOutOfTheRenderList)
{
    Run("group = CreateAutoRegisterEntity() child = CreateAutoRegisterEntity() child:AttachTo(group)");
    manager.Update(0.01f);
    CEntity* child = Entity("child");
    ASSERT_TRUE(InRenderList(child));

    Run("group:Hide() childHidden = child:IsHidden()");
    EXPECT_TRUE(Bool("childHidden"));
    EXPECT_FALSE(InRenderList(child));
}

// Built in C++ with new, so the constructor hands it to the manager. The script only reaches it
// through the global that SetEntity sets.
TEST_F(EntityLuaTest, ShowAndHideReachADescendantsOverride)
{
    auto* entity = new CRecordingShowEntity();
    SetEntity("e", entity);
    Run("e:Hide() e:Show()");
    EXPECT_EQ(entity->hides, 1);
    EXPECT_EQ(entity->shows, 1);
}

// Destroying other and, through DestroyChildren, child takes 2 entities away at the next update.
// Destroying group then takes a 3rd. Clearing the Lua globals deletes nothing, because Lua does
// not own them.
TEST_F(EntityLuaTest, DestroyedEntitiesAreDeletedByTheManager)
{
    Run("group = CreateAutoRegisterEntity() child = CreateAutoRegisterEntity() child:AttachTo(group)\n"
        "other = CreateAutoRegisterEntity() other:AttachTo(group)");
    manager.Update(0.01f);
    const int live = CCountBase::GetLiveEntityCount();

    Run("other:Destroy() group:DestroyChildren()");
    manager.Update(0.01f);
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), live - 2);

    Run("group:Destroy() group = nil child = nil other = nil");
    manager.Update(0.01f);
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), live - 3);
}

// A plain CEntity does not register itself, so the test adds it to the manager by hand. GetPos
// works on it, but GetPosition takes the derived class, and luabind reports that as an overload
// mismatch.
TEST_F(EntityLuaTest, GetPositionOnlyOnAutoRegisteredEntities)
{
    Run("e = CreateAutoRegisterEntity() e:SetXY(12, 34)\n"
        "a = e:GetPos() b = e:GetPosition()\n"
        "ax, ay, bx, by = a.x, a.y, b.x, b.y");
    EXPECT_FLOAT_EQ(Number("ax"), 12.0);
    EXPECT_FLOAT_EQ(Number("ay"), 34.0);
    EXPECT_FLOAT_EQ(Number("bx"), 12.0);
    EXPECT_FLOAT_EQ(Number("by"), 34.0);

    // A plain entity, which only the manager owns.
    auto* plain = new CEntity();
    manager.AddEntity(plain);
    plain->SetXY(1, 2);
    SetEntity("plain", plain);
    Run("p = plain:GetPos() px = p.x");
    EXPECT_FLOAT_EQ(Number("px"), 1.0);
    EXPECT_THAT(RunExpectingError("plain:GetPosition()"), HasSubstr("No matching overload found, candidates:"));
}

// Both classes are bound without constructors, so calling either one as a function fails.
TEST_F(EntityLuaTest, AutoRegisteredEntityHasNoLuaConstructor)
{
    // Lua must never own an entity the manager also owns.
    EXPECT_NE(RunExpectingError("CAutoRegisterEntity()"), "");
    EXPECT_NE(RunExpectingError("CEntity()"), "");
}

// The constructor writes an error to the game log, so the log needs a file under ORB_TEST_TMP. The
// manager is cleared only while the entity is constructed, then restored. The unique_ptr is what
// deletes the orphan, and the manager stays empty even after its update.
TEST_F(EntityLuaTest, WithoutAManagerTheEntityIsLeftToItsCreator)
{
    GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html");
    SetCurrentEntityManager(nullptr);
    std::unique_ptr<Brackwen::CAutoRegisterEntity> orphan(new Brackwen::CAutoRegisterEntity());
    SetCurrentEntityManager(&manager);
    EXPECT_EQ(orphan->GetManager(), nullptr);
    EXPECT_TRUE(manager.GetEntities().empty());
    manager.Update(0.01f);
    EXPECT_TRUE(manager.GetEntities().empty());
}

} // namespace
