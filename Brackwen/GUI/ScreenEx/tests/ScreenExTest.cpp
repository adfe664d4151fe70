// Brackwen::CScreenEx: finishing and its notices, the timer, hover calls into the scripts,
// created animations and the Lua class "CScreenEx".
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "Brackwen/GUI/ScreenEx/ScreenExDelegate.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

using Brackwen::CScreenEx;

namespace {

// Each hook and delegate notice is pushed here in order, so a test compares the exact sequence. It
// is global because both the delegate and the hook screen write to it, and the fixture constructor
// clears it before each test.
std::vector<std::string> journal;

// Records both delegate notices with the screen's name. Every test screen is named "menu", so the
// entries read "DidFinish menu" and "WillBeDestroyed menu".
class CJournalingDelegate : public Brackwen::CScreenExDelegate
{
public:
    void ScreenDidFinish(CScreenEx* screen) override { journal.push_back("DidFinish " + screen->GetName()); }
    void ScreenWillBeDestroyed(CScreenEx* screen) override { journal.push_back("WillBeDestroyed " + screen->GetName()); }
};

// Its hooks write "OnFinish" and "OnShow" to the journal. A notice with no matching hook entry
// shows the base class's hook ran instead, as it does from the destructor.
class CHookScreen : public CScreenEx
{
public:
    CHookScreen() : CScreenEx("menu") {}
    void OnFinish() override { journal.push_back("OnFinish"); }
    void OnShow() override { journal.push_back("OnShow"); }
};

class ScreenExTest : public GUIFixture
{
protected:
    ScreenExTest() { journal.clear(); }
    // Clears the globals the Lua test sets, so no Lua value still refers to the screen, its timer
    // or the element while the fixture is torn down.
    ~ScreenExTest() override { Run("s = nil; t = nil; e = nil"); }

    // The screen is never deleted here, because the entity manager owns it. The zero-time update
    // lets the manager take it in before the test drives it.
    CHookScreen* NewScreen()
    {
        auto* screen = new CHookScreen;
        screen->SetDelegate(&delegate);
        manager.Update(0.0f);
        return screen;
    }

    // Every screen from NewScreen borrows this delegate.
    CJournalingDelegate delegate;
};

// The second Finish and the Finish inside ScreenDestroy both find the screen already finished, so
// the journal holds one pair. No deletion has happened yet, so there is no "WillBeDestroyed".
TEST_F(ScreenExTest, FinishReportsOnce)
{
    CHookScreen* screen = NewScreen();
    screen->Finish();
    screen->Finish();
    screen->ScreenDestroy();
    EXPECT_EQ(journal, (std::vector<std::string>{"OnFinish", "DidFinish menu"}));
}

// Finishing is told as the fade-out starts; the destruction once, from the deletion, however the
// fade-out went (shown again in between, then hidden).
TEST_F(ScreenExTest, ScreenDestroyReportsAtOnceAndTheDeletionOnceLater)
{
    const std::vector<std::string> finished{"OnFinish", "DidFinish menu"};
    const std::vector<std::string> deleted{"OnFinish", "DidFinish menu", "WillBeDestroyed menu"};
    const struct
    {
        const char* what;
        bool showAgain;
    } cases[] = {{"a plain fade-out", false}, {"shown again half way, then hidden", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        journal.clear();
        CHookScreen* screen = NewScreen();
        // ScreenDestroy calls Finish before the fade-out runs, so both finish entries are in the
        // journal before any update.
        screen->ScreenDestroy();
        EXPECT_EQ(journal, finished);
        manager.Update(0.5f);
        if (c.showAgain)
        {
            // Showing the screen again in the middle of the fade-out must not finish it a second
            // time or report a destruction.
            screen->ScreenShow();
            manager.Update(0.5f);
            EXPECT_EQ(journal, finished);
            screen->ScreenHide();
            manager.Update(0.5f);
        }
        EXPECT_EQ(journal, finished) << "half way through the fade-out";
        // In the plain case this is the second half-second update since ScreenDestroy. In the
        // other case, three earlier updates came first.
        manager.Update(0.5f);  // the fade-out ends in Destroy
        EXPECT_FALSE(screen->IsAlive());
        EXPECT_EQ(journal, finished) << "destroyed, not yet deleted";
        // The entity was only marked dead. The manager deletes it on a later update, and the
        // destructor then sends the third notice.
        manager.Update(0.0f);
        EXPECT_EQ(journal, deleted);
    }
}

TEST_F(ScreenExTest, AScreenDeletedUnfinishedStillReportsBothButOnlyToADelegate)
{
    CHookScreen* screen = NewScreen();
    // Destroy skips Finish, so the destructor finds the screen unfinished and finishes it itself.
    screen->Destroy();
    manager.Update(0.0f);
    // The derived class's hook is gone by then.
    EXPECT_EQ(journal, (std::vector<std::string>{"DidFinish menu", "WillBeDestroyed menu"}));

    journal.clear();
    CHookScreen* released = NewScreen();
    // With no delegate, the destructor has no one to tell. The hook it reaches is the base
    // class's, so the journal stays empty.
    released->SetDelegate(nullptr);
    released->Destroy();
    manager.Update(0.0f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScreenExTest, ShowRunsTheHookThenFadesIn)
{
    CHookScreen* screen = NewScreen();
    // The screen starts hidden and fully transparent, so Show has to make it visible and fade it
    // in.
    screen->SetOpacity(0.0f);
    screen->Hide();
    screen->Show();
    EXPECT_EQ(journal, (std::vector<std::string>{"OnShow"}));
    EXPECT_FALSE(screen->IsHidden());
    manager.Update(0.5f);
    // Half a second of fade-in from 0 gives 0.5.
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.5f);
}

TEST_F(ScreenExTest, TheTimerRunsOnlyWithTheScreensUpdates)
{
    CHookScreen* screen = NewScreen();
    int runs = 0;
    // The action is due after 2 seconds of timer time.
    screen->GetTimer().Add([&runs] { ++runs; }, 2.0f, "test", false, 0.0f, -1.0f, false);

    // A stopped screen gets no updates from the manager, so its timer does not advance at all
    // during the 3 seconds.
    screen->Stop();
    manager.Update(3.0f);
    EXPECT_EQ(runs, 0);
    screen->Go();
    // A paused timer is skipped by Update even though the screen runs.
    screen->GetTimer().SetPaused(true);
    manager.Update(3.0f);
    EXPECT_EQ(runs, 0);
    screen->GetTimer().SetPaused(false);

    // The timer runs a due action at the update after the one that ends its delay.
    manager.Update(1.5f);
    // 1.5 + 0.5 seconds reach the 2-second delay. The action is due now and runs on the next timer
    // update.
    manager.Update(0.5f);
    EXPECT_EQ(runs, 0);
    screen->Stop();
    // That next update is withheld by stopping the screen, so the due action waits.
    manager.Update(0.02f);
    EXPECT_EQ(runs, 0);
    screen->Go();
    manager.Update(0.02f);
    EXPECT_EQ(runs, 1);
    // The action ran once and is not run again.
    manager.Update(5.0f);
    EXPECT_EQ(runs, 1);
}

TEST_F(ScreenExTest, HoverCallsTheScriptsAndPressesAndSelectionsDoNothing)
{
    CHookScreen* screen = NewScreen();
    Run("calls = ''\n"
        "function ScreenButtonMouseEnter(name) calls = calls .. 'enter ' .. name .. ';' end\n"
        "function ScreenButtonMouseLeave(name) calls = calls .. 'leave ' .. name .. ';' end");
    // The calls go through the listener interfaces, the same way a button or list box reaches the
    // screen.
    ZemtaFramework::CButtonListener& buttons = *screen;
    ZemtaFramework::CListboxListener& lists = *screen;
    buttons.OnButtonMouseEnter("play");
    buttons.OnButtonDown("play");
    buttons.OnButtonUp("play");
    lists.OnListboxSelect("levels", "one");
    buttons.OnButtonMouseLeave("play");
    EXPECT_EQ(String("calls"), "enter play;leave play;");

    // A failing script is reported by the host and the hover goes on.
    Run("function ScreenButtonMouseEnter(name) error('broken hover') end");
    buttons.OnButtonMouseEnter("play");
    // Only the enter global was replaced. Its error is dropped and "enter" is not recorded, while
    // leave still appends.
    buttons.OnButtonMouseLeave("quit");
    EXPECT_EQ(String("calls"), "enter play;leave play;leave quit;");
}

TEST_F(ScreenExTest, CreatedAnimationsStayDrawableForADetachedEntity)
{
    const std::string texture = WritePng("picture.png", 32, 16);
    CHookScreen* screen = NewScreen();
    Brackwen::CAnimExEntity* attached = screen->CreateAnimation(texture);
    // Both entities draw the same texture. Only the second one is detached, so it survives the
    // screen.
    Brackwen::CAnimExEntity* detached = screen->CreateAnimation(texture);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->GetParent(), screen);
    ASSERT_NE(detached->GetAnimation(), nullptr);
    EXPECT_EQ(detached->GetAnimation()->GetWidth(), 32.0f);
    detached->Detach();

    // The first update deletes the destroyed screen along with its attached animation. After the
    // second update, only the detached entity is left.
    screen->Destroy();
    manager.Update(0.0f);
    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(manager.GetEntities().front().get(), detached);
    // The detached entity's shared hold on the animation keeps it whole after the screen's
    // destructor gives up its own.
    EXPECT_EQ(detached->GetAnimation()->GetWidth(), 32.0f);
    EXPECT_FALSE(Draw(*detached).draws.empty());
}

TEST_F(ScreenExTest, TheLuaClassMakesAndDrivesScreens)
{
    // A plain entity with no owner, so AttachElement hands it to the entity manager.
    auto* element = new ZemtaFramework::CEntity;
    SetEntity("e", element);
    Run("s = CreateScreen()\n"
        "t = s:GetTimer(); t:Clear()\n"
        "s:AttachElement(e)\n"
        "s:Finish()\n"
        "listener = ButtonListener ~= nil and ListboxListener ~= nil\n"
        "name = s:GetName()");
    auto* screen = dynamic_cast<CScreenEx*>(Entity("s"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_EQ(element->GetParent(), screen);
    EXPECT_TRUE(Bool("listener"));
    // CreateScreen makes a screen with an empty name.
    EXPECT_EQ(String("name"), "");
    // No constructor is bound for CScreenEx, so Lua can make screens only through CreateScreen.
    EXPECT_NE(RunExpectingError("local x = CScreenEx('x')"), "");
    manager.Update(0.0f);
    // The manager holds the screen and the element that AttachElement handed over.
    EXPECT_EQ(manager.GetEntities().size(), 2u);
}

} // namespace
