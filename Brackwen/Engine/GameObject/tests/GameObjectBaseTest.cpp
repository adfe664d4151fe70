// CGameObjectBase: construction, the frame step, copies of animations and the particle-system list.
#include "Brackwen/Engine/GameObject/tests/GameObjectTestSupport.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"
#include "engine/Particles/orbParticleSystem.h"

#include <gmock/gmock.h>

using Brackwen::CAnimation;
using Brackwen::CGameObjectBase;
using Brackwen::CParticleSystemEntity;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

using GameObjectBase = GameObjectFixture;

// Two 4 x 4 frames at 10 frames per second.
CAnimation* TwoFrames()
{
    // The 8 x 4 painted picture holds two 4 x 4 frames side by side; only its texture handle is
    // passed on, and the painted animation itself is deleted when this function returns.
    std::unique_ptr<CAnimation> picture(PaintedAnimation(8, 4));
    return new CAnimation(picture->GetTextureHandle(), 2, 10.0f, 0, 0, 4, 4);
}

TEST_F(GameObjectBase, ConstructionTakesTheValuesAndStartsAMovingAnimation)
{
    // The arguments are name, animation, x 10, y 20, z 0.5, angle 1.5, x scale 2 and y scale 3.
    // The object is never deleted here, because construction hands it to the fixture's current
    // entity manager.
    CGameObjectBase* object = new CGameObjectBase("vase", TwoFrames(), 10, 20, 0.5f, 1.5f, 2, 3);
    EXPECT_EQ(object->GetName(), "vase");
    EXPECT_EQ(object->GetX(), 10);
    EXPECT_EQ(object->GetY(), 20);
    EXPECT_EQ(object->GetZ(), 0.5f);
    EXPECT_EQ(object->GetAngle(), 1.5f);
    EXPECT_EQ(object->GetScaleX(), 2);
    EXPECT_EQ(object->GetScaleY(), 3);
    // Opacity is not a constructor argument. As the second half shows, it follows the alpha of the
    // animation's first vertex, which is fully opaque here.
    EXPECT_EQ(object->GetOpacity(), 1.0f);
    // TwoFrames has two frames at 10 frames per second, so it counts as moving and is started at
    // construction.
    EXPECT_TRUE(object->GetAnimation()->IsPlaying());
    EXPECT_TRUE(manager->GetEntities().empty());  // pending until the manager's next update
    // A zero time step only merges the pending object into the manager's list.
    manager->Update(0);
    EXPECT_EQ(manager->GetEntities().size(), 1u);

    // A standing animation is not started; a zero first-vertex alpha starts the object invisible.
    CAnimation* still = PaintedAnimation(4, 4);
    // The alpha byte of vertex 0 is 0x00, so the object's starting opacity becomes 0.
    still->SetColor(0x00FFFFFF, 0);
    CGameObjectBase* hidden = Object(still);
    EXPECT_FALSE(still->IsPlaying());
    EXPECT_EQ(hidden->GetOpacity(), 0.0f);
}

TEST_F(GameObjectBase, AnInvisibleObjectKeepsItsAnimationFrozen)
{
    CGameObjectBase* object = Object(TwoFrames());
    object->Update(0);  // starts the animation's clock
    // At 10 frames per second, 0.1 s is exactly one frame, so frame 0 becomes frame 1.
    object->Update(0.1f);
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 1);
    object->SetVisible(false);
    // A hidden object's update skips the animation step, so the frame stays at 1.
    object->Update(0.1f);
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 1);
}

TEST_F(GameObjectBase, SetAnimationCopiesAndIgnoresNullAndItsOwn)
{
    CGameObjectBase* object = Object(PaintedAnimation(4, 4));
    CAnimation* own = object->GetAnimation();
    // Null and the object's own animation are both ignored, so the pointer read back is unchanged.
    object->SetAnimation(nullptr);
    object->SetAnimation(own);
    EXPECT_EQ(object->GetAnimation(), own);

    std::unique_ptr<CAnimation> source(TwoFrames());
    // Frame 1 is set so that the copy is seen to take the current frame as well as the layout.
    source->SetFrame(1);
    object->SetAnimation(source.get());
    CAnimation* copy = object->GetAnimation();
    // The object holds its own copy, so the caller keeps ownership of the source and may delete
    // it.
    EXPECT_NE(copy, source.get());
    EXPECT_EQ(copy->GetFrames(), 2);
    EXPECT_EQ(copy->GetFrame(), 1);
    EXPECT_EQ(copy->GetTexture(), source->GetTexture());
    source.reset();  // the caller's animation may go; the copy keeps the texture
    // A nonzero width shows the copy's texture handle still resolves after the source is gone.
    EXPECT_GT(Orb().Texture_GetWidth(copy->GetTexture()), 0);
}

TEST_F(GameObjectBase, ParticleSystemsAreFiredChildrenJustAboveTheObject)
{
    CGameObjectBase* object = Object(PaintedAnimation(4, 4));
    EXPECT_FALSE(object->HasParticleSystem());
    // A missing file and an unknown sprite name still yield an entity. The last argument is the
    // random-placement flag, which is off here.
    CParticleSystemEntity* entity = object->AddParticleSystem("missing.psi", "no such sprite", false);
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(object->HasParticleSystem());
    EXPECT_EQ(entity->GetParent(), object);
    // The object's z is 0, so the emitter sits 0.001 above it.
    EXPECT_EQ(entity->GetZ(), 0.001f);
    // An age other than kStopped shows the system was fired as soon as it was added.
    EXPECT_NE(entity->GetParticleSystem()->fAge, orbParticleSystem::kStopped);
    EXPECT_EQ(object->GetParticleSystem(0), entity);
}

TEST_F(GameObjectBase, DeletingAnEntryMovesTheLaterOnesDown)
{
    CGameObjectBase* object = Object(PaintedAnimation(4, 4));
    CParticleSystemEntity* first = object->AddParticleSystem("a.psi", "", false);
    CParticleSystemEntity* second = object->AddParticleSystem("b.psi", "", false);
    // Deleting index 0 stops and kills the first emitter, and the second moves down to index 0.
    object->DeleteParticleSystem(0);
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(first->GetParticleSystem()->fAge, orbParticleSystem::kStopped);
    EXPECT_EQ(object->GetParticleSystem(0), second);
    EXPECT_THAT(log.Messages("Warning"), IsEmpty());

    // Index 1 is now past the end, and -1 is negative. Each logs one warning, which makes two in
    // all.
    EXPECT_EQ(object->GetParticleSystem(1), nullptr);
    object->DeleteParticleSystem(-1);
    const auto warnings = log.Messages("Warning");
    ASSERT_EQ(warnings.size(), 2u);
    // Each warning carries the source file name and the calling function's signature before its
    // message.
    EXPECT_THAT(warnings[0], HasSubstr("GameObjectBase.cpp("));
    // The signature as the compiler spells it: the space before "*" differs between compilers.
    EXPECT_THAT(warnings[0], HasSubstr(") Brackwen::CParticleSystemEntity"));
    EXPECT_THAT(warnings[0], HasSubstr("Brackwen::CGameObjectBase::GetParticleSystem(int) const: "
                                       "Attempt to access non-existent ParticleSystem"));
    EXPECT_THAT(warnings[1], HasSubstr("DeleteParticleSystem(int): Attempt to delete non-existent ParticleSystem"));

    // The reset kills every remaining emitter and empties the list.
    object->ResetParticleSystem();
    EXPECT_FALSE(object->HasParticleSystem());
    EXPECT_FALSE(second->IsAlive());
    manager->Update(0);  // merges the pending emitters
    manager->Update(0);  // deletes the destroyed ones; the object lives on
    // Only the object is left in the manager.
    EXPECT_EQ(manager->GetEntities().size(), 1u);
}

TEST_F(GameObjectBase, AnEmitterDestroyedByAScriptLeavesTheList)
{
    CGameObjectBase* object = Object(PaintedAnimation(4, 4));
    CParticleSystemEntity* kept = object->AddParticleSystem("a.psi", "", false);
    // The emitter is destroyed directly, not through the object, as a script would do it.
    object->AddParticleSystem("b.psi", "", false)->Destroy();
    // One manager update removes the destroyed emitter from the object's list; the kept one stays
    // at index 0.
    manager->Update(0);
    EXPECT_EQ(object->GetParticleSystem(0), kept);
    EXPECT_EQ(object->GetParticleSystem(1), nullptr);
    // Destroying the object takes its remaining emitter with it, and after two updates the manager
    // is empty.
    object->Destroy();
    manager->Update(0);  // the object and its emitter go together
    manager->Update(0);
    EXPECT_THAT(manager->GetEntities(), IsEmpty());
}

TEST_F(GameObjectBase, RandomlyPlacedEmittersJumpToWholePixelsOfTheFrame)
{
    // 32 x 16, hot spot (16, 8): x from -16 to 16, y from -8 to 8.
    CGameObjectBase* object = Object(PaintedAnimation(32, 16));
    CParticleSystemEntity* still = object->AddParticleSystem("a.psi", "", false);
    CParticleSystemEntity* jumping = object->AddParticleSystem("b.psi", "", true);
    // The recording is cleared so that only this update's random calls are counted; the queued
    // fractions answer them in order.
    Orb().ClearRecording();
    Orb().QueueRandomFractions({0.25f, 0.75f});
    object->SetVisible(false);  // placement does not depend on visibility
    object->Update(0.1f);
    // Only the jumping emitter draws random numbers, one for x and one for y; the still emitter
    // draws none.
    ASSERT_EQ(Orb().randomCalls.size(), 2u);
    EXPECT_EQ(Orb().randomCalls[0].min, -16);
    EXPECT_EQ(Orb().randomCalls[0].max, 16);
    EXPECT_EQ(Orb().randomCalls[1].min, -8);
    EXPECT_EQ(Orb().randomCalls[1].max, 8);
    // For x, -16 + 0.25 * 32 = -8. For y, -8 + 0.75 * 16 = 4.
    EXPECT_EQ(jumping->GetX(), -8);
    EXPECT_EQ(jumping->GetY(), 4);
    // The still emitter keeps the object's origin.
    EXPECT_EQ(still->GetX(), 0);
}

} // namespace
