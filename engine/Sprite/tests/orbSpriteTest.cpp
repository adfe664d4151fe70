// orbSprite: the quads it hands to the engine, checked corner by corner.
#include "engine/Sprite/orbSprite.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Single-precision pi for the turned cases; their sines and cosines are not exact, so those cases
// compare corners within a tolerance rather than for equality.
constexpr float kPi = 3.14159265358979f;

// One x, y pair, used both for screen corners and for texture coordinates.
struct SPoint
{
    float x, y;
};

class SpriteTest : public ::testing::Test
{
protected:
    // The last quad the recording engine received; a test calls it only after a draw, since back()
    // on an empty vector is undefined.
    const orbQuad& Drawn() const { return orb.quads.back(); }

    // Checks the corners in quad order (top left, top right, bottom right, bottom left for an
    // unturned quad). A zero tolerance demands exact equality, which holds where each corner is a
    // sum of small whole numbers.
    void ExpectCorners(const orbQuad& quad, const std::array<SPoint, 4>& corners, float tolerance = 0.0f)
    {
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE("corner " + std::to_string(i));
            if (tolerance == 0.0f)
            {
                EXPECT_EQ(quad.v[i].x, corners[i].x);
                EXPECT_EQ(quad.v[i].y, corners[i].y);
            }
            else
            {
                EXPECT_NEAR(quad.v[i].x, corners[i].x, tolerance);
                EXPECT_NEAR(quad.v[i].y, corners[i].y, tolerance);
            }
        }
    }

    // Texture coordinates are quotients of texels by the surface size, so they are compared as
    // floats within a few units in the last place.
    void ExpectTexture(const orbQuad& quad, const std::array<SPoint, 4>& uv)
    {
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE("corner " + std::to_string(i));
            EXPECT_FLOAT_EQ(quad.v[i].tx, uv[i].x);
            EXPECT_FLOAT_EQ(quad.v[i].ty, uv[i].y);
        }
    }

    RecordingORB orb;
};

TEST_F(SpriteTest, NewSpriteDrawsItsRectangleInTheDefaultState)
{
    struct SCase
    {
        const char* name;
        int surfaceWidth, surfaceHeight;  // 0: no texture; -1: a handle the engine does not know
        float u1, v1, u2, v2;
    };
    const SCase cases[] = {
        {"texture", 256, 128, 32.0f / 256, 16.0f / 128, 96.0f / 256, 48.0f / 128},
        // Without a texture the surface counts as 1 x 1: coordinates are texels.
        {"no texture", 0, 0, 32, 16, 96, 48},
        {"unknown texture", -1, -1, 32, 16, 96, 48},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A positive size registers a surface of that size; -1 picks handle 99, which this test
        // never registers with AddTexture; 0 means no texture at all.
        HTEXTURE tex = c.surfaceWidth > 0 ? orb.AddTexture(c.surfaceWidth, c.surfaceHeight) : c.surfaceWidth < 0 ? 99 : 0;
        // Texel rectangle at (32, 16), 64 x 32; with the hot spot at its default (0, 0),
        // Render(100, 50) spans 100..164 x 50..82. With a 256-wide surface, u1 = 32/256 = 0.125.
        orbSprite sprite(tex, 32, 16, 64, 32);
        sprite.Render(100, 50);

        const orbQuad& quad = Drawn();
        ExpectCorners(quad, {{{100, 50}, {164, 50}, {164, 82}, {100, 82}}});
        ExpectTexture(quad, {{{c.u1, c.v1}, {c.u2, c.v1}, {c.u2, c.v2}, {c.u1, c.v2}}});
        // Every corner starts opaque white at depth 0.5, with zero mask coordinates.
        for (const orbVertex& vertex : quad.v)
        {
            EXPECT_EQ(vertex.col, 0xFFFFFFFFu);
            EXPECT_EQ(vertex.z, 0.5f);
            EXPECT_EQ(vertex.mu, 0.0f);
            EXPECT_EQ(vertex.mv, 0.0f);
        }
        EXPECT_EQ(quad.tex, tex);
        EXPECT_EQ(quad.blend, BLEND_DEFAULT);
        EXPECT_EQ(quad.maskTex, 0u);
        EXPECT_EQ(quad.maskOffsetU, 0.0f);
        EXPECT_EQ(quad.maskOffsetV, 0.0f);
        EXPECT_EQ(quad.maskScaleX, 1.0f);
        EXPECT_EQ(quad.maskScaleY, 1.0f);
        EXPECT_EQ(quad.stencilMode, 0);
        EXPECT_TRUE(quad.clamp);
        EXPECT_EQ(sprite.GetWidth(), 64.0f);
        EXPECT_EQ(sprite.GetHeight(), 32.0f);
    }
}

TEST_F(SpriteTest, DrawingPlacesTheCornersAroundTheHotSpot)
{
    struct SCase
    {
        const char* name;
        float rot, hscale, vscale;
        std::array<SPoint, 4> corners;
        float tolerance;  // 0: exact sums
    };
    // A 64 x 32 sprite with its hot spot at (10, 5), drawn at (100, 50).
    const SCase cases[] = {
        {"unscaled", 0, 1, 0, {{{90, 45}, {154, 45}, {154, 77}, {90, 77}}}, 0},
        {"vscale 0 takes hscale", 0, 2, 0, {{{80, 40}, {208, 40}, {208, 104}, {80, 104}}}, 0},
        {"own vscale", 0, 2, 3, {{{80, 35}, {208, 35}, {208, 131}, {80, 131}}}, 0},
        // A quarter turn maps a relative corner (a, b) to (-b, a).
        {"quarter turn", kPi / 2, 1, 0, {{{105, 40}, {105, 104}, {73, 104}, {73, 40}}}, 1e-4f},
        {"half turn, scaled", kPi, 0.5f, 0, {{{105, 52.5f}, {73, 52.5f}, {73, 36.5f}, {105, 36.5f}}}, 1e-4f},
    };
    // No texture, so only the corner geometry is checked here; the same sprite serves every case
    // and Drawn() reads the newest quad.
    orbSprite sprite(0, 0, 0, 64, 32);
    sprite.SetHotSpot(10, 5);
    EXPECT_EQ(sprite.GetHotX(), 10.0f);
    EXPECT_EQ(sprite.GetHotY(), 5.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Worked quarter turn: corner 0 is (0-10, 0-5) = (-10, -5) from the hot spot, turns to (5,
        // -10), and lands at (105, 40). With vscale 0 the vertical scale repeats hscale: (-20,
        // -10) gives (80, 40).
        sprite.RenderEx(100, 50, c.rot, c.hscale, c.vscale);
        ExpectCorners(Drawn(), c.corners, c.tolerance);
    }

    // Plain Render matches RenderEx with no turn and scale 1: the hot spot (10, 5) moves the quad
    // to (90, 45).
    sprite.Render(100, 50);
    ExpectCorners(Drawn(), {{{90, 45}, {154, 45}, {154, 77}, {90, 77}}});
    // Stretching ignores the hot spot.
    sprite.RenderStretch(10, 20, 30, 60);
    // The four arguments are opposite corners, not a size: 30 and 60 come back as the right and
    // bottom edges.
    ExpectCorners(Drawn(), {{{10, 20}, {30, 20}, {30, 60}, {10, 60}}});
}

TEST_F(SpriteTest, ColorAndDepthGoToTheNamedCornerOrToAll)
{
    struct SCase
    {
        int index;
        std::array<std::uint32_t, 4> colors;
    };
    // Half-transparent red, so a corner that took it is told apart from the default opaque white.
    const std::uint32_t white = 0xFFFFFFFF, red = 0x80FF0000;
    const SCase cases[] = {
        {-1, {red, red, red, red}},
        {0, {red, white, white, white}},
        {3, {white, white, white, red}},
        // Outside the quad: refused, nothing changes.
        {4, {white, white, white, white}},
        {-2, {white, white, white, white}},
        {1000, {white, white, white, white}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        // A fresh sprite per case, so a refused index is compared against untouched defaults.
        orbSprite sprite(0, 0, 0, 8, 8);
        sprite.SetColor(red, c.index);
        sprite.SetZ(0.25f, c.index);
        sprite.Render(0, 0);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Drawn().v[i].col, c.colors[i]) << "corner " << i;
            EXPECT_EQ(sprite.GetColor(i), c.colors[i]);
            // Depth follows the same index rule as colour: 0.25 exactly where the colour became
            // red, else the default 0.5.
            EXPECT_EQ(Drawn().v[i].z, c.colors[i] == red ? 0.25f : 0.5f) << "corner " << i;
        }
    }
    orbSprite sprite(0, 0, 0, 8, 8);
    // GetColor answers 0 for indexes outside 0..3; -1 here is not read as "all corners".
    EXPECT_EQ(sprite.GetColor(4), 0u);
    EXPECT_EQ(sprite.GetColor(-1), 0u);
}

TEST_F(SpriteTest, FlipsSwapTextureCornersAndTheHotSpotFollowsOnlyAFlipAlreadyOn)
{
    struct SFlip
    {
        bool x, y, hotSpot;
    };
    struct SCase
    {
        const char* name;
        std::vector<SFlip> calls;
        std::array<int, 4> from;  // the unflipped corner whose coordinates each corner shows
        float hotX, hotY;
    };
    // Each list names the unflipped corner whose texture coordinates a corner shows: x swaps left
    // and right (0↔1, 2↔3), y swaps top and bottom (0↔3, 1↔2), both does both.
    const std::array<int, 4> none = {0, 1, 2, 3}, x = {1, 0, 3, 2}, y = {3, 2, 1, 0}, xy = {2, 3, 0, 1};
    // A 64 x 32 sprite with its hot spot at (10, 5).
    const SCase cases[] = {
        {"x", {{true, false, false}}, x, 10, 5},
        {"x twice flips once", {{true, false, false}, {true, false, false}}, x, 10, 5},
        {"x, then none restores", {{true, false, false}, {false, false, false}}, none, 10, 5},
        {"x and hot spot in one call: hot spot stays", {{true, false, true}}, x, 10, 5},
        {"hot spot turned on over x", {{true, false, false}, {true, false, true}}, x, 54, 5},
        {"hot spot turned off again", {{true, false, false}, {true, false, true}, {true, false, false}}, x, 10, 5},
        {"hot spot turned on over y", {{false, true, false}, {false, true, true}}, y, 10, 27},
        {"hot spot turned on over both", {{true, true, false}, {true, true, true}}, xy, 54, 27},
        {"both, then none", {{true, true, false}, {false, false, false}}, none, 10, 5},
    };
    // Without a texture the coordinates stay in texels, so the unflipped corners are the
    // rectangle's own 0..64 x 0..32.
    const SPoint unflipped[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orbSprite sprite(0, 0, 0, 64, 32);
        sprite.SetHotSpot(10, 5);
        // A mask rectangle without a mask texture, whose corners read back in texels (8, 4 at
        // corner 2), shows that the flips leave the mask corners alone.
        sprite.SetMask(0, 0, 0, 8, 4);
        // Calls run in order. The hot spot mirrors only when a call turns its flag on over an axis
        // that was already flipped: x gives 64 - 10 = 54, y gives 32 - 5 = 27. Turning the flag
        // off mirrors it back.
        for (const SFlip& call : c.calls)
            sprite.SetFlip(call.x, call.y, call.hotSpot);
        sprite.Render(0, 0);
        ExpectTexture(Drawn(), {{unflipped[c.from[0]], unflipped[c.from[1]], unflipped[c.from[2]], unflipped[c.from[3]]}});
        EXPECT_EQ(sprite.GetHotX(), c.hotX);
        EXPECT_EQ(sprite.GetHotY(), c.hotY);
        // The mask never flips.
        EXPECT_EQ(Drawn().v[0].mu, 0.0f);
        EXPECT_EQ(Drawn().v[0].mv, 0.0f);
        EXPECT_EQ(Drawn().v[2].mu, 8.0f);
        EXPECT_EQ(Drawn().v[2].mv, 4.0f);
    }
}

TEST_F(SpriteTest, NewTextureRectangleKeepsTheFlips)
{
    HTEXTURE tex = orb.AddTexture(128, 64);
    orbSprite sprite(tex, 0, 0, 64, 32);
    sprite.SetHotSpot(10, 5);
    sprite.SetFlip(true, true, false);
    // The flag comes on over both flips, moving the hot spot to (54, 27) before the rectangle
    // changes.
    sprite.SetFlip(true, true, true);
    sprite.SetTextureRect(32, 16, 16, 8);

    float x, y, w, h;
    sprite.GetTextureRect(x, y, w, h);
    EXPECT_EQ(x, 32.0f);
    EXPECT_EQ(y, 16.0f);
    EXPECT_EQ(w, 16.0f);
    EXPECT_EQ(h, 8.0f);
    EXPECT_EQ(sprite.GetWidth(), 16.0f);
    sprite.Render(0, 0);
    // 32/128 = 0.25 and 48/128 = 0.375 across, 16/64 = 0.25 and 24/64 = 0.375 down; corner 0 shows
    // (u2, v2), so both flips survived.
    const float u1 = 0.25f, v1 = 0.25f, u2 = 0.375f, v2 = 0.375f;
    ExpectTexture(Drawn(), {{{u2, v2}, {u1, v2}, {u1, v1}, {u2, v1}}});
    // The hot spot is not flipped a second time.
    EXPECT_EQ(sprite.GetHotX(), 54.0f);
    EXPECT_EQ(sprite.GetHotY(), 27.0f);
}

TEST_F(SpriteTest, NewTextureKeepsTheTexelRectangle)
{
    HTEXTURE first = orb.AddTexture(256, 128);
    HTEXTURE sameSize = orb.AddTexture(256, 128);
    HTEXTURE other = orb.AddTexture(512, 64);
    orbSprite sprite(first, 32, 16, 64, 32);
    sprite.SetFlip(true, false, false);
    sprite.Render(0, 0);
    // A copy, not a reference: the later draws append to the recorder's vector, which may move its
    // elements.
    const orbQuad before = Drawn();

    sprite.SetTexture(sameSize);
    EXPECT_EQ(sprite.GetTexture(), sameSize);
    sprite.Render(0, 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Drawn().v[i].tx, before.v[i].tx);
        EXPECT_EQ(Drawn().v[i].ty, before.v[i].ty);
    }

    // Another surface size: the same texels, still flipped.
    sprite.SetTexture(other);
    sprite.Render(0, 0);
    EXPECT_EQ(Drawn().tex, other);
    // On the 512 x 64 surface the same texels give 32/512 = 0.0625 and 16/64 = 0.25; corner 0
    // shows u2 because the x flip remains.
    const float u1 = 32.0f / 512, u2 = 96.0f / 512, v1 = 16.0f / 64, v2 = 48.0f / 64;
    ExpectTexture(Drawn(), {{{u2, v1}, {u1, v1}, {u1, v2}, {u2, v2}}});

    // Removing the texture leaves the coordinates in texels.
    sprite.SetTexture(0);
    sprite.Render(0, 0);
    // Texels 32..96 across and 16..48 down, left and right still swapped.
    ExpectTexture(Drawn(), {{{96, 16}, {32, 16}, {32, 48}, {96, 48}}});
}

TEST_F(SpriteTest, BlendClampAndMaskScaleReachTheQuad)
{
    orbSprite sprite(0, 0, 0, 8, 8);
    sprite.SetBlendMode(BLEND_COLORADD | BLEND_ZWRITE);
    sprite.SetClampMode(false);
    sprite.SetMaskScale(2, 3);
    EXPECT_EQ(sprite.GetBlendMode(), BLEND_COLORADD | BLEND_ZWRITE);
    EXPECT_FALSE(sprite.GetClampMode());
    float sx, sy;
    sprite.GetMaskScale(sx, sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, 3.0f);

    sprite.Render(0, 0);
    EXPECT_EQ(Drawn().blend, BLEND_COLORADD | BLEND_ZWRITE);
    EXPECT_FALSE(Drawn().clamp);
    EXPECT_EQ(Drawn().maskScaleX, 2.0f);
    EXPECT_EQ(Drawn().maskScaleY, 3.0f);
    // These settings pass through unchanged; nothing here sets stencil mode, so it stays 0.
    EXPECT_EQ(Drawn().stencilMode, 0);
}

TEST_F(SpriteTest, EveryCopyHoldsItsOwnEngineReference)
{
    HTEXTURE tex = orb.AddTexture(64, 64);
    HTEXTURE mask = orb.AddTexture(32, 32);
    {
        orbSprite original(tex, 8, 8, 16, 16);
        // The recorder counts engine references; one sprite holds one.
        EXPECT_EQ(orb.References(), 1);
        original.SetColor(0x11223344, 2);
        original.SetHotSpot(4, 2);
        original.SetFlip(false, true, true);
        original.SetBlendMode(BLEND_COLORADD);
        original.SetMask(mask, 0, 0, 16, 16);
        original.SetMaskOffset(2, 1);
        {
            orbSprite copy(original);
            EXPECT_EQ(orb.References(), 2);
            // Each test has a fresh fixture, so the recorder's list starts empty and these two
            // draws are quads[0] and quads[1].
            original.RenderEx(20, 30, 0.5f, 2.0f);
            copy.RenderEx(20, 30, 0.5f, 2.0f);
            const orbQuad& a = orb.quads[0];
            const orbQuad& b = orb.quads[1];
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(a.v[i].x, b.v[i].x);
                EXPECT_EQ(a.v[i].y, b.v[i].y);
                EXPECT_EQ(a.v[i].col, b.v[i].col);
                EXPECT_EQ(a.v[i].tx, b.v[i].tx);
                EXPECT_EQ(a.v[i].ty, b.v[i].ty);
                EXPECT_EQ(a.v[i].mu, b.v[i].mu);
                EXPECT_EQ(a.v[i].mv, b.v[i].mv);
            }
            EXPECT_EQ(a.tex, b.tex);
            EXPECT_EQ(a.blend, b.blend);
            EXPECT_EQ(a.maskTex, b.maskTex);
            EXPECT_EQ(a.maskOffsetU, b.maskOffsetU);
            EXPECT_EQ(a.maskOffsetV, b.maskOffsetV);

            // Copies are independent.
            copy.SetColor(0xFF000000);
            // Corner 0 of the original stays default white; only corner 2 was set on it.
            EXPECT_EQ(original.GetColor(0), 0xFFFFFFFFu);

            // Assignment copies the fields and keeps the reference count.
            orbSprite other(0, 0, 0, 1, 1);
            // A sprite with no texture still holds a reference.
            EXPECT_EQ(orb.References(), 3);
            // Assignment neither adds nor drops a reference: both sprites already held one.
            other = original;
            EXPECT_EQ(orb.References(), 3);
            EXPECT_EQ(other.GetColor(2), 0x11223344u);
        }
        // Leaving the scope destroys the copy and the assigned sprite, one reference each.
        EXPECT_EQ(orb.References(), 1);
    }
    EXPECT_EQ(orb.References(), 0);
}

class SpriteMaskTest : public SpriteTest
{
protected:
    // A 64 x 32 sprite over a 256 x 128 texture, with a 128 x 64 mask texture.
    SpriteMaskTest() : tex(orb.AddTexture(256, 128)), mask(orb.AddTexture(128, 64)), sprite(tex, 0, 0, 64, 32) {}

    // Members start in declaration order, so tex and mask exist before the sprite's constructor
    // reads tex.
    HTEXTURE tex, mask;
    orbSprite sprite;
};

TEST_F(SpriteMaskTest, MaskRectangleIsLaidOnTheCorners)
{
    sprite.SetMask(mask, 16, 8, 32, 16);
    sprite.Render(0, 0);
    const orbQuad& quad = Drawn();
    EXPECT_EQ(quad.maskTex, mask);
    EXPECT_EQ(quad.maskBlend, static_cast<std::uint32_t>(BLEND_DEFAULT));
    // Mask rectangle (16, 8) size 32 x 16 over the 128 x 64 mask texture: 16/128 = 0.125 to 48/128
    // = 0.375 across, 8/64 = 0.125 to 24/64 = 0.375 down.
    const float u1 = 16.0f / 128, v1 = 8.0f / 64, u2 = 48.0f / 128, v2 = 24.0f / 64;
    const SPoint expected[4] = {{u1, v1}, {u2, v1}, {u2, v2}, {u1, v2}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.v[i].mu, expected[i].x);
        EXPECT_FLOAT_EQ(quad.v[i].mv, expected[i].y);
    }
}

TEST_F(SpriteMaskTest, WithoutAMaskTextureTheOffsetIsNeverWritten)
{
    sprite.SetMaskOffset(10, 20);
    sprite.SetMaskHotSpot(3, 4);
    sprite.Render(0, 0);
    sprite.RenderEx(0, 0, 1.0f, 1.0f);
    sprite.RenderStretch(0, 0, 10, 10);
    // No draw kind writes an offset while there is no mask texture.
    for (const orbQuad& quad : orb.quads)
    {
        EXPECT_EQ(quad.maskOffsetU, 0.0f);
        EXPECT_EQ(quad.maskOffsetV, 0.0f);
    }

    // Removing a mask stops the writes again.
    sprite.SetMask(mask, 0, 0, 64, 32);
    sprite.SetMaskHotSpot(8, 8);
    sprite.Render(0, 0);
    const float written = Drawn().maskOffsetU;
    // Offset 0 and hot spot 8: (0 - 8) / 128.
    EXPECT_EQ(written, -8.0f / 128);
    sprite.SetMask(0, 0, 0, 0, 0);
    sprite.SetMaskHotSpot(1, 1);
    sprite.Render(0, 0);
    EXPECT_EQ(Drawn().maskTex, 0u);
    // With the mask removed the drawn quad still carries -8/128 from the draw before: the offset
    // field was not rewritten.
    EXPECT_EQ(Drawn().maskOffsetU, written);
}

TEST_F(SpriteMaskTest, NewMaskKeepsTheScaleAndResetsOffsetAndHotSpot)
{
    sprite.SetMaskScale(2, 4);
    sprite.SetMaskOffset(30, 30);
    sprite.SetMaskHotSpot(5, 5);
    sprite.SetMask(mask, 0, 0, 64, 32);

    float x, y;
    sprite.GetMaskScale(x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 4.0f);
    sprite.GetMaskOffset(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    sprite.Render(0, 0);
    // Had the hot spot survived SetMask, this would read -5/128 rather than 0.
    EXPECT_EQ(Drawn().maskOffsetU, 0.0f);
    EXPECT_EQ(Drawn().maskOffsetV, 0.0f);
}

TEST_F(SpriteMaskTest, MaskOffsetFollowsTheDrawingCall)
{
    struct SCase
    {
        const char* name;
        float offsetX, offsetY, scaleX, scaleY, hotX, hotY;
    };
    const SCase cases[] = {
        {"offset only", 16, 8, 1, 1, 0, 0},
        {"scaled offset", 16, 8, 2, 4, 0, 0},
        {"hot spot only", 0, 0, 1, 1, 4, 2},
        {"all", 16, 8, 2, 1, 4, 2},
    };
    // The mask texture's size, which turns mask texels into coordinates.
    const float MW = 128, MH = 64;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // SetMask resets offset and hot spot each pass, so no case inherits the previous one's
        // values.
        sprite.SetMask(mask, 0, 0, 64, 32);
        sprite.SetMaskScale(c.scaleX, c.scaleY);
        sprite.SetMaskOffset(c.offsetX, c.offsetY);
        sprite.SetMaskHotSpot(c.hotX, c.hotY);
        // Offset in sprite texels divided by the mask scale, less the hot spot, over the mask
        // size. For "all": (16/2 - 4) / 128 = 4/128 and (8/1 - 2) / 64 = 6/64.
        const float u = (c.offsetX / c.scaleX - c.hotX) / MW;
        const float v = (c.offsetY / c.scaleY - c.hotY) / MH;

        sprite.Render(5, 5);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetU, u);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetV, v);

        // The draw's own scale of 3 does not enter the mask offset.
        sprite.RenderEx(5, 5, 0.0f, 3.0f);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetU, u);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetV, v);

        // A rotation turns the offset with the sprite: a quarter turn maps (u, v) to (-v, u).
        sprite.RenderEx(5, 5, kPi / 2, 1.0f);
        EXPECT_NEAR(Drawn().maskOffsetU, -v, 1e-6f);
        EXPECT_NEAR(Drawn().maskOffsetV, u, 1e-6f);

        // Stretched to 128 x 16: 0.5 sprite texels per pixel across, 2 down, in place of the mask scale.
        sprite.RenderStretch(0, 0, 128, 16);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetU, (0.5f * c.offsetX - c.hotX) / MW);
        EXPECT_FLOAT_EQ(Drawn().maskOffsetV, (2.0f * c.offsetY - c.hotY) / MH);
    }
}

TEST_F(SpriteMaskTest, StretchToNothingKeepsTheMaskOffsetFinite)
{
    sprite.SetMask(mask, 0, 0, 64, 32);
    sprite.SetMaskOffset(16, 8);
    // From (10, 10) to (10, 10) is zero pixels each way, so the texels-per-pixel ratio would
    // divide by zero; the offsets must still come out finite.
    sprite.RenderStretch(10, 10, 10, 10);
    EXPECT_TRUE(std::isfinite(Drawn().maskOffsetU));
    EXPECT_TRUE(std::isfinite(Drawn().maskOffsetV));
}

} // namespace
