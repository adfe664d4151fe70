// The credits drawn through the real engine core: the scrolling, where it starts and its restart,
// the layout of logos, headings and names, the clipping, the fade at the edges, the opacity, the
// shared font and the Lua class.
#include "src/Credits/CreditsText.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "engine/Font/orbFont.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::graphics::DrawRecord;

// The logos (maker 40 x 20, game 60 x 30, edition 100 x 50) and a font whose glyphs are 10 x 20.
// The game's installation is both its working folder (where the texture cache looks whether a
// file exists) and the program's folder (where the engine core reads it); here the two differ,
// so the files go to both, the copies beside the test program only while it runs.
const char* const kGameFiles[] = {"Texture/Logo/TovrelLogoMini.png", "Texture/Logo/GameLogoMini.png",
                                  "Texture/Logo/Collectors.png", "Font/grid.png", "Font/tutorial.fnt"};

std::string GameFileContents(const std::string& name)
{
    auto png = [](int width, int height) {
        const fixtures::Bytes bytes =
            fixtures::MakePng(std::vector<std::uint32_t>(size_t(width) * size_t(height), 0xFFFFFFFF), width, height);
        return std::string(bytes.begin(), bytes.end());
    };
    if (name == kGameFiles[0])
        return png(40, 20);
    if (name == kGameFiles[1])
        return png(60, 30);
    if (name == kGameFiles[2])
        return png(100, 50);
    if (name == kGameFiles[3])
        return png(1024, 32);
    std::string font = "[ORBFONT]\nBitmap=grid.png\n";
    char line[64];
    for (int code = 32; code < 127; ++code)
    {
        std::snprintf(line, sizeof line, "Char=%X,%d,0,10,20,0,0\n", code, (code - 32) * 10);
        font += line;
    }
    return font;
}

class GameFilesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        for (const char* name : kGameFiles)
            for (const std::string& folder : {std::string("data/"), platform::ExecutableFolder() + "data/"})
                platform::WriteFileAtomically(folder + name, GameFileContents(name));
    }
    void TearDown() override
    {
        for (const char* name : kGameFiles)
            std::remove((platform::ExecutableFolder() + "data/" + name).c_str());
        // Folders go only when nothing else was put in them.
        for (const char* folder : {"data/Texture/Logo", "data/Texture", "data/Font", "data"})
            std::remove((platform::ExecutableFolder() + folder).c_str());
    }
};

const auto* const g_gameFiles = ::testing::AddGlobalTestEnvironment(new GameFilesEnvironment);

// Made once: the process-wide texture cache keeps the engine core it first used.
CHeadlessEngine& CreditsOrb()
{
    static CHeadlessEngine* orb = [] {
        GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html");
        auto* made = new CHeadlessEngine;
        StartEngine(*made, false);
        return made;
    }();
    return *orb;
}

struct SQuad
{
    float left, top, right, bottom;
    std::uint32_t color, bottomColor;  // the top corners', the bottom corners'
    float vTop, vBottom;               // the texture coordinate at the top and at the bottom
    bool clipped;
    platform::graphics::Rect clip;
};

std::uint32_t Alpha(std::uint32_t color) { return color >> 24; }

// The glyphs are 10 pixels wide; the logos 40, 60 and 70.
bool IsGlyph(const SQuad& quad) { return quad.right - quad.left < 11.0f; }

const std::uint32_t kHeadingRgb = 0xFFFF9B;

// Before the script fixture, so that nothing reaches an engine core before the headless one.
struct CreditsEngine
{
    CHeadlessEngine& orb = CreditsOrb();
};

class CreditsTextTest : public CreditsEngine, public ScriptFixture
{
protected:
    CreditsTextTest() { Run("IsCollectorsEdition = nil"); }
    ~CreditsTextTest() override
    {
        manager.Update(0.0f);
        for (const auto& entity : manager.GetEntities())
            entity->Destroy();
        manager.Update(0.0f);
    }

    // Every quad drawn by one Render, in drawing order: the logos first, then the glyphs.
    std::vector<SQuad> DrawQuads(CCreditsText& credits)
    {
        EXPECT_TRUE(orb.Gfx_BeginScene());
        orb.Device().ClearRecords();
        credits.Render();
        orb.Gfx_EndScene();
        std::vector<SQuad> quads;
        for (const DrawRecord& draw : orb.Device().Draws())
            for (int i = 0; i < draw.count; ++i)
            {
                const platform::graphics::Vertex* corners = &draw.vertices[size_t(i) * 4];
                SQuad quad{1e9f, 1e9f, -1e9f, -1e9f, corners[0].color, corners[2].color, corners[0].v, corners[2].v,
                           draw.state.clipped, draw.state.clip};
                for (size_t corner = 0; corner < 4; ++corner)
                {
                    const SPoint at = BackBufferLanding(orb, draw, draw.vertices[size_t(i) * 4 + corner]);
                    quad.left = std::min(quad.left, at.x);
                    quad.right = std::max(quad.right, at.x);
                    quad.top = std::min(quad.top, at.y);
                    quad.bottom = std::max(quad.bottom, at.y);
                }
                quads.push_back(quad);
            }
        return quads;
    }

    // Rolling in the rectangle from 200 to 500, whose bands of 40 fade in below 460 and out above 240.
    CCreditsText& MakeCredits(float height = 300.0f)
    {
        auto* credits = new CCreditsText;  // the entity manager owns it
        credits->SetRect(100.0f, 200.0f, 400.0f, height);
        return *credits;
    }

    // Rolling in a rectangle from 0 to 760, with the maker logo's centre scrolled to about 300:
    // the logos and the first groups stand well inside the bands.
    CCreditsText& MakeTallCredits()
    {
        auto* credits = new CCreditsText;
        credits->SetRect(100.0f, 0.0f, 400.0f, 760.0f);
        credits->Update((credits->GetScrollPosition() - 300.0f) / 30.0f);
        return *credits;
    }
};

TEST_F(CreditsTextTest, ScrollsUpThirtyPixelsASecondAndStartsOverOnceTheirLastLineHasLeft)
{
    CCreditsText& credits = MakeCredits(320.0f);
    EXPECT_FLOAT_EQ(500.0f, credits.GetScrollPosition()) << "the first heading on the bottom edge, 20 lower";
    credits.Update(0.1f);
    EXPECT_FLOAT_EQ(497.0f, credits.GetScrollPosition());

    // Drawn frame by frame until they start over: the rectangle is never empty for long, not even
    // between the last line of one pass and the logos of the next.
    int framesDrawingNothing = 0, longestEmptyRun = 0;
    float seconds = 0.0f;
    for (float before = credits.GetScrollPosition(); seconds < 200.0f; before = credits.GetScrollPosition())
    {
        const bool drewNothing = DrawQuads(credits).empty();
        framesDrawingNothing = drewNothing ? framesDrawingNothing + 1 : 0;
        longestEmptyRun = std::max(longestEmptyRun, framesDrawingNothing);
        credits.Update(0.1f);
        seconds += 0.1f;
        if (credits.GetScrollPosition() > before)
            break;
    }
    EXPECT_LT(seconds, 200.0f) << "they started over";
    EXPECT_FLOAT_EQ(530.0f, credits.GetScrollPosition()) << "the maker logo's top edge on the bottom edge";
    EXPECT_LE(longestEmptyRun, 10) << "a second at most with nothing in view";
    credits.Update(0.1f);
    EXPECT_FLOAT_EQ(527.0f, credits.GetScrollPosition());
}

// A player meets text at once: the first heading starts on the bottom edge with the logos above
// it, unless the rectangle is too short to show the logos whole.
TEST_F(CreditsTextTest, TheCreditsOpenWithTheirFirstHeadingOnTheBottomEdge)
{
    struct SCase
    {
        const char* name;
        bool edition;
        float height;
        float makerCentre;
    };
    const SCase cases[] = {
        {"standard edition: the heading 20 below the maker logo", false, 300.0f, 480.0f},
        {"collector's edition: the heading 75 below it", true, 300.0f, 425.0f},
        {"too short for the logos: the maker logo's top on the top edge", false, 15.0f, 210.0f},
        {"shorter than half the maker logo: its centre on the bottom edge", false, 5.0f, 205.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(c.edition ? "function IsCollectorsEdition() return true end" : "IsCollectorsEdition = nil");
        EXPECT_FLOAT_EQ(c.makerCentre, MakeCredits(c.height).GetScrollPosition());
    }
}

TEST_F(CreditsTextTest, AHeadingShowsWithinTheFirstSecond)
{
    for (const char* edition : {"IsCollectorsEdition = nil", "function IsCollectorsEdition() return true end"})
    {
        SCOPED_TRACE(edition);
        Run(edition);
        CCreditsText& credits = MakeCredits();
        credits.Update(1.0f);
        // 30 pixels up: the heading's middle stands halfway through the bottom band.
        bool headingShown = false;
        for (const SQuad& quad : DrawQuads(credits))
            if ((quad.color & 0xFFFFFF) == kHeadingRgb && IsGlyph(quad))
            {
                EXPECT_FLOAT_EQ(470.0f, quad.top);
                EXPECT_EQ(127u, Alpha(quad.color));
                headingShown = true;
            }
        EXPECT_TRUE(headingShown);
        credits.Destroy();
    }
}

TEST_F(CreditsTextTest, LayoutOfLogosHeadingsAndNamesInBothEditions)
{
    struct SCase
    {
        const char* name;
        const char* script;
        bool edition;
        float firstHeadingBelowMaker;
    };
    const SCase cases[] = {
        {"no edition function", "IsCollectorsEdition = nil", false, 20.0f},
        {"standard edition", "function IsCollectorsEdition() return false end", false, 20.0f},
        {"not a Boolean", "function IsCollectorsEdition() return 1 end", false, 20.0f},
        {"a script error", "function IsCollectorsEdition() error('broken') end", false, 20.0f},
        {"collector's edition", "function IsCollectorsEdition() return true end", true, 75.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(c.script);
        CCreditsText& credits = MakeTallCredits();
        const float maker = credits.GetScrollPosition();
        const std::vector<SQuad> quads = DrawQuads(credits);
        ASSERT_GT(quads.size(), 5u);
        EXPECT_FLOAT_EQ(280.0f, quads[0].left);  // maker logo centred at (300, maker)
        EXPECT_NEAR(maker - 10.0f, quads[0].top, 0.01f);
        EXPECT_FLOAT_EQ(270.0f, quads[1].left);  // game logo centred one maker height lower
        EXPECT_NEAR(maker + 5.0f, quads[1].top, 0.01f);
        size_t firstGlyph = 2;
        if (c.edition)
        {
            EXPECT_FLOAT_EQ(265.0f, quads[2].left);  // at 0.7: 70 x 35, centred 20 below the game logo
            EXPECT_NEAR(maker + 2.5f, quads[2].top, 0.01f);
            firstGlyph = 3;
        }
        EXPECT_NEAR(maker + c.firstHeadingBelowMaker, quads[firstGlyph].top, 0.01f);
        EXPECT_EQ(0xFFFFFF9Bu, quads[firstGlyph].color);
        // The first name stands 52 below its heading, the next 27 below it, both in white.
        std::vector<float> nameTops;
        for (size_t i = firstGlyph; i < quads.size(); ++i)
            if (quads[i].color == 0xFFFFFFFFu && (nameTops.empty() || nameTops.back() != quads[i].top))
                nameTops.push_back(quads[i].top);
        ASSERT_GE(nameTops.size(), 2u);
        EXPECT_NEAR(quads[firstGlyph].top + 52.0f, nameTops[0], 0.01f);
        EXPECT_NEAR(quads[firstGlyph].top + 79.0f, nameTops[1], 0.01f);
        for (const SQuad& quad : quads)
        {
            EXPECT_TRUE(quad.clipped);
            EXPECT_EQ(100, quad.clip.x);
            EXPECT_EQ(0, quad.clip.y);
            EXPECT_EQ(400, quad.clip.width);
            EXPECT_EQ(760, quad.clip.height);
        }
        credits.Destroy();
    }
}

// The logos (20 and 30 high) start in the bottom band and leave through the top one. A logo is
// drawn in strips cut where a band ends and at the edge, each strip's corners as opaque as the
// band is at their height.
TEST_F(CreditsTextTest, LogosFadeRowByRowInTheBands)
{
    struct SStrip
    {
        float top, bottom;
        std::uint32_t topAlpha, bottomAlpha;
        float firstRow, lastRow;  // of the logo's texture, which is padded to 32 rows
    };
    struct SCase
    {
        const char* name;
        float seconds;
        std::vector<SStrip> strips;
    };
    const SCase cases[] = {
        {"coming in at the bottom", 0.0f,
         {{470.0f, 490.0f, 191u, 63u, 0.0f, 20.0f}, {485.0f, 500.0f, 95u, 0u, 0.0f, 15.0f}}},
        {"going out at the top", 9.5f,
         {{200.0f, 205.0f, 0u, 31u, 15.0f, 20.0f}, {200.0f, 230.0f, 0u, 191u, 0.0f, 30.0f}}},
        {"the game logo across the top band's inner edge", 8.5f,
         {{215.0f, 235.0f, 95u, 223u, 0.0f, 20.0f},
          {230.0f, 240.0f, 191u, 255u, 0.0f, 10.0f}, {240.0f, 260.0f, 255u, 255u, 10.0f, 30.0f}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCreditsText& credits = MakeCredits();
        credits.Update(c.seconds);
        std::vector<SQuad> logos;
        for (const SQuad& quad : DrawQuads(credits))
            if (!IsGlyph(quad))
                logos.push_back(quad);
        ASSERT_EQ(c.strips.size(), logos.size());
        for (size_t i = 0; i < logos.size(); ++i)
        {
            const SStrip& strip = c.strips[i];
            EXPECT_NEAR(strip.top, logos[i].top, 0.01f) << i;
            EXPECT_NEAR(strip.bottom, logos[i].bottom, 0.01f) << i;
            EXPECT_EQ(strip.topAlpha, Alpha(logos[i].color)) << i;
            EXPECT_EQ(strip.bottomAlpha, Alpha(logos[i].bottomColor)) << i;
            EXPECT_NEAR(strip.firstRow / 32.0f, logos[i].vTop, 1e-4f) << i;
            EXPECT_NEAR(strip.lastRow / 32.0f, logos[i].vBottom, 1e-4f) << i;
        }
        credits.Destroy();
    }
}

// Over a whole pass, logos and lines alike: a line is as opaque as the band is at its middle, a
// logo as the band is at each row; no line wholly beyond an edge and no strip beyond it is drawn,
// and a logo's strips join row to row without a gap or a stretch.
TEST_F(CreditsTextTest, EverythingFadesOverTheSameBandsAtBothEdges)
{
    Run("function IsCollectorsEdition() return true end");
    auto bandOpacity = [](float y) { return std::clamp(std::min(y - 200.0f, 500.0f - y) / 40.0f, 0.0f, 1.0f); };
    auto expectedAlpha = [&](float y) { return static_cast<std::uint32_t>(255.0f * bandOpacity(y)); };
    CCreditsText& credits = MakeCredits();
    int fadedGlyphs = 0, fadedStrips = 0;
    for (int frame = 0; frame < 300; ++frame, credits.Update(0.29f))
    {
        std::vector<const SQuad*> previousStrip(3, nullptr);
        const std::vector<SQuad> quads = DrawQuads(credits);
        for (const SQuad& quad : quads)
        {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", quad at " << quad.top);
            if (IsGlyph(quad))
            {
                // A line reaches past an edge by less than half its height, where the clip cuts it.
                const float middle = (quad.top + quad.bottom) * 0.5f;
                EXPECT_GT(middle, 200.0f);
                EXPECT_LT(middle, 500.0f);
                const std::uint32_t alpha = expectedAlpha(middle);
                EXPECT_NEAR(alpha, Alpha(quad.color), 1u);
                EXPECT_EQ(quad.color, quad.bottomColor);
                fadedGlyphs += alpha < 255u;
                continue;
            }
            EXPECT_GE(quad.top, 199.99f);
            EXPECT_LE(quad.bottom, 500.01f);
            EXPECT_NEAR(expectedAlpha(quad.top), Alpha(quad.color), 1u);
            EXPECT_NEAR(expectedAlpha(quad.bottom), Alpha(quad.bottomColor), 1u);
            fadedStrips += Alpha(quad.color) < 255u || Alpha(quad.bottomColor) < 255u;
            // The logos are 40, 60 and 70 wide; a strip continues the one before it of its logo.
            const size_t logo = quad.right - quad.left < 50.0f ? 0 : quad.right - quad.left < 65.0f ? 1 : 2;
            if (const SQuad* before = previousStrip[logo])
            {
                EXPECT_NEAR(before->bottom, quad.top, 0.01f);
                EXPECT_NEAR(before->vBottom, quad.vTop, 1e-4f);
                EXPECT_NEAR((before->vBottom - before->vTop) / (before->bottom - before->top),
                            (quad.vBottom - quad.vTop) / (quad.bottom - quad.top), 1e-4f);
            }
            previousStrip[logo] = &quad;
        }
    }
    EXPECT_GT(fadedGlyphs, 0);
    EXPECT_GT(fadedStrips, 0);
}

TEST_F(CreditsTextTest, HalfOpacityDrawsWithAlpha127AwayFromTheEdges)
{
    CCreditsText& credits = MakeTallCredits();
    credits.SetOpacity(0.5f);
    const std::vector<SQuad> quads = DrawQuads(credits);
    ASSERT_GT(quads.size(), 3u);
    for (const SQuad& quad : quads)
    {
        // Away from the bands at the edges.
        if (quad.top < 40.0f || quad.bottom > 720.0f)
            continue;
        EXPECT_EQ(127u, Alpha(quad.color));
        EXPECT_EQ(127u, Alpha(quad.bottomColor));
    }
}

TEST_F(CreditsTextTest, TheSharedFontIsLeftAsItWasFound)
{
    orbFont& font = *Brackwen::GetResourceManager()->GetFont("data/Font/tutorial.fnt", true).Get();
    font.SetColor(0x80102030);
    font.SetSpacing(1.5f);
    font.SetScale(2.0f);
    CCreditsText& credits = MakeCredits();
    credits.SetScale(0.5f);
    DrawQuads(credits);
    EXPECT_EQ(0x80102030u, font.GetColor());
    EXPECT_FLOAT_EQ(1.5f, font.GetSpacing());
    EXPECT_FLOAT_EQ(2.0f, font.GetScale());
    font.SetScale(1.0f);
    font.SetSpacing(1.0f);
    font.SetColor(0xFFFFFFFF);
}

TEST_F(CreditsTextTest, ScriptsCreateAndPlaceTheCredits)
{
    Run("credits = CreateCreditsText()\ncredits:SetRect(0, 100, 200, 50)");
    manager.Update(0.0f);
    ASSERT_EQ(1u, manager.GetEntities().size()) << "the entity manager owns it";
    auto* credits = dynamic_cast<CCreditsText*>(manager.GetEntities().front().get());
    ASSERT_NE(nullptr, credits);
    EXPECT_FLOAT_EQ(130.0f, credits->GetScrollPosition());
    EXPECT_TRUE(credits->IsClipping());

    // A rectangle no screen has is refused, and the credits stay where they were.
    Run("credits:SetRect(0, 0/0, 200, 50)\ncredits:SetRect(0, 100, math.huge, 50)");
    EXPECT_FLOAT_EQ(130.0f, credits->GetScrollPosition());
    EXPECT_FLOAT_EQ(200.0f, credits->GetClippingRect().x2);
}

// The credits screen attaches the scroller to itself: destroying the screen destroys the credits.
TEST_F(CreditsTextTest, CreditsAttachedToAScreenGoWithIt)
{
    Run("screen = CreateAutoRegisterEntity()\n"
        "credits = CreateCreditsText()\n"
        "credits:SetRect(0, 100, 200, 50)\n"
        "credits:AttachTo(screen)\n"
        "screen:Destroy()\n"
        "screen, credits = nil, nil\n"
        "collectgarbage()");
    manager.Update(0.0f);
    manager.Update(0.0f);
    EXPECT_TRUE(manager.GetEntities().empty());
}

} // namespace
