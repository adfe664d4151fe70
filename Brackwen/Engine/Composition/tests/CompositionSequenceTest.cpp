// Composition sequences: the timeline with its speed, delay, pause point, cycles and end, the end
// actions in Lua, ownership of the elements, parent lookup by name, clipping and opacity.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Composition/CompositionSequence.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "engine/RenderContext.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Brackwen::CAnimation;
using Brackwen::CCompositionElement;
using Brackwen::CCompositionSequence;
using Brackwen::CRenderContext;
using ZemtaFramework::CEntity;

namespace {

CCompositionElement* MakeElement(const std::string& name = "")
{
    // One frame at a rate of 0: the animation never changes frame, so only the effectors' times
    // matter in these tests.
    auto* element = new CCompositionElement(new CAnimation(CAnimation::TexturePointer(), 1, 0.0f, 0, 0, 32, 32));
    element->SetName(name);
    return element;
}

// The engine outlives the entity manager, which may still own elements that hold sprites.
struct EngineHolder
{
    EngineHolder() { StartEngine(engine, false); }
    CHeadlessEngine engine;
};

// EngineHolder is listed first, so the engine is built before ScriptFixture and its manager and
// destroyed after them, as the comment above requires.
class CompositionSequenceTest : public EngineHolder, public ScriptFixture
{
protected:
    CompositionSequenceTest()
    {
        // The game log goes to a file under ORB_TEST_TMP, so tests can read back the errors it
        // records through LogText. The variable must be set.
        GetGameLog()->SetFile(LogPath());
        CRenderContext::SetCurrent(&context);
    }
    ~CompositionSequenceTest() override { CRenderContext::SetCurrent(nullptr); }

    // A sequence with one element, not owned by the manager.
    std::unique_ptr<CCompositionSequence> MakeSequence(float duration)
    {
        auto sequence = std::make_unique<CCompositionSequence>();
        sequence->SetDuration(duration);
        // The test's unique_ptr deletes the sequence, so the sequence must not destroy itself at
        // its end.
        sequence->SetDestroysOnEnd(false);
        sequence->AddElement(MakeElement("only"));
        return sequence;
    }
    static std::string LogPath() { return std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html"; }
    static std::string LogText()
    {
        std::ifstream file(LogPath());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    float ElementTime(const CCompositionSequence& sequence, std::size_t index = 0)
    {
        return sequence.GetElements().at(index)->GetEffector()->GetCurrentTime();
    }
    void SetGlobal(const char* name, CCompositionSequence* sequence)
    {
        // Only the pointer goes to Lua; the C++ side keeps ownership.
        luabind::globals(GetScriptHost()->GetState())[name] = sequence;
    }
    bool ManagerHas(const CEntity* entity)
    {
        const auto& all = manager.GetEntities();
        // Compares pointers. An entity shows up in this list only after a manager update has
        // merged it.
        return std::any_of(all.begin(), all.end(), [entity](const auto& owned) { return owned.get() == entity; });
    }
    // A root entity owned by the manager, for sequences to attach to.
    CEntity* Root()
    {
        auto* root = new CEntity();
        manager.AddEntity(root);
        return root;
    }

    CRenderContext context;
};

TEST_F(CompositionSequenceTest, TimelineEndsOnlyPastTheDurationAndDropsTheRest)
{
    for (bool cyclic : {false, true}) {
        auto sequence = MakeSequence(2);
        sequence->SetCyclic(cyclic);
        sequence->Play();
        for (float expected : {0.5f, 1.0f, 1.5f, 2.0f}) {
            sequence->Update(0.5f);
            EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), expected);
            EXPECT_FLOAT_EQ(ElementTime(*sequence), expected);
            EXPECT_FALSE(sequence->IsPaused());
        }
        // Fifth update: 2.5 passes the duration of 2. Non-cyclic: the time stays 2.5, the element
        // stays at 2.0 and the sequence pauses. Cyclic: both go back to 0.
        sequence->Update(0.5f);
        // The ending update does not reach the elements.
        EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), cyclic ? 0.0f : 2.5f);
        EXPECT_FLOAT_EQ(ElementTime(*sequence), cyclic ? 0.0f : 2.0f);
        EXPECT_EQ(sequence->IsPaused(), !cyclic);
    }
}

TEST_F(CompositionSequenceTest, SpeedScalesTheTimelineAndElementsButNotTheOwnEffector)
{
    auto sequence = MakeSequence(10);
    // Speed 2 doubles the timeline and the element times (0.5 s gives 1.0), while the sequence's
    // own effector, given 10 s of animation time, moves by real time (0.5).
    sequence->GetEffector()->SetAnimationTime(10);
    sequence->SetSpeed(2);
    sequence->Play();
    sequence->Update(0.5f);
    EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), 1.0f);
    EXPECT_FLOAT_EQ(ElementTime(*sequence), 1.0f);
    EXPECT_FLOAT_EQ(sequence->GetEffector()->GetCurrentTime(), 0.5f);
}

TEST_F(CompositionSequenceTest, PausePointHaltsAfterUpdatingTheElementsOnce)
{
    auto sequence = MakeSequence(10);
    sequence->Play(); // stretches the element's effector to the duration; PlayFrom does not
    sequence->PlayFrom(0, 1.0f);
    // With the pause point at 1.0, the third update reaches 1.2: the element is still moved to
    // 1.2, then the sequence halts. Further updates change nothing until Resume, which goes on
    // from 1.2 rather than restarting.
    for (float expected : {0.4f, 0.8f, 1.2f}) {
        sequence->Update(0.4f);
        EXPECT_NEAR(ElementTime(*sequence), expected, 1e-5);
    }
    EXPECT_TRUE(sequence->IsHalted());
    sequence->Update(0.4f);
    EXPECT_NEAR(sequence->GetCurrentTime(), 1.2f, 1e-5);
    EXPECT_NEAR(ElementTime(*sequence), 1.2f, 1e-5);

    sequence->Resume();
    sequence->Update(0.4f);
    EXPECT_NEAR(sequence->GetCurrentTime(), 1.6f, 1e-5);
    EXPECT_NEAR(ElementTime(*sequence), 1.6f, 1e-5);
}

TEST_F(CompositionSequenceTest, StartDelayHoldsEverythingThenAdvancesByTheWholeFrame)
{
    auto sequence = MakeSequence(10);
    sequence->PlayWithDelay(1.0f);
    // A delay of 1.0 with steps of 0.4: the totals 0.4 and 0.8 are held. At 1.2 the delay is over
    // and time moves by the whole 0.4, not by the 0.2 beyond the delay.
    for (float expected : {0.0f, 0.0f, 0.4f}) {
        sequence->Update(0.4f);
        EXPECT_NEAR(sequence->GetCurrentTime(), expected, 1e-5);
        EXPECT_NEAR(ElementTime(*sequence), expected, 1e-5);
    }
}

TEST_F(CompositionSequenceTest, PauseThenPlayRewindsButHoldsUntilResume)
{
    auto sequence = MakeSequence(10);
    sequence->Play();
    sequence->Update(1.0f);
    sequence->Pause();
    // Play rewinds the elements to 0 but leaves the halt in place. Only Resume lets time run.
    sequence->Play();
    EXPECT_FLOAT_EQ(ElementTime(*sequence), 0.0f);
    sequence->Update(1.0f);
    EXPECT_FLOAT_EQ(ElementTime(*sequence), 0.0f);
    sequence->Resume();
    sequence->Update(1.0f);
    EXPECT_FLOAT_EQ(ElementTime(*sequence), 1.0f);
}

TEST_F(CompositionSequenceTest, RewindToTheEndEndsAtTheNextUpdate)
{
    auto sequence = MakeSequence(2);
    sequence->Play();
    // Rewind(true) sets the time to the duration without ending. Any later update, however small,
    // passes the duration and ends the sequence.
    sequence->Rewind(true);
    EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), 2.0f);
    EXPECT_FALSE(sequence->IsPaused());
    sequence->Update(0.01f);
    EXPECT_TRUE(sequence->IsPaused());
}

TEST_F(CompositionSequenceTest, EndActionCallsAGlobalFunctionOrAnObjectsMethodOnce)
{
    Run(R"(
        globalCalls, globalArgs = 0, -1
        function OnSequenceEnd(...) globalCalls = globalCalls + 1; globalArgs = select('#', ...) end
        listener = { calls = 0 }
        function listener:Finished(...) self.calls = self.calls + 1; selfIsListener = (self == listener); methodArgs = select('#', ...) end
    )");
    auto byName = MakeSequence(1);
    auto byObject = MakeSequence(1);
    SetGlobal("byName", byName.get());
    SetGlobal("byObject", byObject.get());
    Run("byName:SetEndAction('OnSequenceEnd') byObject:SetEndAction('Finished', listener)");
    // Updates of 0.5 against a duration of 1: the second reaches 1.0 and does not end; the third
    // reaches 1.5 and ends. So each end action runs exactly once.
    for (auto* sequence : {byName.get(), byObject.get()}) {
        sequence->Play();
        for (int frame = 0; frame < 3; ++frame)
            sequence->Update(0.5f);
    }
    EXPECT_EQ(Number("globalCalls"), 1);
    EXPECT_EQ(Number("globalArgs"), 0);
    Run("methodCalls = listener.calls");
    EXPECT_EQ(Number("methodCalls"), 1);
    EXPECT_TRUE(Bool("selfIsListener"));
    EXPECT_EQ(Number("methodArgs"), 0);

    // A stopped sequence started again with Go ends, and acts, once more.
    byName->Go();
    byName->Update(0.5f);
    EXPECT_EQ(Number("globalCalls"), 2);
}

TEST_F(CompositionSequenceTest, FailingEndActionIsReportedAndTheEndStands)
{
    Run("failing = {} function failing:Boom() error('end action broke') end");
    auto sequence = MakeSequence(1);
    SetGlobal("failing_sequence", sequence.get());
    Run("failing_sequence:SetEndAction('Boom', failing)");
    sequence->Play();
    // 1.2 passes the duration of 1. The Lua error is logged, and the sequence still pauses with
    // its time left at 1.2.
    sequence->Update(0.6f);
    sequence->Update(0.6f);
    EXPECT_TRUE(sequence->IsPaused());
    EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), 1.2f);
    // Pending log entries are flushed so the file read by LogText holds the error.
    GetGameLog()->FlushPending();
    EXPECT_NE(LogText().find("end action broke"), std::string::npos);
}

TEST_F(CompositionSequenceTest, PlayFromBeyondTheDurationEndsWithinTheCall)
{
    Run("ends = 0 function CountEnd() ends = ends + 1 end");
    auto sequence = MakeSequence(2);
    sequence->SetEndAction("CountEnd");
    // Starting past the duration runs the end action inside PlayFrom, and the time comes back as
    // 2. The sequence is not paused, so the next update ends it and runs the action a second time.
    sequence->PlayFrom(5);
    EXPECT_EQ(Number("ends"), 1);
    EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), 2.0f);
    EXPECT_FALSE(sequence->IsPaused());
    sequence->Update(0.1f);
    EXPECT_EQ(Number("ends"), 2);
}

TEST_F(CompositionSequenceTest, AttachedSequenceIsOwnedByTheManagerAndGoneAfterItsEnd)
{
    for (bool destroys : {true, false}) {
        // A fresh root for each iteration; it is destroyed at the end of the loop body.
        CEntity* root = Root();
        CCompositionSequence* sequence = Brackwen::CreateCompositionSequence();
        sequence->SetDuration(1);
        sequence->SetDestroysOnEnd(destroys);
        sequence->AttachTo(root);
        sequence->Play();
        manager.Update(0); // merges the pending entities
        ASSERT_TRUE(ManagerHas(sequence));
        for (int frame = 0; frame < 3; ++frame)
            manager.Update(0.6f); // the second ends it
        EXPECT_EQ(ManagerHas(sequence), !destroys);
        if (!destroys) {
            EXPECT_TRUE(sequence->IsPaused());
        }
        // Destroying the root and updating lets the next iteration start with a new root.
        root->Destroy();
        manager.Update(0);
    }
}

TEST_F(CompositionSequenceTest, EveryElementHasOneOwner)
{
    auto first = MakeSequence(1);
    auto second = MakeSequence(1);
    CCompositionElement* element = first->GetElements().front().get();
    // The element already belongs to first, so both sequences refuse it. A sequence also refuses
    // to add itself. Neither list grows.
    EXPECT_FALSE(first->AddElement(element));
    EXPECT_FALSE(second->AddElement(element));
    EXPECT_FALSE(first->AddElement(first.get()));
    EXPECT_EQ(first->GetElements().size(), 1u);
    EXPECT_EQ(second->GetElements().size(), 1u);

    // A sequence the manager took but has not merged yet changes hands; a merged one does not.
    CEntity* root = Root();
    CCompositionSequence* pending = Brackwen::CreateCompositionSequence();
    pending->AttachTo(root);
    // Attached but not yet merged, so the sequence can take it, and the next manager update does
    // not merge it.
    EXPECT_TRUE(first->AddElement(pending));
    CCompositionSequence* merged = Brackwen::CreateCompositionSequence();
    merged->AttachTo(root);
    manager.Update(0);
    EXPECT_FALSE(ManagerHas(pending));
    EXPECT_TRUE(ManagerHas(merged));
    EXPECT_FALSE(first->AddElement(merged));

    // A sequence inside another is not handed to the manager when it is attached.
    auto* nested = new CCompositionSequence();
    ASSERT_TRUE(first->AddElement(nested));
    nested->AttachTo(root);
    manager.Update(0);
    EXPECT_FALSE(ManagerHas(nested));
    nested->Detach();
    pending->Detach();

    // No walk is running, so the element is deleted at once. That leaves pending and nested.
    first->RemoveElement(element);
    EXPECT_EQ(first->GetElements().size(), 2u);
}

TEST_F(CompositionSequenceTest, OnlyAStandaloneSequenceIsInTheRenderList)
{
    const auto inRenderList = [this](const CEntity* entity) {
        const auto& list = manager.GetRenderList();
        return std::find(list.begin(), list.end(), entity) != list.end();
    };
    CEntity* root = Root();
    CCompositionSequence* outer = Brackwen::CreateCompositionSequence();
    auto* inner = new CCompositionSequence();
    CCompositionElement* element = MakeElement();
    element->Show();
    EXPECT_FALSE(inRenderList(element));
    inner->AttachTo(root); // shows it from the render list until a sequence takes it
    EXPECT_TRUE(inRenderList(inner));
    outer->AddElement(inner);
    outer->AddElement(element);
    outer->AttachTo(root);
    EXPECT_TRUE(inRenderList(outer));
    EXPECT_FALSE(inRenderList(inner));
    inner->SetVisible(true); // no parent element: the entity flag, which still must not draw it twice
    element->Show();
    EXPECT_FALSE(inRenderList(inner));
    EXPECT_FALSE(inRenderList(element));
    inner->Detach();
    root->Destroy();
    manager.Update(0);
}

TEST_F(CompositionSequenceTest, ParentInformationIsResolvedByNameAtTheNextPlay)
{
    auto sequence = std::make_unique<CCompositionSequence>();
    for (const char* name : {"A", "B", "C"})
        sequence->AddElement(MakeElement(name));
    sequence->RegisterParentInfo("A", "C");
    sequence->RegisterParentInfo("A", "B"); // replaces the first
    sequence->RegisterParentInfo("B", "B"); // ignored
    sequence->RegisterParentInfo("", "A");  // ignored
    sequence->RegisterParentInfo("C", "missing");
    // Registration alone changes nothing; the names are looked up at Play.
    EXPECT_EQ(sequence->GetElementByName("A")->GetParentElement(), nullptr);
    sequence->Play();
    EXPECT_EQ(sequence->GetElementByName("A")->GetParentElement(), sequence->GetElementByName("B"));
    EXPECT_EQ(sequence->GetElementByName("B")->GetParentElement(), nullptr);
    // B's entry naming itself was ignored, and C's names an element that does not exist, so both
    // stay without a parent.
    EXPECT_EQ(sequence->GetElementByName("C")->GetParentElement(), nullptr);
    EXPECT_EQ(sequence->GetElementByName("missing"), nullptr);
}

TEST_F(CompositionSequenceTest, ARemovedParentElementLeavesItsChildrenFollowingNobody)
{
    // Removing the parent clears the child's link. The update and render afterwards then run with
    // the child following nobody.
    Run(R"(
        seq = CreateCompositionSequence()
        parent = CreateCompositionElement("") parent:SetName("parent")
        child = CreateCompositionElement("") child:SetName("child")
        seq:AddElement(parent) seq:AddElement(child)
        child:SetParentElement(parent)
        seq:RemoveElement(parent)
        orphan = child:GetParentElement() == nil
        seq:SetDuration(1) seq:SetDestroysOnEnd(false)
        seq:AttachTo(CreateAutoRegisterEntity())
        seq:Play()
    )");
    EXPECT_TRUE(Bool("orphan"));
    context.AdvanceFrame();
    manager.Update(0.1f);
    manager.Render();
}

// Every walk up the parent chain (the transform, child notices) would never end.
TEST_F(CompositionSequenceTest, ParentElementCyclesAreRefused)
{
    // b→a and c→b are accepted. a→c would close a→c→b→a and is refused and logged. At Play,
    // "A"→"B" would form a→b→a with the existing b→a, so it is refused too; "B"→"A" repeats the
    // link b already has.
    Run(R"(
        seq = CreateCompositionSequence()
        a = CreateCompositionElement("") a:SetName("A")
        b = CreateCompositionElement("") b:SetName("B")
        c = CreateCompositionElement("") c:SetName("C")
        seq:AddElement(a) seq:AddElement(b) seq:AddElement(c)
        ownParent = a:SetParentElement(a)
        chain = b:SetParentElement(a) and c:SetParentElement(b)
        closing = a:SetParentElement(c)
        aFree = a:GetParentElement() == nil
        seq:RegisterParentInfo("A", "B")
        seq:RegisterParentInfo("B", "A")
        seq:Play()
        byName = a:GetParentElement() == nil and b:GetParentElement() == a
    )");
    EXPECT_FALSE(Bool("ownParent"));
    EXPECT_TRUE(Bool("chain"));
    EXPECT_FALSE(Bool("closing"));
    EXPECT_TRUE(Bool("aFree"));
    EXPECT_TRUE(Bool("byName"));
    EXPECT_NE(LogText().find("cycle of parent elements"), std::string::npos);
    context.AdvanceFrame();
    // Rendering walks the parent chains; it has to end, which holds only because no cycle was
    // accepted. The sequence was never attached, so the test deletes it.
    Entity("seq")->Render();
    delete Entity("seq");
}

// The end action of a nested sequence runs inside the enclosing sequence's walk over its
// elements; the changes it makes to that list wait until the walk is over.
TEST_F(CompositionSequenceTest, AnEndActionMayChangeTheEnclosingSequence)
{
    Run(R"(
        outer = CreateCompositionSequence()
        inner = CreateCompositionSequence()
        inner:SetName("inner")
        inner:SetDuration(0.5) inner:SetDestroysOnEnd(false)
        outer:AddElement(CreateCompositionElement(""))
        outer:AddElement(inner)
        outer:AddElement(CreateCompositionElement(""))
        function InnerEnded()
            outer:RemoveElement(inner)
            for i = 1, 64 do outer:AddElement(CreateCompositionElement("")) end
            outer:RemoveElement(outer:GetElementByName(""))
            ended = true
        end
        inner:SetEndAction("InnerEnded")
        outer:Play() inner:Play()
    )");
    auto* outer = static_cast<CCompositionSequence*>(Entity("outer"));
    // The inner sequence passes 0.5 on the second update (0.6) and runs InnerEnded inside outer's
    // walk. The outer sequence, with its default duration of 1, does not end in 0.9.
    for (int frame = 0; frame < 3; ++frame)
        outer->Update(0.3f);
    EXPECT_TRUE(Bool("ended"));
    EXPECT_EQ(outer->GetElementByName("inner"), nullptr);
    // 3 elements, minus inner, plus 64, minus the element that GetElementByName("") returned: 65
    // in all.
    EXPECT_EQ(outer->GetElements().size(), 2u + 64u - 1u);
    delete outer;
}

TEST_F(CompositionSequenceTest, VisibleSizeClipsAroundTheScaledScreenPosition)
{
    auto sequence = MakeSequence(1);
    sequence->SetXY(400, 300);
    sequence->SetScale(2);
    // The clip rect is centred on the position, with half-sizes 50 and 20 scaled by 2: left
    // 400-100=300, top 300-40=260, width 200, height 80.
    sequence->SetVisibleRect(50, 20);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.Device().ClearRecords();
    sequence->Render();
    engine.Gfx_EndScene();
    std::vector<std::string> clips;
    for (const std::string& call : engine.Device().Calls())
        if (call.rfind("SetClipRect", 0) == 0)
            clips.push_back(call);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.front(), "SetClipRect 300 260 200 80");
    // Clipping applies only to drawing; the single element still draws once.
    EXPECT_EQ(engine.Device().Draws().size(), 1u);
}

TEST_F(CompositionSequenceTest, ElementsDrawWithTheComposedOpacity)
{
    CEntity* root = Root();
    // Root at 0.5 and sequence at 0.5 give the element a factor of 0.25, since parent opacity
    // counts by default. The blend colour is handed on to the elements unchanged.
    root->SetOpacity(0.5f);
    CCompositionSequence* sequence = Brackwen::CreateCompositionSequence();
    sequence->AddElement(MakeElement());
    sequence->SetOpacity(0.5f);
    sequence->AttachTo(root);
    sequence->SetBlendColor(0xFF00FF00);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    sequence->Render();
    engine.Gfx_EndScene();
    const CCompositionElement& element = *sequence->GetElements().front();
    EXPECT_FLOAT_EQ(element.GetOpacityFactor(), 0.25f);
    EXPECT_EQ(element.GetBlendColor(), 0xFF00FF00u);
    root->Destroy();
    manager.Update(0);
}

TEST_F(CompositionSequenceTest, ScriptsBuildAndPlayACompositionFromATexture)
{
    const std::string png = std::string(std::getenv("ORB_TEST_TMP")) + "/piece.png";
    // A 32 x 16 image of one colour is written to the temporary directory, so
    // CreateCompositionElement has a real texture to load.
    const auto bytes = fixtures::MakePng(std::vector<uint32_t>(32 * 16, 0xFF102030), 32, 16);
    std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    luabind::globals(GetScriptHost()->GetState())["png"] = png;
    // Goes through the bound methods in order. Rewind(true) leaves the time at the duration (2),
    // and Rewind(0.25) sets it to 0.25. SetVisible(false) on an element inside a sequence clears
    // its shown flag and leaves the entity's visible flag alone.
    Run(R"(
        root = CreateAutoRegisterEntity()
        seq = CreateCompositionSequence()
        piece = CreateCompositionElement(png)
        piece:SetName("piece")
        piece:SetHotSpot(16, 8)
        piece:GetEffector():SetKey(1, 0, 0)
        piece:GetEffector():SetKey(1, 2, 100)
        seq:AddElement(piece)
        seq:SetDuration(2)
        seq:SetDestroysOnEnd(false)
        seq:SetVisibleRect(10, 10)
        seq:AttachTo(root)
        seq:Play()
        seq:PlayFrom(1.5)
        seq:PlayFrom(0.5, 1.0)
        seq:Rewind(true)
        atEnd = seq:GetCurrentTime()
        seq:Rewind(0.25)
        sameElement = seq:GetElementByName("piece") == piece
        noElement = seq:GetElementByName("nobody") == nil
        width = piece:GetTexture():GetWidth()
        hotX = piece:GetHotX()
        piece:SetVisible(false)
        piece:SetBlendColor(0xFF00FF00)
    )");
    CCompositionElement* piece = static_cast<CCompositionSequence*>(Entity("seq"))->GetElementByName("piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->IsShown());
    EXPECT_TRUE(piece->IsVisible());
    EXPECT_EQ(piece->GetBlendColor(), 0xFF00FF00u);
    EXPECT_EQ(Number("atEnd"), 2);
    EXPECT_TRUE(Bool("sameElement"));
    EXPECT_TRUE(Bool("noElement"));
    EXPECT_EQ(Number("width"), 32);
    EXPECT_EQ(Number("hotX"), 16);
    Run("now = seq:GetCurrentTime() speed = seq:GetSpeed() cyclic = seq:IsCyclic()");
    EXPECT_FLOAT_EQ(Number("now"), 0.25f);
    EXPECT_EQ(Number("speed"), 1);
    EXPECT_FALSE(Bool("cyclic"));
    // Destroying the root from Lua, then updating the manager, removes the root before the fixture
    // is torn down.
    Run("root:Destroy()");
    manager.Update(0);
}

} // namespace
