// RenderCursor's display modes, read back from the quads the headless engine records.
#include "Brackwen/GUI/MouseHolder/Cursor.h"
#include "engine/Animation/orbAnimation.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Brackwen::CCursor;
using Brackwen::ECursorDisplayMode;

namespace {

// The axis-aligned bounds of one drawn quad, in back-buffer pixels.
struct SBox
{
    float left, top, right, bottom;
};

class CursorTest : public ::testing::Test
{
protected:
    CursorTest()
    {
        StartEngine(orb, false);
        // The hot spot is the point of the image placed on the mouse: with the mouse at (100, 50),
        // the sprite box starts at (96, 48).
        animation.SetHotSpot(4.0f, 2.0f);
        cursor.animation = &animation;
    }

    // The screen boxes of the quads drawn by RenderCursor at the mouse (100, 50).
    std::vector<SBox> Render(ECursorDisplayMode mode)
    {
        orb.Device().Draws();
        // Only the draws recorded after this count belong to this render, so draws from earlier
        // calls never reach the boxes.
        const std::size_t before = orb.Device().Draws().size();
        EXPECT_TRUE(orb.Gfx_BeginScene());
        RenderCursor(mode, cursor, 100.0f, 50.0f);
        orb.Gfx_EndScene();
        std::vector<SBox> boxes;
        const auto& draws = orb.Device().Draws();
        for (std::size_t d = before; d < draws.size(); ++d)
        {
            for (int q = 0; q < draws[d].count; ++q)
            {
                // The box starts inverted, so the first vertex sets all four sides through min and
                // max.
                SBox box{1e9f, 1e9f, -1e9f, -1e9f};
                for (int v = 0; v < 4; ++v)
                {
                    // Each quad takes four consecutive vertices, so quad q starts at vertex q * 4.
                    const SPoint p = BackBufferLanding(orb, draws[d], draws[d].vertices[q * 4 + v]);
                    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                           std::max(box.bottom, p.y)};
                }
                boxes.push_back(box);
            }
        }
        return boxes;
    }

    CHeadlessEngine orb;
    // These values make a 20 by 10 quad: the sprite box (96, 48, 116, 58) is the mouse minus the
    // hot spot, plus 20 across and 10 down.
    orbAnimation animation{0, 1, 1.0f, 0.0f, 0.0f, 20.0f, 10.0f};
    CCursor cursor;
};

TEST_F(CursorTest, NewRecordShowsTheArrowAndHasNoSmallCopy)
{
    const CCursor fresh;
    EXPECT_FALSE(fresh.smallCopy);
    EXPECT_EQ(fresh.animation, nullptr);
    EXPECT_EQ(fresh.systemCursor, nullptr);
    EXPECT_EQ(fresh.name, "");
}

TEST_F(CursorTest, DrawsPerDisplayMode)
{
    struct SCase
    {
        const char* name;
        ECursorDisplayMode mode;
        bool smallCopy;
        std::vector<SBox> expected;
    };
    // The hot spot (4, 2) sits on the mouse; the small copy is 70 % size, 20 right and 15 down.
    const SCase cases[] = {
        {"sprite", ECursorDisplayMode::Sprite, false, {{96.0f, 48.0f, 116.0f, 58.0f}}},
        {"small copy", ECursorDisplayMode::ArrowWithSmallSprite, true,
         {{120.0f - 2.8f, 65.0f - 1.4f, 120.0f + 11.2f, 65.0f + 5.6f}}},
        {"small copy off", ECursorDisplayMode::ArrowWithSmallSprite, false, {}},
        {"none", ECursorDisplayMode::None, true, {}},
        {"arrow", ECursorDisplayMode::Arrow, true, {}},
        {"system cursor", ECursorDisplayMode::SystemCursor, true, {}},
        {"beyond the modes", static_cast<ECursorDisplayMode>(5), true, {}},
    };
    // Worked small copy: its anchor is (100 + 20, 50 + 15) = (120, 65) and its hot spot is (4 *
    // 0.7, 2 * 0.7) = (2.8, 1.4). The copy is 14 by 7, so right = 120 - 2.8 + 14 = 120 + 11.2 and
    // bottom = 65 - 1.4 + 7 = 65 + 5.6.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cursor.smallCopy = c.smallCopy;
        const std::vector<SBox> boxes = Render(c.mode);
        // This is an ASSERT, so a mismatch in count stops the case before the loop below indexes
        // past the expected boxes.
        ASSERT_EQ(boxes.size(), c.expected.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            // The tolerance absorbs rounding in products such as 0.7 * 4.
            EXPECT_NEAR(boxes[i].left, c.expected[i].left, 1e-3f);
            EXPECT_NEAR(boxes[i].top, c.expected[i].top, 1e-3f);
            EXPECT_NEAR(boxes[i].right, c.expected[i].right, 1e-3f);
            EXPECT_NEAR(boxes[i].bottom, c.expected[i].bottom, 1e-3f);
        }
    }
}

TEST_F(CursorTest, RecordWithoutAnimationDrawsNothing)
{
    // Without an animation there is nothing to draw, even in the two modes that draw.
    cursor.animation = nullptr;
    cursor.smallCopy = true;
    EXPECT_TRUE(Render(ECursorDisplayMode::Sprite).empty());
    EXPECT_TRUE(Render(ECursorDisplayMode::ArrowWithSmallSprite).empty());
}

TEST_F(CursorTest, UpdateAdvancesOnlyAPlayingAnimation)
{
    orbAnimation frames{0, 4, 10.0f, 0.0f, 0.0f, 8.0f, 8.0f};
    cursor.animation = &frames;
    // The animation has not been played, so the update leaves it on frame 0.
    cursor.Update(0.25f);
    EXPECT_EQ(frames.GetFrame(), 0);
    frames.Play();
    cursor.Update(0.0f);
    cursor.Update(0.25f);
    // After Play, a quarter second of updates brings this animation to frame 2.
    EXPECT_EQ(frames.GetFrame(), 2);
}

} // namespace
