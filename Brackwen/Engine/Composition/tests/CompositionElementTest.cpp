// Composition elements: their cached transform drawn through the headless engine, their colours,
// frame synchronisation, rewinding and the effector's life window.
#include "Brackwen/Engine/Composition/CompositionElement.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/RenderContext.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Brackwen::CAnimation;
using Brackwen::CCompositionElement;
using Brackwen::CompositionUpdateFlag;
using Brackwen::CRenderContext;
using platform::graphics::Vertex;

namespace {

// An element over an animation of `frames` frames of 32 x 32 texels, not playing by itself.
CCompositionElement* MakeElement(int frames = 1)
{
    // Ten frames per second is the rate the looping test relies on: 0.25 s gives frame 2. Each
    // frame is 32 x 32, which is why every quad below is 32 units wide.
    auto* animation = new CAnimation(CAnimation::TexturePointer(), frames, 10.0f, 0, 0, 32, 32);
    animation->SetMode(ORBANIM_FWD);
    // Forward mode alone does not start playback, so unless a test calls Play, frames change only
    // through rewinds or frame synchronisation.
    return new CCompositionElement(animation);
}

class CompositionElementTest : public ::testing::Test
{
protected:
    CompositionElementTest()
    {
        // The engine, manager and render context are made current for each test. The destructor
        // clears the two global pointers before the members are destroyed, so neither is left
        // pointing at a dead object.
        StartEngine(engine, false);
        SetCurrentEntityManager(&manager);
        CRenderContext::SetCurrent(&context);
    }
    ~CompositionElementTest() override
    {
        CRenderContext::SetCurrent(nullptr);
        SetCurrentEntityManager(nullptr);
    }

    // The vertices of everything the elements drew, in drawing order, within one scene.
    std::vector<Vertex> Draw(const std::vector<CCompositionElement*>& elements)
    {
        EXPECT_TRUE(engine.Gfx_BeginScene());
        // Records are cleared after BeginScene, so only what these elements draw in this scene is
        // collected.
        engine.Device().ClearRecords();
        for (CCompositionElement* element : elements)
            element->Render();
        engine.Gfx_EndScene();
        std::vector<Vertex> vertices;
        for (const auto& draw : engine.Device().Draws())
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
        return vertices;
    }

    CHeadlessEngine engine;
    CEntityManager manager;
    CRenderContext context;
};

// Checks only vertex 0 (top-left) and vertex 2 (bottom-right) of the single quad; that is enough
// for an axis-aligned rectangle.
void ExpectCorners(const std::vector<Vertex>& vertices, float left, float top, float right, float bottom)
{
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices[0].x, left, 1e-3);
    EXPECT_NEAR(vertices[0].y, top, 1e-3);
    EXPECT_NEAR(vertices[2].x, right, 1e-3);
    EXPECT_NEAR(vertices[2].y, bottom, 1e-3);
}

TEST_F(CompositionElementTest, HotSpotSitsAtThePositionAndANewElementHasNone)
{
    std::unique_ptr<CCompositionElement> fresh(MakeElement());
    fresh->SetXY(100, 100);
    // With no hot spot the position is the top-left corner: 100..132 on both axes.
    ExpectCorners(Draw({fresh.get()}), 100, 100, 132, 132);

    std::unique_ptr<CCompositionElement> centred(MakeElement());
    centred->SetXY(100, 100);
    centred->SetHotSpot(16, 16);
    // A hot spot of 16,16 moves the quad by -16: 84..116.
    ExpectCorners(Draw({centred.get()}), 84, 84, 116, 116);

    // A quarter turn clockwise on the y-down screen, about the position.
    context.AdvanceFrame();
    centred->SetAngle(1.5707963f);
    const auto turned = Draw({centred.get()});
    ASSERT_EQ(turned.size(), 4u);
    // The corner at (-16,-16) from the position turns to (16,-16), giving (116,84). The corner at
    // (16,16) turns to (-16,16), giving (84,116).
    EXPECT_NEAR(turned[0].x, 116, 1e-3);
    EXPECT_NEAR(turned[0].y, 84, 1e-3);
    EXPECT_NEAR(turned[2].x, 84, 1e-3);
    EXPECT_NEAR(turned[2].y, 116, 1e-3);
}

TEST_F(CompositionElementTest, TransformIsRecomputedOncePerFrameStamp)
{
    std::unique_ptr<CCompositionElement> element(MakeElement());
    element->SetXY(100, 100);
    ExpectCorners(Draw({element.get()}), 100, 100, 132, 132);
    const int stamp = element->GetTransformStamp();

    element->SetXY(200, 100);
    // Same frame: the cached quad is drawn at the old position and the stamp stays the same.
    ExpectCorners(Draw({element.get()}), 100, 100, 132, 132);
    EXPECT_EQ(element->GetTransformStamp(), stamp);

    context.AdvanceFrame();
    ExpectCorners(Draw({element.get()}), 200, 100, 232, 132);

    // Nothing changed: the quad is drawn as it was and the stamp says "not moved".
    context.AdvanceFrame();
    ExpectCorners(Draw({element.get()}), 200, 100, 232, 132);
    // The stamp keeps the frame in which the transform last changed, here the previous frame, not
    // the current one.
    EXPECT_EQ(element->GetTransformStamp(), context.GetFrame() - 1);
}

TEST_F(CompositionElementTest, ChildFollowsItsParentElementInTheSameFrame)
{
    std::unique_ptr<CCompositionElement> parent(MakeElement());
    std::unique_ptr<CCompositionElement> child(MakeElement());
    parent->SetXY(100, 100);
    child->SetXY(10, 0);
    child->SetParentElement(parent.get());
    // The child's offset of (10,0) is added to the parent's (100,100), so its left edge is at 110.
    ExpectCorners(Draw({child.get()}), 110, 100, 142, 132);

    // Only the parent moves; the child, drawn first, still follows it in this frame.
    context.AdvanceFrame();
    parent->SetXY(200, 100);
    // Only the child is rendered, yet its transform picks up the parent's new position in this
    // same frame.
    ExpectCorners(Draw({child.get()}), 210, 100, 242, 132);

    // The child's own values are applied before the parent's transform.
    context.AdvanceFrame();
    parent->SetAngle(1.5707963f);
    const auto turned = Draw({child.get()});
    ASSERT_EQ(turned.size(), 4u);
    // The offset (10,0) turns a quarter turn to (0,10), then is added to the parent's (200,100),
    // giving (200,110).
    EXPECT_NEAR(turned[0].x, 200, 1e-3);
    EXPECT_NEAR(turned[0].y, 110, 1e-3);
}

TEST_F(CompositionElementTest, OpacityAndBlendColourScaleOnlyTheAlphaByte)
{
    struct Case
    {
        float opacity, factor;
        bool blend;
        std::uint32_t expected; // 0 = nothing drawn
    };
    // 0.5 of alpha 0xFF gives 0x7F, by opacity or by factor alike. The blend colour 0x80FF0000
    // replaces the white colour: its alpha 0x80 halved is 0x40 and its RGB stays. A value of
    // 0.005, in either place, draws nothing at all.
    const Case cases[] = {
        {0.005f, 1.0f, false, 0},
        {0.5f, 1.0f, false, 0x7FFFFFFF},
        {1.0f, 0.5f, false, 0x7FFFFFFF},
        {1.0f, 0.005f, false, 0},
        {0.5f, 1.0f, true, 0x40FF0000},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCompositionElement> element(MakeElement());
        element->SetOpacity(c.opacity);
        element->SetOpacityFactor(c.factor);
        if (c.blend)
            element->SetBlendColor(0x80FF0000);
        const auto vertices = Draw({element.get()});
        if (c.expected == 0) {
            EXPECT_TRUE(vertices.empty()) << c.opacity << " " << c.factor;
            continue;
        }
        ASSERT_EQ(vertices.size(), 4u);
        for (const Vertex& vertex : vertices)
            EXPECT_EQ(vertex.color, c.expected) << c.opacity << " " << c.factor;
    }
}

TEST_F(CompositionElementTest, WithoutRenderContextTheTransformStaysUntouched)
{
    // Without a current context there is no frame to stamp, so UpdateTransform leaves the stamp at
    // -1 and the quad at zero.
    CRenderContext::SetCurrent(nullptr);
    std::unique_ptr<CCompositionElement> element(MakeElement());
    element->SetXY(100, 100);
    element->UpdateTransform();
    EXPECT_EQ(element->GetTransformStamp(), -1);
    EXPECT_EQ(element->GetQuad().v[2].x, 0.0f);
}

TEST_F(CompositionElementTest, FrameFollowsTheEffectorAcrossTheLifeWindow)
{
    struct Case
    {
        float time;
        int forward, reverse;
    };
    // Life window 1..3 over 10 frames. Forward: frame 0 up to the start of the window, 5 at its
    // middle, 9 from 2.95 on, and still 9 after it ends. The reverse column holds the mirrored
    // frames.
    const Case cases[] = {{0.5f, 0, 9}, {1.0f, 0, 9}, {2.0f, 5, 5}, {2.95f, 9, 0}, {3.0f, 9, 0}, {4.0f, 9, 0}};
    for (bool reverse : {false, true}) {
        std::unique_ptr<CCompositionElement> element(MakeElement(10));
        element->GetAnimation()->SetMode(reverse ? ORBANIM_REV : ORBANIM_FWD);
        element->SetFrameSynchronizationActive(true);
        element->GetEffector()->SetLifeTime(1, 3);
        for (const Case& c : cases) {
            element->GetEffector()->SetCurrentTime(c.time);
            element->Update(0);
            EXPECT_EQ(element->GetAnimation()->GetFrame(), reverse ? c.reverse : c.forward)
                << "time " << c.time << (reverse ? " reversed" : "");
        }
    }
}

TEST_F(CompositionElementTest, LoopingAnimationIgnoresFrameSynchronisation)
{
    std::unique_ptr<CCompositionElement> element(MakeElement(10));
    element->GetAnimation()->SetMode(ORBANIM_LOOP);
    element->GetAnimation()->Play();
    element->SetFrameSynchronizationActive(true);
    element->GetEffector()->SetLifeTime(0, 3);
    element->Update(0);     // the animation's first step only starts its clock
    element->Update(0.25f); // two frames at 10 per second; the effector's time would say frame 0
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 2);
}

TEST_F(CompositionElementTest, RewindToAnEndSetsTheFrameByTheAnimationsDirection)
{
    std::unique_ptr<CCompositionElement> element(MakeElement(3));
    element->GetAnimation()->SetMode(ORBANIM_REV);
    // "End" follows the playing direction: a reversed three-frame animation ends on frame 0 and
    // starts on frame 2.
    element->Rewind(true);
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 0);
    element->Rewind(false);
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 2);
    EXPECT_FALSE(element->GetEffector()->IsPaused());
}

TEST_F(CompositionElementTest, RewindToATimePassesOneKeyPerUpdate)
{
    std::unique_ptr<CCompositionElement> element(MakeElement());
    auto* effector = element->GetEffector();
    // Track 1 drives X. With smoothing off it steps through keys at times 0..3 with values 10..40.
    effector->SetSmoothMode(1, false);
    for (int key = 0; key < 4; ++key)
        effector->SetKey(1, static_cast<float>(key), 10.0f * (key + 1));
    element->Rewind(false);
    EXPECT_EQ(element->GetX(), 10.0f);
    // The rewind to 2.5 stops after one key (20). The next update passes the key at time 2 (30).
    element->Rewind(2.5f);
    EXPECT_EQ(element->GetX(), 20.0f);
    element->Update(0);
    EXPECT_EQ(element->GetX(), 30.0f);
}

TEST_F(CompositionElementTest, LifeWindowSwitchesTheShownFlagNotTheEntitysVisibility)
{
    std::unique_ptr<CCompositionElement> element(MakeElement());
    // The window 1..2 sits inside 3 s of animation. The shown flag is on for times 1 to 2
    // inclusive, the entity's visible flag never changes, and CompositionUpdateFlag stays unset.
    element->GetEffector()->SetLifeTime(1, 2);
    element->GetEffector()->SetAnimationTime(3);
    const struct
    {
        float time;
        bool shown;
    } cases[] = {{0.5f, false}, {1.0f, true}, {1.5f, true}, {2.0f, true}, {2.5f, false}};
    for (const auto& c : cases) {
        element->GetEffector()->SetCurrentTime(c.time);
        element->Update(0);
        EXPECT_EQ(element->IsShown(), c.shown) << c.time;
        EXPECT_TRUE(element->IsVisible()) << c.time;
        EXPECT_FALSE(CompositionUpdateFlag);
    }
}

TEST_F(CompositionElementTest, ElementWithoutAnimationRunsItsEffectorAndDrawsNothing)
{
    // With no animation the effector still runs: smoothing between 0 at time 0 and 50 at time 1
    // gives 25 at 0.5, and Render draws nothing.
    CCompositionElement element(nullptr);
    element.GetEffector()->SetKey(1, 0, 0);
    element.GetEffector()->SetKey(1, 1, 50);
    element.GetEffector()->SetSmoothMode(1, true);
    element.Rewind(false);
    element.Update(0.5f);
    EXPECT_FLOAT_EQ(element.GetX(), 25.0f);
    EXPECT_TRUE(Draw({&element}).empty());
}

} // namespace
