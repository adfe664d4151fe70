// Brackwen::CScreenController: current screens on the entity manager's screen stack, the
// fall-back when screens are destroyed, "ScreenDidFinish" and the Lua class "ScreentController".
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/GUI/ScreenController/ScreenController.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "Brackwen/GUI/TextField/TextField.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

#include <functional>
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

// Fading out to its destruction, shown again before the end, hidden again: the screen stays listed
// and current until its deletion, and leaves the list then, once.
TEST_F(ScreenControllerTest, AScreenLeavesTheListOnlyWhenItIsDeleted)
{
    CScreenEx* a = NewScreen("a");
    CScreenEx* b = NewScreen("b");
    controller.SetCurrentScreen(a);
    controller.SetCurrentScreen(b);
    const auto listedAndCurrent = [&](const char* when) {
        EXPECT_EQ(List(), (std::vector<CScreenEx*>{a, b})) << when;
        EXPECT_EQ(controller.GetCurrentScreen(), b) << when;
        EXPECT_EQ(Top(), b) << when;
    };
    b->ScreenDestroy();
    listedAndCurrent("as the fade-out starts");
    manager.Update(0.5f);
    b->ScreenShow();
    manager.Update(0.5f);
    manager.Update(0.5f);
    listedAndCurrent("shown again");
    b->ScreenHide();  // ends in the destruction all the same
    manager.Update(1.0f);
    ASSERT_FALSE(b->IsAlive());
    listedAndCurrent("destroyed, not yet deleted");
    journal.clear();
    manager.Update(0.0f);
    EXPECT_EQ(List(), (std::vector<CScreenEx*>{a}));
    EXPECT_EQ(controller.GetCurrentScreen(), a);
    EXPECT_EQ(Top(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnActivate"}));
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

// ---- Clicks reach only the current screen, once the clicks that made it current are over ----

class ScreenClicksTest : public ScreenControllerTest
{
protected:
    ScreenClicksTest() { Run("clicks = ''"); }

    // A probe over (0, 0)..(100, 100) on the screen; its action adds its name to "clicks".
    CProbeControl* Probe(const std::string& name, CScreenEx* screen)
    {
        Run("function " + name + "() clicks = clicks .. '" + name + ";' end");
        auto* probe = Add(new CProbeControl(name));
        probe->AttachTo(screen);
        probe->SetRect(0, 0, 100, 100);
        probe->SetAction(name);
        return probe;
    }
    // Down and up at (50, 50) within the next frame.
    void Click()
    {
        MouseAt(50, 50);
        Press(1);
        Release(1);
        Frame();
    }
    // Longer than a double click's two clicks lie apar
    void Rest() { Frames(30); }
    std::string Clicks() { return String("clicks"); }
};

TEST_F(ScreenClicksTest, ADialogKeepsEveryClickFromTheScreenUnderItUntilItGoes)
{
    CScreenEx* menu = NewScreen("menu");
    controller.SetCurrentScreen(menu);
    CProbeControl* play = Probe("play", menu);
    Rest();
    Click();
    EXPECT_EQ(Clicks(), "play;");

    CScreenEx* dialog = NewScreen("dialog");
    controller.SetCurrentScreen(dialog);
    Rest();
    Click();
    Rest();
    EXPECT_EQ(Clicks(), "play;");
    EXPECT_FALSE(play->IsHovered());
    EXPECT_TRUE(menu->IsCovered());

    Delete(dialog);
    EXPECT_EQ(controller.GetCurrentScreen(), menu);
    Rest();
    Click();
    EXPECT_EQ(Clicks(), "play;play;");
}

// The dialog stays current while it fades out, and the screen under it takes clicks once the
// dialog is gone and the mouse has rested: a double click on the button that closed it, or quick
// clicks after, land on nothing.
TEST_F(ScreenClicksTest, ClicksRightAfterADialogClosesLandOnNothingUnderIt)
{
    CScreenEx* menu = NewScreen("menu");
    controller.SetCurrentScreen(menu);
    Probe("play", menu);
    CScreenEx* dialog = NewScreen("dialog");
    controller.SetCurrentScreen(dialog);
    Probe("no", dialog);
    Rest();
    Click();
    dialog->ScreenDestroy();  // as the button's action does
    ASSERT_EQ(controller.GetCurrentScreen(), dialog);
    for (int i = 0; i < 3; ++i) {
        Frames(10);
        Click();
    }
    EXPECT_EQ(Clicks(), "no;");
    Rest();
    Click();
    EXPECT_EQ(Clicks(), "no;play;");
}

TEST_F(ScreenClicksTest, APressHeldWhenADialogOpensEndsWithoutAClick)
{
    CScreenEx* menu = NewScreen("menu");
    controller.SetCurrentScreen(menu);
    CProbeControl* play = Probe("play", menu);
    Rest();
    MouseAt(50, 50);
    Press(1);
    Frame();
    ASSERT_TRUE(play->IsLeftPressed());

    CScreenEx* dialog = NewScreen("dialog");
    controller.SetCurrentScreen(dialog);
    Frame();
    EXPECT_FALSE(play->IsLeftPressed());
    ControlJournal().clear();
    Release(1);
    Frame();
    Delete(dialog);
    Rest();
    EXPECT_EQ(Clicks(), "");
    EXPECT_THAT(ControlJournal(), ::testing::Not(::testing::Contains("play.OnLeftButton(0)")));
}

// The first click, on the old screen, makes the new one current, which fades in for a second
// (50 frames of 0.02 s); what the player does next, and the clicks that reach the new screen.
struct SChangeCase
{
    const char* what;
    std::function<void()> next;
    const char* reaches;
};

TEST_F(ScreenClicksTest, TheClicksThatChangedScreensAndTheFadeReachNothingOnTheNewScreen)
{
    const SChangeCase cases[] = {
        {"a double click's second click", [this] { Frames(5); Click(); }, ""},
        {"five more fast clicks",
         [this] {
             for (int i = 0; i < 5; ++i) {
                 Frames(5);
                 Click();
             }
         },
         ""},
        {"a rest while the screen fades in, then a click", [this] { Rest(); Click(); }, ""},
        {"a click once it is shown, however quickly it follows the last",
         [this] {
             Frames(45);
             Click();
             Frames(4);
             Click();
         },
         "find;"},
        // Clicked every 0.3 s from the change on: the mouse never rests, yet every click that
        // starts once the screen is shown reaches it.
        {"clicks every 0.3 s",
         [this] {
             for (int i = 0; i < 5; ++i) {
                 Frames(14);
                 Click();
             }
         },
         "find;find;"},
        {"a press right after, held past the fade and a rest, and released",
         [this] {
             Press(1);
             Frame();
             Frames(50);
             Rest();
             Release(1);
             Frame();
         },
         ""},
    };
    for (const SChangeCase& change : cases) {
        SCOPED_TRACE(change.what);
        CScreenEx* menu = NewScreen("menu");
        controller.SetCurrentScreen(menu);
        Probe("play", menu);
        Rest();
        Click();
        CScreenEx* scene = NewScreen("scene");
        controller.SetCurrentScreen(scene);
        scene->SetOpacity(0);
        scene->ScreenShow();
        menu->ScreenDestroy();
        Probe("find", scene);
        Run("clicks = ''");
        change.next();
        EXPECT_EQ(Clicks(), change.reaches);

        // Once the screen is shown and the mouse has rested, a click reaches it.
        Frames(60);
        Run("clicks = ''");
        Click();
        EXPECT_EQ(Clicks(), "find;");
        Delete(scene);
        Frames(60);  // the menu's fade-out ends in its deletion
        ASSERT_TRUE(manager.GetEntities().empty());
    }
}

// A screen that clicks meant for the one before led to (the intro skipped with a burst of
// clicks) hears none of the burst, however long it goes on and however calm its clicks (up to
// about a second apart), and the first click after a second's rest.
TEST_F(ScreenClicksTest, AScreenHoldingClicksUntilRestHearsNoClickOfTheBurst)
{
    // Frames of 0.02 s between the clicks: quick ones, and the calm ones of a player clicking
    // until the intro goes.
    for (int gap : {21, 34, 45}) {
        SCOPED_TRACE(gap);
        CScreenEx* intro = NewScreen("intro");
        controller.SetCurrentScreen(intro);
        Probe("skip", intro);
        Rest();
        Click();
        CScreenEx* menu = NewScreen("menu");
        controller.SetCurrentScreen(menu);
        menu->HoldClicksUntilRest();
        menu->SetOpacity(0);
        menu->ScreenShow();
        intro->ScreenDestroy();
        Probe("exit", menu);
        Run("clicks = ''");
        for (int i = 0; i < 6; ++i) {  // on past the fade
            Frames(gap);
            Click();
        }
        EXPECT_EQ(Clicks(), "");
        Frames(55);  // a rest of a second
        Click();
        EXPECT_EQ(Clicks(), "exit;");
        Delete(menu);
        Frames(60);
    }
}

// ---- Keys go to the current screen: a dialog holds them as it holds the mouse ----

constexpr int kReturn = 13;

TEST_F(ScreenClicksTest, ADialogTakesTheKeysAndTheScreenUnderItNone)
{
    CScreenEx* profiles = NewScreen("profiles");
    controller.SetCurrentScreen(profiles);
    Probe("add", profiles)->SetKeyEquivalent(kReturn);
    auto* field = Add(new Brackwen::CTextField());
    field->AttachTo(profiles);
    field->SetEditable(true);
    Frame();
    const auto type = [this](int key, char32_t character) {
        KeyDown(key);
        orb.Window().PushCharacter(character);
        Frame();
        KeyUp(key);
        Frame();
    };
    type('A', U'a');
    type(kReturn, U'\r');
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_EQ(Clicks(), "add;");

    CScreenEx* question = NewScreen("question");
    controller.SetCurrentScreen(question);
    question->SetOpacity(0);
    question->ScreenShow();
    Probe("yes", question)->SetKeyEquivalent(kReturn);
    Frame();
    Run("clicks = ''");
    type('Z', U'z');
    type(kReturn, U'\r');
    EXPECT_EQ(field->GetText(), "a") << "typed under the question";
    EXPECT_EQ(Clicks(), "yes;") << "the question takes Return as it fades in, the screen under it does not";

    // Closing, the question takes no more keys; the screen under it takes them at once, while
    // the question fades out, still current: no letter typed right after the close is lost.
    question->ScreenDestroy();
    Run("clicks = ''");
    type('B', U'b');
    type(kReturn, U'\r');
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(Clicks(), "add;");
    EXPECT_TRUE(question->IsFadingOut());
    EXPECT_EQ(controller.GetCurrentScreen(), question);

    // Shown again, it takes them back; hidden again, it leaves for good and passes them on.
    question->ScreenShow();
    Run("clicks = ''");
    type('C', U'c');
    type(kReturn, U'\r');
    EXPECT_EQ(field->GetText(), "ab");
    EXPECT_EQ(Clicks(), "yes;");
    question->ScreenHide();
    Run("clicks = ''");
    type('D', U'd');
    EXPECT_EQ(field->GetText(), "abd");
    Frames(60);
    EXPECT_EQ(controller.GetCurrentScreen(), profiles);
    type(kReturn, U'\r');
    EXPECT_EQ(Clicks(), "add;");
}

// A dialog over a dialog over a screen, each with a name field: the keys pass every screen above
// that fades out to its destruction and stop at the first that does not.
TEST_F(ScreenClicksTest, KeysPassOnlyTheScreensThatLeaveForGood)
{
    const struct
    {
        const char* what;
        std::function<void(CScreenEx* middle, CScreenEx* top)> act;
        const char* typedInto;  // the screen whose field gets the letter
    } cases[] = {
        {"the top destroyed", [](CScreenEx*, CScreenEx* top) { top->ScreenDestroy(); }, "middle"},
        {"the top hidden", [](CScreenEx*, CScreenEx* top) { top->ScreenHide(); }, ""},
        {"both dialogs destroyed",
         [](CScreenEx* middle, CScreenEx* top) {
             top->ScreenDestroy();
             middle->ScreenDestroy();
         },
         "bottom"},
        {"the covered dialog destroyed", [](CScreenEx* middle, CScreenEx*) { middle->ScreenDestroy(); }, "top"},
        {"the top destroyed and shown again",
         [](CScreenEx*, CScreenEx* top) {
             top->ScreenDestroy();
             top->ScreenShow();
         },
         "top"},
        {"the top destroyed, then another screen made current over it",
         [this](CScreenEx*, CScreenEx* top) {
             top->ScreenDestroy();
             controller.SetCurrentScreen(NewScreen("other"));
         },
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<CScreenEx*, Brackwen::CTextField*>> screens;
        for (const char* name : {"bottom", "middle", "top"})
        {
            CScreenEx* screen = NewScreen(name);
            controller.SetCurrentScreen(screen);
            auto* field = Add(new Brackwen::CTextField());
            field->AttachTo(screen);
            field->SetEditable(true);
            screens.emplace_back(screen, field);
        }
        Frame();
        c.act(screens[1].first, screens[2].first);
        KeyDown('X');
        orb.Window().PushCharacter(U'x');
        Frame();
        KeyUp('X');
        Frame();
        for (const auto& [screen, field] : screens)
            EXPECT_EQ(field->GetText(), screen->GetName() == c.typedInto ? "x" : "") << screen->GetName();
        controller.SetCurrentScreen(nullptr);
        for (const auto& entity : manager.GetEntities())
            if (dynamic_cast<CScreenEx*>(entity.get()))
                entity->Destroy();
        Frame();
        ASSERT_TRUE(manager.GetEntities().empty());
    }
}

} // namespace
