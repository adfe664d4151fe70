// The entity on its own: values, chains, the tree, notifications and destruction.
#include "ZemtaFramework/Entity/Entity.h"
#include "ZemtaFramework/Entity/tests/ProbeEntity.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using ::testing::ElementsAre;
using ZemtaFramework::CCountBase;
using ZemtaFramework::CEntity;

namespace {

// Each test gets its own manager made current, so every entity built during the test takes it as
// its manager, and an empty journal, so the test reads only its own entries.
class EntityTest : public ::testing::Test
{
protected:
    EntityTest()
    {
        SetCurrentEntityManager(&manager);
        Journal().clear();
    }
    // Clears the current manager so that no entity built later reaches this manager once it is
    // gone.
    ~EntityTest() override { SetCurrentEntityManager(nullptr); }

    // Searches the render list by address, so it tells membership only, not position.
    bool InRenderList(const CEntity& entity) const
    {
        const auto& list = manager.GetRenderList();
        return std::find(list.begin(), list.end(), &entity) != list.end();
    }

    // Members are built before the constructor body runs, so the manager exists when it is made
    // current; entities local to a test body die before the fixture, so their destructors can
    // still reach it.
    CEntityManager manager;
};

// A probe that answers IsEffector true, so DestroyEffectors treats it as an effector while plain
// probes stay.
class CTestEffector : public CProbeEntity
{
public:
    using CProbeEntity::CProbeEntity;

protected:
    bool IsEffector() const override { return true; }
};

// The live count rises by one only for the block's life; a new entity is not drawn until something
// such as Show puts it in the render list.
TEST_F(EntityTest, StartsWithTheDefaultsAndCountsItsLife)
{
    const int before = CCountBase::GetLiveEntityCount();
    {
        CEntity entity;
        EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 1);
        EXPECT_EQ(entity.GetX(), 0.0f);
        EXPECT_EQ(entity.GetZ(), 0.0f);
        EXPECT_EQ(entity.GetLayer(), 0.0f);
        EXPECT_EQ(entity.GetOpacity(), 1.0f);
        EXPECT_EQ(entity.GetScaleX(), 1.0f);
        EXPECT_EQ(entity.GetScaleY(), 1.0f);
        EXPECT_TRUE(entity.IsVisible());
        EXPECT_TRUE(entity.IsActive());
        EXPECT_TRUE(entity.IsAlive());
        EXPECT_EQ(entity.GetParent(), nullptr);
        EXPECT_FALSE(entity.HasChilds());
        EXPECT_EQ(entity.GetManager(), &manager);
        EXPECT_FALSE(InRenderList(entity));
    }
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before);
}

// Trace of {5, 0, 2}: the leaf's own 2 is nonzero, so it wins; in {5, 3, 0} the leaf's 0 passes to
// middle's 3 before the root is reached.
TEST_F(EntityTest, LayerZeroTakesTheNearestAncestorsLayer)
{
    struct Case { float root, middle, leaf, expected; };
    const Case cases[] = {
        {0, 0, 0, 0},  // a chain of zeros ends at the root's 0
        {5, 0, 0, 5},
        {5, 3, 0, 3},
        {5, 0, 2, 2},
    };
    for (const Case& c : cases) {
        CEntity root, middle, leaf;
        middle.AttachTo(&root);
        leaf.AttachTo(&middle);
        root.SetLayer(c.root);
        middle.SetLayer(c.middle);
        leaf.SetLayer(c.leaf);
        EXPECT_EQ(leaf.GetLayer(), c.expected) << c.root << " " << c.middle << " " << c.leaf;
    }
}

// The parent scales the child's offset before rotating it: (10, 0) times (2, 3) is (20, 0), turned
// by pi/2 to (0, 20), plus (100, 100) gives (100, 120). Rotating first would give y 130.
TEST_F(EntityTest, ScreenValuesComposeDownTheTree)
{
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.SetXY(100, 100);
    parent.SetAngle(static_cast<float>(M_PI / 2));
    parent.SetScaleX(2);
    parent.SetScaleY(3);
    parent.SetZ(4);
    parent.SetOpacity(0.5f);
    child.SetXY(10, 0);
    child.SetZ(1);
    child.SetAngle(0.25f);
    child.SetOpacity(0.5f);
    child.SetScaleX(1.5f);
    child.SetScaleY(0.5f);

    // Z and angle add (4 + 1 = 5), opacity multiplies (0.5 × 0.5), each scale axis multiplies (2 ×
    // 1.5 = 3, 3 × 0.5 = 1.5) and the combined scale is the larger axis, 3.
    EXPECT_NEAR(child.GetScrX(), 100.0f, 1e-4);
    EXPECT_NEAR(child.GetScrY(), 120.0f, 1e-4);
    EXPECT_FLOAT_EQ(child.GetScrZ(), 5.0f);
    EXPECT_FLOAT_EQ(child.GetScrAngle(), static_cast<float>(M_PI / 2) + 0.25f);
    EXPECT_FLOAT_EQ(child.GetScrOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(child.GetScrScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(child.GetScrScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(child.GetScrScale(), 3.0f);
    // Rotation ignored: the offset is only scaled.
    EXPECT_FLOAT_EQ(child.GetScrXNoRotation(), 120.0f);
    // Without rotation the scaled offset (20, 0) is simply added: 100 + 20 and 100 + 0.
    EXPECT_FLOAT_EQ(child.GetScrYNoRotation(), 100.0f);

    child.SetXY(0, 0);
    // The inverse undoes the parent's translation, rotation and scale in turn and gets back the
    // local (10, 0).
    child.SetScrXY(100, 120);
    EXPECT_NEAR(child.GetX(), 10.0f, 1e-4);
    EXPECT_NEAR(child.GetY(), 0.0f, 1e-4);

    // Each inverse reverses its composition: 10 − 4 = 6, pi − pi/2, 1 ÷ 2 = 0.5 and 6 ÷ 3 = 2.
    child.SetScrZ(10);
    EXPECT_FLOAT_EQ(child.GetZ(), 6.0f);
    child.SetScrAngle(static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(child.GetAngle(), static_cast<float>(M_PI / 2));
    child.SetScrScaleX(1);
    child.SetScrScaleY(6);
    EXPECT_FLOAT_EQ(child.GetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(child.GetScaleY(), 2.0f);
}

// With no parent there is nothing to invert, so each screen setter stores its argument unchanged.
TEST_F(EntityTest, ScreenSettersOnARootStoreTheValue)
{
    CEntity root;
    root.SetScrXY(7, 8);
    root.SetScrZ(3);
    root.SetScrAngle(1);
    root.SetScrScaleX(2);
    root.SetScrScaleY(4);
    EXPECT_EQ(root.GetX(), 7.0f);
    EXPECT_EQ(root.GetY(), 8.0f);
    EXPECT_EQ(root.GetZ(), 3.0f);
    EXPECT_EQ(root.GetAngle(), 1.0f);
    EXPECT_EQ(root.GetScaleX(), 2.0f);
    EXPECT_EQ(root.GetScaleY(), 4.0f);
}

// Dividing by the parent's zero x scale is skipped, so the local x value stays as it was, while y
// still inverts: (40 − 0) ÷ 2 = 20 and 8 ÷ 2 = 4.
TEST_F(EntityTest, ScreenSettersKeepTheLocalValueUnderAParentScaledToZero)
{
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.SetScaleX(0);
    parent.SetScaleY(2);
    child.SetXY(5, 6);
    child.SetScaleX(3);
    child.SetScaleY(3);

    child.SetScrXY(40, 40);
    EXPECT_EQ(child.GetX(), 5.0f);        // no infinity from the zero scale
    EXPECT_FLOAT_EQ(child.GetY(), 20.0f);  // the other axis still follows
    child.SetScrScaleX(9);
    child.SetScrScaleY(8);
    EXPECT_EQ(child.GetScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(child.GetScaleY(), 4.0f);
    EXPECT_TRUE(std::isfinite(child.GetScrX()));
}

// Opacity is clamped into [0, 1]; GetScale takes the larger axis even when both are negative, so
// (−1, −2) gives −1.
TEST_F(EntityTest, OpacityIsClampedAndScaleIsTheLargerOne)
{
    struct OpacityCase { float set, stored; };
    for (const OpacityCase& c : {OpacityCase{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        CEntity entity;
        entity.SetOpacity(c.set);
        EXPECT_EQ(entity.GetOpacity(), c.stored) << c.set;
    }
    struct ScaleCase { float x, y, expected; };
    for (const ScaleCase& c : {ScaleCase{2, 3, 3}, {3, 3, 3}, {3, 2, 3}, {-1, -2, -1}}) {
        CEntity entity;
        entity.SetScaleX(c.x);
        entity.SetScaleY(c.y);
        EXPECT_EQ(entity.GetScale(), c.expected) << c.x << " " << c.y;
    }
}

// An empty name still adds its separator, giving "screen..leaf", while a root's full name is its
// own name alone.
TEST_F(EntityTest, FullNameJoinsTheNamesFromTheRoot)
{
    CEntity screen, panel, leaf;
    screen.SetName("screen");
    panel.SetName("panel");
    leaf.SetName("leaf");
    panel.AttachTo(&screen);
    leaf.AttachTo(&panel);
    EXPECT_EQ(leaf.GetFullName(), "screen.panel.leaf");
    panel.SetName("");
    EXPECT_EQ(leaf.GetFullName(), "screen..leaf");
    EXPECT_EQ(screen.GetFullName(), "screen");
}

// The entity's own invisible flag keeps only that entity out; a hidden entity takes its whole
// subtree out. Show on the parent does not clear a child's own hidden flag, so the hidden child
// and the grandchild below it stay out.
TEST_F(EntityTest, HidingAParentTakesItsSubtreeOutOfTheRenderList)
{
    CEntity parent, shown, ownInvisible, ownHidden, grandchild;
    shown.AttachTo(&parent);
    ownInvisible.AttachTo(&parent);
    ownHidden.AttachTo(&parent);
    grandchild.AttachTo(&ownHidden);
    ownInvisible.SetVisible(false);
    ownHidden.Hide();
    parent.Show();
    EXPECT_TRUE(InRenderList(parent));
    EXPECT_TRUE(InRenderList(shown));
    EXPECT_FALSE(InRenderList(ownInvisible));
    EXPECT_FALSE(InRenderList(ownHidden));
    EXPECT_FALSE(InRenderList(grandchild));  // below a hidden ancestor

    // All five entities are in the parent's subtree, so hiding the parent empties the list.
    parent.Hide();
    EXPECT_TRUE(manager.GetRenderList().empty());
    EXPECT_TRUE(grandchild.IsHidden());

    parent.Show();
    EXPECT_TRUE(InRenderList(parent));
    EXPECT_TRUE(InRenderList(shown));
    EXPECT_FALSE(InRenderList(ownInvisible));
    EXPECT_FALSE(InRenderList(ownHidden));
    EXPECT_FALSE(InRenderList(grandchild));
}

// Visibility counts only for the entity itself: the parent leaves the render list while its child
// stays drawn and still reads visible.
TEST_F(EntityTest, AnInvisibleParentKeepsItsChildrenDrawn)
{
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.Show();
    parent.SetVisible(false);
    EXPECT_FALSE(InRenderList(parent));
    EXPECT_TRUE(InRenderList(child));
    EXPECT_TRUE(child.IsVisible());
}

// Stop pauses the whole subtree, so the child reads paused and inactive; SetActive(false), given
// after Go, leaves the child active.
TEST_F(EntityTest, StopCountsForTheSubtreeAndSetActiveOnlyForTheEntity)
{
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.Stop();
    EXPECT_FALSE(parent.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(child.IsPaused());
    parent.Go();
    parent.SetActive(false);
    EXPECT_FALSE(parent.IsActive());
    EXPECT_TRUE(child.IsActive());
}

// The journal shows the subtree marked from the top down, each destroyed entity reported to its
// nearest ancestor first and then to the ancestors above it.
TEST_F(EntityTest, DestroyMarksTheSubtreeAndNotifiesUpwards)
{
    CProbeEntity root("root"), middle("middle"), leaf("leaf");
    middle.AttachTo(&root);
    leaf.AttachTo(&middle);
    Journal().clear();

    middle.Destroy();
    EXPECT_THAT(Journal(), ElementsAre("root.OnChildDestroyed(middle)",
                                       "middle.OnChildDestroyed(leaf)",
                                       "root.OnChildDestroyed(leaf)"));
    EXPECT_FALSE(middle.IsAlive());
    EXPECT_FALSE(middle.IsVisible());
    EXPECT_FALSE(middle.IsActive());
    EXPECT_FALSE(leaf.IsAlive());
    EXPECT_TRUE(root.IsAlive());
    // Still attached until the manager deletes it.
    EXPECT_EQ(middle.GetParent(), &root);
    EXPECT_TRUE(root.HasChilds());
}

// Unlike Destroy, DestroyChildren also detaches each child, so the parent is left with no children
// and each former child is a destroyed root.
TEST_F(EntityTest, DestroyChildrenLeavesDestroyedRoots)
{
    CEntity parent, a, b, c;
    for (CEntity* child : {&a, &b, &c})
        child->AttachTo(&parent);
    parent.DestroyChildren();
    EXPECT_FALSE(parent.HasChilds());
    EXPECT_TRUE(parent.IsAlive());
    for (CEntity* child : {&a, &b, &c}) {
        EXPECT_FALSE(child->IsAlive());
        EXPECT_EQ(child->GetParent(), nullptr);
    }
}

// Only the effector children are removed and marked; the other children keep their order, first
// before last.
TEST_F(EntityTest, DestroyEffectorsTakesOnlyTheEffectors)
{
    CEntity parent;
    CProbeEntity first("first"), last("last");
    CTestEffector effectorA("a"), effectorB("b");
    first.AttachTo(&parent);
    effectorA.AttachTo(&parent);
    effectorB.AttachTo(&parent);
    last.AttachTo(&parent);

    parent.DestroyEffectors();
    EXPECT_THAT(parent.GetChildren(), ElementsAre(&first, &last));
    EXPECT_TRUE(first.IsAlive());
    EXPECT_FALSE(effectorA.IsAlive());
    EXPECT_FALSE(effectorB.IsAlive());
    EXPECT_EQ(effectorA.GetParent(), nullptr);
}

// Reattaching keeps the local x of 1, so the screen x follows the new parent: 50 + 1 = 51. Only
// OnAttach is sent, although the screen position changed.
TEST_F(EntityTest, AttachToMovesTheEntityAndKeepsItsLocalValues)
{
    CProbeEntity a("a"), b("b"), child("child"), other("other");
    a.SetXY(10, 0);
    b.SetXY(50, 0);
    child.SetXY(1, 0);
    child.AttachTo(&a);
    other.AttachTo(&a);
    Journal().clear();

    child.AttachTo(&b);
    EXPECT_THAT(a.GetChildren(), ElementsAre(&other));
    EXPECT_THAT(b.GetChildren(), ElementsAre(&child));
    EXPECT_EQ(child.GetX(), 1.0f);
    EXPECT_EQ(child.GetScrX(), 51.0f);
    EXPECT_THAT(Journal(), ElementsAre("child.OnAttach"));  // and no OnMove

    // A null target is ignored, so the entity stays under b rather than becoming a root.
    child.AttachTo(nullptr);
    EXPECT_EQ(child.GetParent(), &b);

    // Attaching again to the same parent moves the entity to the end.
    child.AttachTo(&a);
    // Other is already a child of a, and attaching it again moves it to the end: [other, child]
    // becomes [child, other].
    other.AttachTo(&a);
    EXPECT_THAT(a.GetChildren(), ElementsAre(&child, &other));

    child.Detach();
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_THAT(a.GetChildren(), ElementsAre(&other));
    child.Detach();  // a root: nothing happens
}

// AttachTo refuses the entity itself or any descendant as the target, so every attempt here leaves
// the tree as it was and no cycle forms.
TEST_F(EntityTest, AttachingBelowItselfIsRefused)
{
    CEntity root, middle, leaf;
    middle.AttachTo(&root);
    leaf.AttachTo(&middle);

    for (CEntity* target : {&root, &middle, &leaf}) {
        root.AttachTo(target);
        EXPECT_EQ(root.GetParent(), nullptr);
    }
    middle.AttachTo(&leaf);
    EXPECT_EQ(middle.GetParent(), &root);
    EXPECT_EQ(leaf.GetParent(), &middle);
    // Three empty names joined give "..", which shows the walk up from leaf reaches the root.
    EXPECT_EQ(leaf.GetFullName(), "..");  // the walk up still ends
}

// Each setter sends one notification to the parent and then to the child; SetZ, SetAngle,
// SetScrAngle and SetOpacity send none, while SetScrZ sends OnMove.
TEST_F(EntityTest, SettersSendTheirNotificationsDownTheTree)
{
    CProbeEntity parent("p"), child("c");
    child.AttachTo(&parent);
    struct Case
    {
        const char* what;
        void (*change)(CEntity&);
        std::vector<std::string> expected;
    };
    const std::vector<std::string> moved = {"p.OnMove", "c.OnMove"};
    const std::vector<std::string> scaled = {"p.OnScale", "c.OnScale"};
    const Case cases[] = {
        {"SetX", [](CEntity& e) { e.SetX(1); }, moved},
        {"SetY", [](CEntity& e) { e.SetY(1); }, moved},
        {"SetXY", [](CEntity& e) { e.SetXY(1, 2); }, moved},
        {"SetScrXY", [](CEntity& e) { e.SetScrXY(1, 2); }, moved},
        {"SetScrZ", [](CEntity& e) { e.SetScrZ(1); }, moved},
        {"SetScale", [](CEntity& e) { e.SetScale(2); }, scaled},
        {"SetScaleX", [](CEntity& e) { e.SetScaleX(2); }, scaled},
        {"SetScrScaleY", [](CEntity& e) { e.SetScrScaleY(2); }, scaled},
        {"SetZ", [](CEntity& e) { e.SetZ(1); }, {}},
        {"SetAngle", [](CEntity& e) { e.SetAngle(1); }, {}},
        {"SetScrAngle", [](CEntity& e) { e.SetScrAngle(1); }, {}},
        {"SetOpacity", [](CEntity& e) { e.SetOpacity(0.5f); }, {}},
    };
    for (const Case& c : cases) {
        Journal().clear();
        c.change(parent);
        EXPECT_EQ(Journal(), c.expected) << c.what;
    }
}

// Deleting a child removes it from its parent's list, and deleting the parent turns its remaining
// children into roots without destroying them.
TEST_F(EntityTest, DeletingAnEntityLeavesTheTree)
{
    auto parent = std::make_unique<CEntity>();
    auto child = std::make_unique<CEntity>();
    auto sibling = std::make_unique<CEntity>();
    child->AttachTo(parent.get());
    sibling->AttachTo(parent.get());

    child.reset();
    EXPECT_THAT(parent->GetChildren(), ElementsAre(sibling.get()));
    parent.reset();
    EXPECT_EQ(sibling->GetParent(), nullptr);
    EXPECT_TRUE(sibling->IsAlive());  // a former child is not destroyed
}

// Owned is pushed twice, so deleting it must clear both stack entries. The probe's own destructor
// runs before CEntity's, so "owned.deleted" comes before below, now on top, is activated.
TEST_F(EntityTest, AnEntityDeletedByItsOwnerLeavesTheRenderListAndTheScreenStack)
{
    // Entities made by a Lua constructor are deleted by their Lua value, not by the manager.
    CProbeEntity below("below");
    auto owned = std::make_unique<CProbeEntity>("owned");
    owned->Show();
    manager.PushScreen(&below);
    manager.PushScreen(owned.get());
    manager.PushScreen(owned.get());
    ASSERT_TRUE(InRenderList(*owned));
    Journal().clear();

    owned.reset();
    EXPECT_THAT(manager.GetRenderList(), ElementsAre());
    EXPECT_THAT(manager.GetScreenStack(), ElementsAre(&below));
    EXPECT_THAT(Journal(), ElementsAre("owned.deleted", "below.OnActivate"));
    // Render would reach a deleted entity if either list still held it.
    manager.Render();  // nothing dangling to draw
}

// With no current manager, the entities keep a null manager, and the tree operations still work
// without reaching the fixture's manager.
TEST_F(EntityTest, AnEntityWithoutAManagerStillWorksAsATree)
{
    SetCurrentEntityManager(nullptr);
    CEntity parent, child;
    EXPECT_EQ(parent.GetManager(), nullptr);
    child.AttachTo(&parent);
    parent.Hide();
    parent.Show();
    parent.SetZ(3);
    EXPECT_EQ(child.GetScrZ(), 3.0f);
    EXPECT_TRUE(manager.GetRenderList().empty());
}

} // namespace

// Not a fixture test, so it makes its own manager current and clears it again at the end.
TEST(EntityRefTest, ReadsNullOnceTheEntityIsDeletedByAnyOwner)
{
    CEntityManager manager;
    SetCurrentEntityManager(&manager);
    auto owned = std::make_unique<CEntity>();
    // The copy shares the token, so the owner's delete makes both references read null.
    ZemtaFramework::CEntityRef<CEntity> byOwner(owned.get()), copy;
    copy = byOwner;
    auto* managed = new CEntity();
    manager.AddEntity(managed);
    ZemtaFramework::CEntityRef<CEntity> byManager(managed);
    manager.Update(0.0f);

    owned.reset();
    EXPECT_EQ(byOwner.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);

    // Destroyed but not yet swept: still there, no longer live.
    managed->Destroy();
    EXPECT_EQ(byManager.Get(), managed);
    EXPECT_FALSE(byManager.IsLive());
    manager.Update(0.0f);
    EXPECT_EQ(byManager.Get(), nullptr);
    // A default reference has no token, so Get is null and IsLive is false.
    EXPECT_FALSE(ZemtaFramework::CEntityRef<CEntity>().IsLive());
    SetCurrentEntityManager(nullptr);
}
