// Brackwen::CScreenController: current screens on the entity manager's screen stack, the
// fall-back when screens are destroyed, "ScreenDidFinish" and the Lua class "ScreentController".
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/GUI/ScreenController/ScreenController.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <string>
#include <vector>

using Brackwen::CScreenController;
using Brackwen::CScreenEx;

namespace {

std::vector<std::string> journal;

class CActivationScreen : public CScreenEx
{
public:
    explicit CActivationScreen(const std::string& name) : CScreenEx(name) {}
    void OnActivate() override
    {
        journal.push_back(GetName() + ".OnActivate");
        CScreenEx::OnActivate();
    }
    void OnDeactivate() override
    {
        journal.push_back(GetName() + ".OnDeactivate");
        CScreenEx::OnDeactivate();
    }
};

class ScreenControllerTest : public GUIFixture
{
protected:
    ScreenControllerTest() { journal.clear(); }
    ~ScreenControllerTest() override { Run("GM = nil; s = nil; current = nil; finished = nil"); }

    CScreenEx* NewScreen(const std::string& name)
    {
        auto* screen = new CActivationScreen(name);
        manager.Update(0.0f);
        return screen;
    }
    void Delete(CScreenEx* screen)
    {
        screen->Destroy();
        manager.Update(0.0f);
    }
    CScreenEx* Top() const
    {
        return manager.GetScreenStack().empty() ? nullptr : dynamic_cast<CScreenEx*>(manager.GetScreenStack().back());
    }
    std::vector<CScreenEx*> List() const { return controller.GetScreens(); }

    CScreenController controller;
};

TEST_F(ScreenControllerTest, ScreensMadeCurrentStackUpAndTheDestroyedTopFallsBack)
{
    CScreenEx* a = NewScreen("a");
    CScreenEx* b = NewScreen("b");
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a, b}));
    EXPECT_EQ(a->GetDelegate(), &controller);
    EXPECT_EQ(Top(), b);
    EXPECT_FALSE(a->IsActiveScreen());
    EXPECT_TRUE(a->IsVisible());

    Delete(b);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a}));
    EXPECT_EQ(controller.GetCurrentScreen(), a);
    EXPECT_EQ(Top(), a);
    EXPECT_TRUE(a->IsActiveScreen());

    Delete(a);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
}

TEST_F(ScreenControllerTest, TheCurrentScreenAgainChangesNothing)
{
    CScreenEx* a = NewScreen("a");
    controller.SetCurrentScreen(a);
    journal.clear();
    controller.SetCurrentScreen(a);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a}));
}

TEST_F(ScreenControllerTest, NullTakesTheScreenOffTheStackAndKeepsTheList)
{
    CScreenEx* a = NewScreen("a");
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(nullptr);
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
    EXPECT_EQ(Top(), nullptr);
    EXPECT_FALSE(a->IsActiveScreen());
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a}));
}

TEST_F(ScreenControllerTest, AScreenShownTwiceLeavesTheListEntirelyWhenDestroyed)
{
    CScreenEx* a = NewScreen("a");
    CScreenEx* b = NewScreen("b");
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    controller.SetCurrentScreen(a);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a, b, a}));
    Delete(a);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{b}));
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    EXPECT_EQ(Top(), b);
}

TEST_F(ScreenControllerTest, ADestroyedScreenThatIsNotCurrentOnlyLeavesTheList)
{
    CScreenEx* a = NewScreen("a");
    CScreenEx* b = NewScreen("b");
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    journal.clear();
    Delete(a);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{b}));
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScreenControllerTest, FinishingCallsTheScriptsOnceWithTheScreen)
{
    CScreenEx* a = NewScreen("menu");
    controller.SetCurrentScreen(a);
    a->Finish();  // no global yet: nothing happens

    Run("finished = ''\n"
        "function ScreenDidFinish(screen) finished = finished .. screen:GetName() .. ';' end");
    CScreenEx* b = NewScreen("options");
    controller.SetCurrentScreen(b);
    b->Finish();
    b->Finish();
    b->ScreenDestroy();
    EXPECT_EQ(String("finished"), "options;");

    // A failing script is reported by the host; the screen still finishes.
    Run("function ScreenDidFinish(screen) error('broken finish') end");
    CScreenEx* c = NewScreen("credits");
    controller.SetCurrentScreen(c);
    c->Finish();
    EXPECT_TRUE(c->IsFinished());
}

TEST_F(ScreenControllerTest, ReleasedScreensNoLongerReport)
{
    CScreenEx* a = NewScreen("a");
    controller.SetCurrentScreen(a);
    controller.ReleaseScreens();
    EXPECT_EQ(a->GetDelegate(), nullptr);
    Delete(a);
    // Not told any more, the controller still reads the screen as gone.
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
    EXPECT_TRUE(controller.GetScreens().empty());
}

TEST_F(ScreenControllerTest, AControllerGoneBeforeItsScreensIsNotCalled)
{
    CScreenEx* a = NewScreen("a");
    {
        CScreenController shortLived;
        shortLived.SetCurrentScreen(a);
    }
    EXPECT_EQ(a->GetDelegate(), nullptr);
    Delete(a);  // would call into the freed controller
    EXPECT_TRUE(manager.GetEntities().empty());
}

TEST_F(ScreenControllerTest, TheLuaClassSetsAndReadsTheCurrentScreen)
{
    CScreenEx* a = NewScreen("a");
    luabind::globals(GetScriptHost()->GetState())["GM"] = &controller;
    Run("none = GM:GetCurrentScreen() == nil\n"
        "s = CreateScreen()\n"
        "GM:SetCurrentScreen(s)\n"
        "current = GM:GetCurrentScreen()\n"
        "timer = current:GetTimer() ~= nil");
    EXPECT_TRUE(Bool("none"));
    CScreenEx* made = controller.GetCurrentScreen();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Entity("current"), made);
    EXPECT_TRUE(Bool("timer"));
    SetEntity("s", a);
    Run("GM:SetCurrentScreen(s); GM:SetCurrentScreen(nil)");
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{made, a}));
    EXPECT_EQ(controller.GetCurrentScreen(), nullptr);
    EXPECT_NE(RunExpectingError("local c = ScreentController()"), "");
}

} // namespace
