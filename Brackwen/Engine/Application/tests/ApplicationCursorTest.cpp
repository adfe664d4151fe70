// The cursor modes: what the system cursor shows, which handle the engine core gets and what the
// shell draws per mode, and the standard arrow while the mouse is outside the window.
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"
#include "engine/Animation/orbAnimation.h"

#include <algorithm>
#include <memory>

using Brackwen::CCursor;
using Brackwen::ECursorDisplayMode;

namespace {

// The address of a function-local static, so every call returns the same non-null handle, which
// tells the cursor's own system cursor apart from the null handle used for the arrow.
HCURSOR OwnSystemCursor()
{
    static int marker;
    return &marker;
}

class ApplicationCursor : public ShellFixture
{
protected:
    // Sets up a 32 x 32 sprite cursor with its own system handle and a small copy, and places the
    // mouse at (100, 200). The cursor keeps only a raw pointer to the animation, so the fixture's
    // animation must outlive every use of the cursor.
    ApplicationCursor()
    {
        application = MakeApplication();
        animation = std::make_unique<orbAnimation>(orb.AddTexture(32, 32), 1, 1.0f, 0.0f, 0.0f, 32.0f, 32.0f);
        cursor = std::make_shared<CCursor>();
        cursor->animation = animation.get();
        cursor->systemCursor = OwnSystemCursor();
        cursor->smallCopy = true;
        orb.mouseX = 100.0f;
        orb.mouseY = 200.0f;
        application->FrameFunc();  // takes the mouse position
    }

    std::unique_ptr<CTestApplication> application;
    std::unique_ptr<orbAnimation> animation;
    std::shared_ptr<CCursor> cursor;
};

} // namespace

TEST_F(ApplicationCursor, EachModeSetsTheSystemCursorAndDrawsItsOwnWay)
{
    // One row per mode. `hidden` is the expected system mouse state, `handleGiven` and `handle`
    // give the single handle the engine core should receive on the switch, and `quads`, `left`,
    // `top` and `width` describe the sprite drawn by the following Render.
    struct SCase
    {
        int mode;
        bool hidden;
        bool handleGiven;
        HCURSOR handle;
        int quads;
        float left, top;  // first corner of the drawn sprite
        float width;
    };
    // Rows run in order, so each one starts from the state the previous row left. Mode 1 draws the
    // sprite at the mouse, (100, 200), 32 pixels wide. Mode 4 draws it 20 right and 15 down at
    // (120, 215), scaled to 32 * 0.7 = 22.4 pixels.
    const SCase cases[] = {
        {0, true, true, nullptr, 0, 0, 0, 0},
        {1, true, false, nullptr, 1, 100, 200, 32},
        {2, false, true, nullptr, 0, 0, 0, 0},  // from mode 1, so that it applies
        {3, false, true, OwnSystemCursor(), 0, 0, 0, 0},
        {4, false, true, nullptr, 1, 120, 215, 32 * 0.7f},
        {5, false, false, nullptr, 0, 0, 0, 0},  // stored; keeps the states of mode 4
    };
    application->SetCursor(cursor);
    application->SetCursorMode(ECursorDisplayMode::Sprite);  // a start other than the first case
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Cleared for each row, so a row sees only the handles and quads produced by its own
        // switch and render.
        orb.cursors.clear();
        orb.ClearRecording();

        application->SetCursorMode(static_cast<ECursorDisplayMode>(c.mode));
        application->Render();

        EXPECT_EQ(c.mode, static_cast<int>(application->GetCursorMode()));
        EXPECT_EQ(c.hidden, orb.System_GetStateBool(ORB_HIDEMOUSE));
        // Exactly one handle or none at all. A row with `handleGiven` false expects the switch to
        // leave the engine's cursor alone.
        EXPECT_EQ(c.handleGiven ? std::vector<HCURSOR>{c.handle} : std::vector<HCURSOR>{}, orb.cursors);
        // ASSERT rather than EXPECT, so the `quads[0]` reads below never run on an empty vector.
        ASSERT_EQ(static_cast<std::size_t>(c.quads), orb.quads.size());
        if (c.quads)
        {
            EXPECT_FLOAT_EQ(c.left, orb.quads[0].v[0].x);
            EXPECT_FLOAT_EQ(c.top, orb.quads[0].v[0].y);
            // The distance between the first two corners is the drawn width. The tolerance absorbs
            // the 0.7 scale in floats.
            EXPECT_NEAR(c.width, orb.quads[0].v[1].x - orb.quads[0].v[0].x, 1e-3);
        }
    }
}

TEST_F(ApplicationCursor, SmallCopyOnlyWhenTheCursorAsksForIt)
{
    // Without `smallCopy`, the mode with the small sprite draws only the arrow and no quad.
    cursor->smallCopy = false;
    application->SetCursor(cursor);
    application->SetCursorMode(ECursorDisplayMode::ArrowWithSmallSprite);
    application->Render();
    EXPECT_TRUE(orb.quads.empty());
}

TEST_F(ApplicationCursor, NothingIsDrawnWithoutFocusOrWithoutACursor)
{
    application->SetCursorMode(ECursorDisplayMode::Sprite);
    application->Render();
    EXPECT_TRUE(orb.quads.empty()) << "no cursor object";

    application->SetCursor(cursor);
    application->Render();
    ASSERT_EQ(1u, orb.quads.size());
    // The cursor's texture is kept, so the quads drawn out of focus can be told apart from the
    // cursor sprite.
    const HTEXTURE drawn = orb.quads[0].tex;
    orb.quads.clear();
    application->FocusLost();
    application->Render();
    // Out of focus the pause sign is drawn, the cursor is not.
    EXPECT_TRUE(std::none_of(orb.quads.begin(), orb.quads.end(), [&](const orbQuad& q) { return q.tex == drawn; }));

    application->FocusGain();
    orb.quads.clear();
    application->Render();
    EXPECT_EQ(1u, orb.quads.size());
}

// Setting the mode already in force and handing over the same cursor again must pass no handle to
// the engine core.
TEST_F(ApplicationCursor, SettingTheModeInForceRefreshesNothing)
{
    application->SetCursor(cursor);
    application->SetCursorMode(ECursorDisplayMode::SystemCursor);
    orb.cursors.clear();
    application->SetCursorMode(ECursorDisplayMode::SystemCursor);
    application->SetCursor(cursor);
    EXPECT_TRUE(orb.cursors.empty());
}

TEST_F(ApplicationCursor, ANewCursorGivesItsSystemCursorOnlyInModeThree)
{
    application->SetCursor(cursor);
    EXPECT_EQ(std::vector<HCURSOR>{nullptr}, orb.cursors) << "mode 2 keeps the arrow";

    application->SetCursorMode(ECursorDisplayMode::SystemCursor);
    // A copy carries the same system handle, so this checks that a different object is taken on
    // and its handle is passed.
    auto other = std::make_shared<CCursor>(*cursor);
    orb.cursors.clear();
    application->SetCursor(other);
    EXPECT_EQ(std::vector<HCURSOR>{OwnSystemCursor()}, orb.cursors);
    EXPECT_EQ(other.get(), application->GetCursor());
}

// The first Update outside the window shows the arrow, unhidden with the null handle. A second
// Update keeps it. Coming back restores Sprite mode and hides the system mouse again.
TEST_F(ApplicationCursor, LeavingTheWindowShowsTheArrowAndComingBackRestoresTheMode)
{
    application->SetCursor(cursor);
    application->SetCursorMode(ECursorDisplayMode::Sprite);

    orb.mouseOver = false;
    application->Update(0.0f);
    EXPECT_FALSE(orb.System_GetStateBool(ORB_HIDEMOUSE)) << "the arrow over the frame and beyond";
    EXPECT_EQ(nullptr, orb.cursors.back());
    application->Update(0.0f);
    EXPECT_FALSE(orb.System_GetStateBool(ORB_HIDEMOUSE));

    orb.mouseOver = true;
    application->Update(0.0f);
    EXPECT_EQ(ECursorDisplayMode::Sprite, application->GetCursorMode());
    EXPECT_TRUE(orb.System_GetStateBool(ORB_HIDEMOUSE));
}

// With tracking off, leaving the window changes neither the hidden state nor the mode.
TEST_F(ApplicationCursor, OutsideTrackingCanBeTurnedOff)
{
    application->SetCursorMode(ECursorDisplayMode::Sprite);
    application->SetTrackMouseNotOverWindow(false);
    orb.mouseOver = false;
    application->Update(0.0f);
    EXPECT_TRUE(orb.System_GetStateBool(ORB_HIDEMOUSE));
    EXPECT_EQ(ECursorDisplayMode::Sprite, application->GetCursorMode());
}
