// Colour texts and the texture-rectangle operations that scripts use on sprites and animations.
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"
#include "Brackwen/Engine/Animation/SpriteColor.h"
#include "Brackwen/Engine/Animation/tests/AnimationTestSupport.h"

using Brackwen::StringToColor;

namespace {

TEST(AnimationColorText, ReadsHexWithItsQuirksAndDecimal)
{
    const struct
    {
        const char* text;
        std::uint32_t color;
    } cases[] = {
        {"0xFF00FF00", 0xFF00FF00},
        {"0xff00ff00", 0xFF00FF00},
        {"4278255360", 0xFF00FF00},
        {"  4278255360 and more", 0xFF00FF00},
        {"0xFF", 0x00000FFF},          // the prefix's x counts as F
        {"0XFF00FF00", 0},             // not the prefix: a decimal 0 that ends at the X
        {"0x1234567890", 0x34567890},  // only the last eight digits count
        {"red", 0},
        {"", 0},
    };
    // Each case prints the text, so a failure shows which input was read wrongly.
    for (const auto& c : cases)
        EXPECT_EQ(StringToColor(c.text), c.color) << '"' << c.text << '"';
}

TEST(AnimationColorText, WrittenColoursReadBackTheSame)
{
    // The engine must exist before any sprite is constructed.
    Orb();  // the engine the sprite takes its reference from
    orbSprite sprite(0, 0, 0, 4, 4);
    for (std::uint32_t color : {0x00000000u, 0xFF00FF00u, 0x80ABCDEFu})
    {
        sprite.SetColor(color);
        const std::string text = Brackwen::GetSpriteColorStr(&sprite);
        // GetSpriteColorStr's text reads back to the same value, including 0 and colours with the
        // top bit set.
        EXPECT_EQ(StringToColor(text), color) << text;
        Brackwen::SetSpriteColor(&sprite, text);
        // SetSpriteColor writes all four corners, so corner 3 shows the colour too.
        EXPECT_EQ(sprite.GetColor(3), color);
    }
    sprite.SetColor(0);
    EXPECT_EQ(Brackwen::GetSpriteColorStr(&sprite), "0x00000000");
    Brackwen::SetSpriteColor(nullptr, "0xFFFFFFFF");
    EXPECT_EQ(Brackwen::GetSpriteColorStr(nullptr), "");
}

TEST(AnimationTextureRect, ChangeTextureRectWrapsIntoThePicture)
{
    RecordingORB& orb = Orb();
    const HTEXTURE texture = orb.AddTexture(256, 128);
    // A 32 x 16 rectangle at 200,10 on a 256 x 128 picture.
    orbAnimation animation(texture, 1, 0.0f, 200, 10, 32, 16);
    const struct
    {
        float dx, dy, x, y;
    } moves[] = {{100, 0, 44, 10}, {-300, 0, 0, 10}, {-1, -20, 255, 118}, {512, 256, 255, 118}};
    for (const auto& move : moves)
    {
        Brackwen::ChangeTextureRect(animation, move.dx, move.dy);
        float x, y, w, h;
        animation.GetTextureRect(x, y, w, h);
        EXPECT_FLOAT_EQ(x, move.x) << "by " << move.dx << ", " << move.dy;
        EXPECT_FLOAT_EQ(y, move.y) << "by " << move.dx << ", " << move.dy;
        EXPECT_EQ(w, 32.0f);
        EXPECT_EQ(h, 16.0f);
    }
}

TEST(AnimationTextureRect, AnAxisWithoutPictureMovesWithoutWrapping)
{
    orbAnimation animation(Orb().AddTexture(64, 64, 64, 0), 1, 0.0f, 8, 8, 4, 4);
    Brackwen::ChangeTextureRect(animation, 10, 10);
    float x, y, w, h;
    animation.GetTextureRect(x, y, w, h);
    // Each axis moves by plain addition, 8 + 10 = 18.
    EXPECT_EQ(x, 18.0f);
    EXPECT_EQ(y, 18.0f);
}

TEST(AnimationTextureRect, SetTextureRectStartsTheFrameGridThereAndKeepsTheFrame)
{
    RecordingORB& orb = Orb();
    orbAnimation animation(orb.AddTexture(256, 256), 4, 10.0f, 0, 0, 32, 32);
    animation.SetFrame(2);
    Brackwen::SetAnimationTextureRect(animation, 0, 64, 16, 16);
    EXPECT_EQ(animation.GetFrame(), 2);
    orb.ClearRecording();
    animation.Render(0, 0);
    ASSERT_EQ(orb.quads.size(), 1u);
    // The grid now starts at 0,64 with 16-wide frames, and frame 2 is kept, so its left edge is at
    // 2 * 16 = 32 of 256.
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].tx, 32.0f / 256);  // frame 2 of 16-wide frames
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].ty, 64.0f / 256);
}

TEST(AnimationTextureRect, SetTextureLaysTheRowsOverTheNewPicture)
{
    RecordingORB& orb = Orb();
    orbAnimation animation(orb.AddTexture(64, 64), 4, 10.0f, 0, 0, 32, 32);
    Brackwen::SetAnimationTexture(animation, orb.AddTexture(128, 128));
    animation.SetFrame(3);  // four 32-wide frames now fit in one row
    orb.ClearRecording();
    animation.Render(0, 0);
    ASSERT_EQ(orb.quads.size(), 1u);
    // Frame 3 of four 32-wide frames starts at 3 * 32 = 96 of the 128-wide picture, still in row
    // 0.
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].tx, 96.0f / 128);
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].ty, 0.0f);
}

} // namespace
