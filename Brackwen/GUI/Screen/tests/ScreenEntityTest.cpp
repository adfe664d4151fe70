// Brackwen::CScreenEntity: fades, pausing of media children, the active flag and "ScreenEntity".
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/GUI/Screen/ScreenEntity.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

using Brackwen::CScreenEntity;

namespace {

// Shared by every journaling child and cleared in the fixture's constructor, so each test reads
// only its own Stop and Go calls.
std::vector<std::string> journal;

// A child that journals what its screen tells it.
template <class TBase>
class CJournalingChild : public TBase
{
public:
    // Arguments after the name go to the base's constructor. For example, CSoundChild("sound", "no
    // such sound") passes the sound name on to CSoundEntity.
    template <class... Args>
    explicit CJournalingChild(const std::string& name, Args&&... args) : TBase(std::forward<Args>(args)...)
    {
        // The this-> is required because SetName belongs to the dependent base TBase.
        this->SetName(name);
    }
    void Stop() override
    {
        journal.push_back(this->GetName() + ".Stop");
        // The call is journaled first and then forwarded, so the child still really pauses.
        TBase::Stop();
    }
    void Go() override
    {
        journal.push_back(this->GetName() + ".Go");
        TBase::Go();
    }
};
using CPlainChild = CJournalingChild<ZemtaFramework::CEntity>;
using CSoundChild = CJournalingChild<Brackwen::CSoundEntity>;

// Its ButtonPress override shows that a call made through the ScreenEntity binding reaches the
// derived class.
class CButtonPressScreen : public CScreenEntity
{
public:
    CButtonPressScreen() : CScreenEntity("level") {}
    void ButtonPress(const std::string& name) override { pressed = name; }
    std::string pressed;
};

class ScreenEntityTest : public GUIFixture
{
protected:
    ScreenEntityTest() { journal.clear(); }
    // This drops the Lua reference to the test's screen before the fixture tears down.
    ~ScreenEntityTest() override { Run("s = nil"); }

    CScreenEntity* NewScreen(float opacity)
    {
        auto* screen = Add(new CScreenEntity("menu"));
        screen->SetOpacity(opacity);
        manager.Update(0.0f);  // merged, so that later updates reach it
        return screen;
    }
};

// The expected outcome of a fade that starts at startOpacity and then runs `updates` steps of dt
// each.
struct SFadeCase
{
    const char* what;
    float startOpacity;
    bool show;  // else hide
    float multiplier;
    float dt;
    int updates;
    float opacity;
    bool fading;
    bool hiddenAndPaused;
};

TEST_F(ScreenEntityTest, FadesRunAtTheMultipliedSpeedAndEndExactlyAtTheirLimit)
{
    // Worked example for "one big step": 0 + 4 * 0.5 = 2, which reaches 1, so the fade ends and
    // opacity reads 1. For "a negative speed": 1 - (-1) * 1 = 2 never reaches 0, so the fade-out
    // never ends. For "no speed": nothing changes, so the fade runs on.
    const SFadeCase cases[] = {
        {"half a fade-in", 0.0f, true, 1.0f, 0.25f, 2, 0.5f, true, false},
        {"a whole fade-in", 0.0f, true, 1.0f, 0.25f, 4, 1.0f, false, false},
        {"a fade-in at double speed", 0.0f, true, 2.0f, 0.25f, 2, 1.0f, false, false},
        {"an opaque screen shown", 1.0f, true, 1.0f, 0.02f, 1, 1.0f, false, false},
        {"one big step", 0.0f, true, 4.0f, 0.5f, 1, 1.0f, false, false},
        {"half a fade-out", 1.0f, false, 1.0f, 0.25f, 2, 0.5f, true, false},
        {"a whole fade-out", 1.0f, false, 1.0f, 0.25f, 4, 0.0f, false, true},
        {"a transparent screen hidden", 0.0f, false, 1.0f, 0.02f, 1, 0.0f, false, true},
        {"no speed", 0.0f, true, 0.0f, 1.0f, 3, 0.0f, true, false},
        {"a negative speed", 1.0f, false, -1.0f, 1.0f, 3, 1.0f, true, false},
    };
    for (const SFadeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CScreenEntity* screen = NewScreen(c.startOpacity);
        screen->SetFadeSpeedMultiplier(c.multiplier);
        if (c.show)
            screen->ScreenShow();
        else
            screen->ScreenHide();
        for (int i = 0; i < c.updates; ++i)
            manager.Update(c.dt);
        EXPECT_FLOAT_EQ(screen->GetOpacity(), c.opacity);
        EXPECT_EQ(screen->IsFadingIn() || screen->IsFadingOut(), c.fading);
        EXPECT_EQ(screen->TakesMouse(), !c.fading) << "no click reaches a screen while it fades";
        EXPECT_EQ(screen->IsHidden(), c.hiddenAndPaused);
        EXPECT_EQ(screen->IsPaused(), c.hiddenAndPaused);
        // ScreenHide never destroys, so every case stays alive; Destroy and the update after it
        // clear the screen away before the next case.
        EXPECT_TRUE(screen->IsAlive());
        screen->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(ScreenEntityTest, AHiddenScreenFadesBackInFromTransparent)
{
    CScreenEntity* screen = NewScreen(1.0f);
    screen->ScreenHide();
    manager.Update(1.0f);
    ASSERT_TRUE(screen->IsHidden());
    manager.Update(1.0f);  // paused: the manager leaves it alone
    EXPECT_EQ(screen->GetOpacity(), 0.0f);

    screen->ScreenShow();
    EXPECT_FALSE(screen->IsHidden());
    EXPECT_FALSE(screen->IsPaused());
    manager.Update(0.25f);
    // The fade-in starts from 0, so one 0.25 step at speed 1 gives 0.25.
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.25f);
}

TEST_F(ScreenEntityTest, AFadeStartsFromTheComposedOpacity)
{
    auto* parent = Add(new ZemtaFramework::CEntity);
    parent->SetOpacity(0.5f);
    CScreenEntity* screen = NewScreen(1.0f);
    screen->AttachTo(parent);
    screen->ScreenHide();
    manager.Update(0.1f);
    // The parent's 0.5 times the screen's 1 gives a composed opacity of 0.5. One 0.1 step down
    // sets the screen's own opacity to 0.4, not 0.9.
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.4f);
}

TEST_F(ScreenEntityTest, ADestroyedFadeOutSurvivesAShowAndDestroysAtTheNextFadeOut)
{
    CScreenEntity* screen = NewScreen(1.0f);
    screen->ScreenDestroy();
    EXPECT_TRUE(screen->IsDestroy());
    manager.Update(0.5f);
    // The destroy flag is never cleared. The show turns the fade around at 0.5, and a further half
    // second brings the opacity back to 1.
    screen->ScreenShow();
    manager.Update(0.5f);
    EXPECT_TRUE(screen->IsDestroy());
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 1.0f);
    EXPECT_TRUE(screen->IsAlive());

    screen->ScreenHide();
    // The new fade-out reaches 0 and destroys the screen because of the old flag. The update after
    // that leaves the manager empty.
    manager.Update(1.0f);
    EXPECT_TRUE(screen->IsDestroy());
    EXPECT_FALSE(screen->IsAlive());
    manager.Update(0.0f);
    EXPECT_TRUE(manager.GetEntities().empty());
}

TEST_F(ScreenEntityTest, APausedScreenDoesNotFadeUntilGo)
{
    CScreenEntity* screen = NewScreen(0.0f);
    screen->ScreenShow();
    // While the screen is paused the manager skips its Update, so no fade step runs.
    screen->Stop();
    manager.Update(0.5f);
    EXPECT_EQ(screen->GetOpacity(), 0.0f);
    screen->Go();
    manager.Update(0.5f);
    EXPECT_FLOAT_EQ(screen->GetOpacity(), 0.5f);
}

TEST_F(ScreenEntityTest, StopAndGoReachOnlyMediaChildrenButHideAndShowReachEveryChild)
{
    CScreenEntity* screen = NewScreen(1.0f);
    auto* sprite = Add(new CPlainChild("sprite"));
    auto* sound = Add(new CSoundChild("sound", "no such sound"));
    sprite->AttachTo(screen);
    sound->AttachTo(screen);

    screen->Stop();
    screen->Go();
    // The sprite plays no media, so the screen's Stop and Go skip it.
    EXPECT_EQ(journal, (std::vector<std::string>{"sound.Stop", "sound.Go"}));
    EXPECT_FALSE(screen->IsPaused());

    journal.clear();
    screen->ScreenHide();
    screen->ScreenShow();
    screen->ScreenDestroy();
    // StopChildren and GoChildren reach every child in attach order. ScreenShow calls the entity's
    // own Go rather than the screen's override, so the sound gets no extra Go.
    EXPECT_EQ(journal, (std::vector<std::string>{"sprite.Stop", "sound.Stop", "sprite.Go", "sound.Go",
                                                 "sprite.Stop", "sound.Stop"}));
}

TEST_F(ScreenEntityTest, TheActiveFlagFollowsTheTopOfTheScreenStack)
{
    CScreenEntity* first = NewScreen(1.0f);
    CScreenEntity* second = NewScreen(1.0f);
    EXPECT_FALSE(first->IsActiveScreen());
    // The flag changes only in OnActivate and OnDeactivate, which pushing and removing screens
    // bring about.
    manager.PushScreen(first);
    EXPECT_TRUE(first->IsActiveScreen());
    manager.PushScreen(second);
    EXPECT_FALSE(first->IsActiveScreen());
    EXPECT_TRUE(second->IsActiveScreen());
    manager.RemoveScreen(second);
    EXPECT_TRUE(first->IsActiveScreen());
    EXPECT_FALSE(second->IsActiveScreen());
}

TEST_F(ScreenEntityTest, TheLuaClassReachesTheScreenAndItsOverrides)
{
    auto* screen = Add(new CButtonPressScreen);
    // The screen is stored as its base pointer, and the script's ButtonPress still reaches
    // CButtonPressScreen's override through the virtual call.
    luabind::globals(GetScriptHost()->GetState())["s"] = static_cast<CScreenEntity*>(screen);
    Run("s:SetFadeSpeedMultiplier(2.5); speed = s:GetFadeSpeedMultiplier()\n"
        "s:ButtonPress('play'); name = s:GetName()\n"
        "destroying = s:IsDestroy(); s:ScreenDestroy(); destroyed = s:IsDestroy()\n"
        "s:ScreenShow(); s:ScreenHide(); s:Hide()\n"
        "is_screen = ScreenEntity ~= nil");
    EXPECT_EQ(Number("speed"), 2.5);
    EXPECT_EQ(screen->pressed, "play");
    EXPECT_EQ(String("name"), "level");
    EXPECT_FALSE(Bool("destroying"));
    EXPECT_TRUE(Bool("destroyed"));
    // ScreenShow and then ScreenHide leave the screen fading out, while Hide has already hidden it
    // at once.
    EXPECT_TRUE(screen->IsFadingOut());
    EXPECT_TRUE(screen->IsHidden());
    EXPECT_TRUE(Bool("is_screen"));
    // There is no bound constructor, so the call must fail with a non-empty error.
    EXPECT_NE(RunExpectingError("local s = ScreenEntity('x')"), "");
}

} // namespace
