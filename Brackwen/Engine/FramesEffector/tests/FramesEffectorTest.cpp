// CFramesEffector: the frames it shows over time in each mode, its start conditions and its Lua class.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/FramesEffector/FramesEffector.h"
#include "Brackwen/Engine/GameObject/tests/GameObjectTestSupport.h"

#include <utility>
#include <vector>

using Brackwen::CAnimation;
using Brackwen::CFramesEffector;
using Brackwen::CGameObjectBase;

namespace {

using FramesEffector = GameObjectFixture;

// A game object whose animation has `frames` frames and would play by itself at 10 fps.
CGameObjectBase* ObjectWithFrames(int frames)
{
    // The painted animation supplies only its texture handle; the object's animation has `frames`
    // frames.
    std::unique_ptr<CAnimation> picture(PaintedAnimation(4, 4));
    return new CGameObjectBase("object", new CAnimation(picture->GetTextureHandle(), frames, 10.0f, 0, 0, 4, 4), 0, 0,
                               0, 0, 1, 1);
}

// The frame after each update, marked "." once the effector has stopped.
std::string Walk(CFramesEffector& effector, CGameObjectBase& object, float dt, int updates)
{
    std::string frames;
    // Once the effector reports paused it is no longer updated, so the frame after stopping is
    // shown as it is.
    for (int i = 0; i < updates; ++i) {
        if (!effector.IsPaused())
            effector.Update(dt);
        frames += std::to_string(object.GetAnimation()->GetFrame()) + (effector.IsPaused() ? ". " : " ");
    }
    return frames;
}

TEST_F(FramesEffector, FramesOverTimeInEachMode)
{
    struct Case
    {
        const char* name;
        int mode, frames;
        std::vector<std::pair<float, int>> keys;
        float dt;
        int updates;
        const char* expected;
    };
    // Trace of the first case: Play holds key (0, 0) at a delay of 0. The first update reaches
    // that key and sets the segment to (1, 8): 0.125 s per frame. At frame 8, mode 0 stops.
    const Case cases[] = {
        {"mode 0: the first update starts the clock, then a frame every 0.125 s, then stop", 0, 11, {{0, 0}, {1, 8}},
         0.125f, 11, "0 1 2 3 4 5 6 7 8. 8. 8. "},
        {"a late first key holds frame 0, then frames at 0.25 s", 0, 11, {{0.5f, 0}, {1.5f, 4}}, 0.125f, 14,
         "0 0 0 0 0 0 1 1 2 2 3 3 4. 4. "},
        {"one long update steps several frames and keeps the rest", 0, 11, {{0, 0}, {1, 8}}, 0.3125f, 4,
         "0 2 5 7 "},
        {"mode 12 turns back at both ends for ever", 12, 5, {{0, 0}, {1, 4}}, 0.25f, 12,
         "0 1 2 3 4 3 2 1 0 1 2 3 "},
        {"mode 8 goes there and back, then stops", 8, 5, {{0, 0}, {1, 4}}, 0.25f, 11, "0 1 2 3 4 3 2 1 0. 0. 0. "},
        // Started from the last key, the last frame is held for the last segment's time first.
        {"mode 9 starts at the last frame and turns back at the first key", 9, 5, {{0, 0}, {1, 4}}, 0.25f, 14,
         "4 4 4 4 4 3 2 1 0 1 2 3 4. 4. "},
        {"mode 4 restarts on the update after the last key; that update's time is dropped", 4, 5,
         {{0, 0}, {1, 4}}, 0.25f, 8, "0 1 2 3 4 0 1 2 "},
        {"mode 1 plays backwards once", 1, 5, {{0, 0}, {1, 4}}, 0.25f, 10, "4 4 4 4 4 3 2 1 0. 0. "},
        {"an unreachable key keeps the effector stepping and wrapping", 0, 3, {{0, 0}, {1, 5}}, 0.2f, 6,
         "0 1 2 0 1 2 "},
        {"an unreachable key at time 0 stops the effector instead of stepping for ever", 0, 3, {{0, 7}}, 0.1f, 2,
         "1. 1. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameObjectBase* object = ObjectWithFrames(c.frames);
        CFramesEffector* effector = Brackwen::CreateFramesEffector();
        effector->SetMode(c.mode);
        for (const auto& key : c.keys)
            effector->SetKey(key.first, key.second);
        effector->AttachToGameObject(object);
        // Attaching stopped the animation's own play; only the effector moves it.
        EXPECT_FALSE(object->GetAnimation()->IsPlaying());
        ASSERT_TRUE(effector->Play());
        EXPECT_EQ(Walk(*effector, *object, c.dt, c.updates), c.expected);
    }
}

TEST_F(FramesEffector, PlayNeedsKeysAndAGameObject)
{
    CGameObjectBase* object = ObjectWithFrames(4);
    CFramesEffector* effector = Brackwen::CreateFramesEffector();
    EXPECT_FALSE(effector->Play());
    effector->SetKey(1, 3);
    EXPECT_FALSE(effector->Play());  // not attached
    EXPECT_FALSE(effector->IsPlaying());
    effector->AttachToGameObject(nullptr);
    EXPECT_EQ(effector->GetParent(), nullptr);
    effector->AttachToGameObject(object);
    EXPECT_TRUE(effector->Play());
    // The second Play returns true without restarting the walk.
    EXPECT_TRUE(effector->Play());  // already playing: nothing changes
}

TEST_F(FramesEffector, SetKeyReplacesTheFrameOfATime)
{
    CGameObjectBase* object = ObjectWithFrames(5);
    CFramesEffector* effector = Brackwen::CreateFramesEffector();
    effector->SetKey(0, 0);
    effector->SetKey(1, 4);
    // Time 1 now holds frame 2. At 0.5 s per frame the walk shows 0, 1, then stops at 2.
    effector->SetKey(1, 2);
    effector->AttachToGameObject(object);
    ASSERT_TRUE(effector->Play());
    EXPECT_EQ(Walk(*effector, *object, 0.5f, 4), "0 1 2. 2. ");
}

TEST_F(FramesEffector, AReplacedAnimationIsTheOneStepped)
{
    CGameObjectBase* object = ObjectWithFrames(5);
    CFramesEffector* effector = Brackwen::CreateFramesEffector();
    effector->SetKey(0, 0);
    effector->SetKey(1, 4);
    effector->AttachToGameObject(object);
    ASSERT_TRUE(effector->Play());
    // Starts the clock on the first animation, so the 0.25 s update below is a full frame delay.
    effector->Update(0);
    std::unique_ptr<CAnimation> replacement(new CAnimation(*object->GetAnimation()));
    object->SetAnimation(replacement.get());  // the old animation is deleted here
    effector->Update(0.25f);
    // Frame 1 on the replacement shows the target is looked up at each update rather than kept.
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 1);
}

class FramesEffectorLua : public ScriptFixture
{
protected:
    FramesEffectorLua() { Orb(); }
};

TEST_F(FramesEffectorLua, ScriptsCreateKeyAttachAndPlay)
{
    CGameObjectBase* object = ObjectWithFrames(5);
    SetEntity("object", object);
    Run("fx = CreateFramesEffector()\n"
        "fx:SetMode(0) fx:SetKey(0, 0) fx:SetKey(1, 4)\n"
        "fx:AttachToGameObject(object)\n"
        "played = fx:Play()");
    EXPECT_TRUE(Bool("played"));
    manager.Update(0);    // merges the two
    manager.Update(0);    // starts the clock
    manager.Update(0.5f);
    // At 0.25 s per frame, 0.5 s steps two frames from 0 to 2.
    EXPECT_EQ(object->GetAnimation()->GetFrame(), 2);
}

} // namespace
