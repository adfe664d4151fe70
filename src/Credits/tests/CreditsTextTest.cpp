// The credits drawn through the real engine core: the scrolling and its restart, the layout of
// logos, headings and names, the clipping, the opacity, the shared font and the Lua class.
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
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
    std::uint32_t color;
    bool clipped;
    platform::graphics::Rect clip;
};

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
                SQuad quad{1e9f, 1e9f, -1e9f, -1e9f, draw.vertices[size_t(i) * 4].color, draw.state.clipped,
                           draw.state.clip};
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

    // The texts as drawn, one entry a line: its top (to the whole pixel that the layout here
    // puts every line on, past the transform's rounding) and its colour (heading or name).
    static std::vector<std::pair<float, std::uint32_t>> Lines(const std::vector<SQuad>& quads, size_t firstGlyph)
    {
        std::vector<std::pair<float, std::uint32_t>> lines;
        for (size_t i = firstGlyph; i < quads.size(); ++i)
        {
            const auto line = std::make_pair(std::round(quads[i].top), quads[i].color);
            if (lines.empty() || lines.back() != line)
                lines.push_back(line);
        }
        return lines;
    }
    // Every line from the first heading down: a heading, 52 below it its first name, the names
    // 27 apart, the next heading 75 below the last name; the two lines of the closing notice in
    // the heading colour (the font's lines are 20 apart), all at full opacity.
    static std::vector<std::pair<float, std::uint32_t>> FullLayout(float firstHeadingTop)
    {
        const std::uint32_t heading = 0xFFFFFF9B, name = 0xFFFFFFFF;
        std::vector<std::pair<float, std::uint32_t>> lines;
        float cursor = firstHeadingTop;
        for (int names : {3, 2, 1, 1, 3, 1, 1, 10, 2, 5, 2, 1, 1, 1})
        {
            lines.emplace_back(cursor, heading);
            cursor += 25.0f;
            for (int i = 0; i < names; ++i)
            {
                cursor += 27.0f;
                lines.emplace_back(cursor, name);
            }
            cursor += 75.0f;
        }
        lines.emplace_back(cursor, heading);
        lines.emplace_back(cursor + 20.0f, heading);
        return lines;
    }

    CCreditsText& MakeCredits()
    {
        auto* credits = new CCreditsText;  // the entity manager owns it
        credits->SetRect(100.0f, 200.0f, 400.0f, 300.0f);
        return *credits;
    }
};

TEST_F(CreditsTextTest, ScrollsUpThirtyPixelsASecondAndStartsOverBelowTheRectangle)
{
    CCreditsText& credits = MakeCredits();
    EXPECT_FLOAT_EQ(500.0f, credits.GetScrollPosition()) << "the maker logo's centre on the bottom edge";
    credits.Update(0.1f);
    EXPECT_FLOAT_EQ(497.0f, credits.GetScrollPosition());

    credits.SetRect(100.0f, 200.0f, 400.0f, 300.0f);
    credits.Update(130.0f);  // exactly 3600 above the top: not yet past it
    EXPECT_FLOAT_EQ(-3400.0f, credits.GetScrollPosition());
    credits.Update(0.1f);
    EXPECT_FLOAT_EQ(510.0f, credits.GetScrollPosition()) << "the maker logo's top edge on the bottom edge";
    credits.Update(0.1f);
    EXPECT_FLOAT_EQ(507.0f, credits.GetScrollPosition());
}

TEST_F(CreditsTextTest, LayoutOfLogosHeadingsAndNamesInBothEditions)
{
    struct SCase
    {
        const char* name;
        const char* script;
        bool edition;
        float firstHeadingTop;
    };
    const SCase cases[] = {
        {"no edition function", "IsCollectorsEdition = nil", false, 520.0f},
        {"standard edition", "function IsCollectorsEdition() return false end", false, 520.0f},
        {"not a Boolean", "function IsCollectorsEdition() return 1 end", false, 520.0f},
        {"a script error", "function IsCollectorsEdition() error('broken') end", false, 520.0f},
        {"collector's edition", "function IsCollectorsEdition() return true end", true, 575.0f},
    };
    CCreditsText& credits = MakeCredits();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(c.script);
        const std::vector<SQuad> quads = DrawQuads(credits);
        ASSERT_GT(quads.size(), 5u);
        // Each logo is one picture, drawn whole, in white.
        EXPECT_FLOAT_EQ(280.0f, quads[0].left);  // maker logo centred at (300, 500)
        EXPECT_FLOAT_EQ(490.0f, quads[0].top);
        EXPECT_NEAR(40.0f, quads[0].right - quads[0].left, 0.01f);
        EXPECT_NEAR(20.0f, quads[0].bottom - quads[0].top, 0.01f);
        EXPECT_FLOAT_EQ(270.0f, quads[1].left);  // game logo centred one maker height lower
        EXPECT_FLOAT_EQ(505.0f, quads[1].top);
        EXPECT_NEAR(60.0f, quads[1].right - quads[1].left, 0.01f);
        EXPECT_NEAR(30.0f, quads[1].bottom - quads[1].top, 0.01f);
        size_t firstGlyph = 2;
        if (c.edition)
        {
            EXPECT_FLOAT_EQ(265.0f, quads[2].left);  // at 0.7: 70 x 35, centred at (300, 520)
            EXPECT_FLOAT_EQ(502.5f, quads[2].top);
            EXPECT_NEAR(70.0f, quads[2].right - quads[2].left, 0.01f);
            EXPECT_NEAR(35.0f, quads[2].bottom - quads[2].top, 0.01f);
            firstGlyph = 3;
        }
        for (size_t logo = 0; logo < firstGlyph; ++logo)
            EXPECT_EQ(0xFFFFFFFFu, quads[logo].color) << "logo " << logo;
        EXPECT_EQ(FullLayout(c.firstHeadingTop), Lines(quads, firstGlyph));
        for (const SQuad& quad : quads)
        {
            EXPECT_TRUE(quad.clipped);
            EXPECT_EQ(100, quad.clip.x);
            EXPECT_EQ(200, quad.clip.y);
            EXPECT_EQ(400, quad.clip.width);
            EXPECT_EQ(300, quad.clip.height);
        }
    }
}

TEST_F(CreditsTextTest, HalfOpacityDrawsEverythingWithAlpha127)
{
    CCreditsText& credits = MakeCredits();
    credits.SetOpacity(0.5f);
    const std::vector<SQuad> quads = DrawQuads(credits);
    ASSERT_GT(quads.size(), 3u);
    for (const SQuad& quad : quads)
        EXPECT_EQ(127u, quad.color >> 24);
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
    EXPECT_FLOAT_EQ(150.0f, credits->GetScrollPosition());
    EXPECT_TRUE(credits->IsClipping());

    // A rectangle no screen has is refused, and the credits stay where they were.
    Run("credits:SetRect(0, 0/0, 200, 50)\ncredits:SetRect(0, 100, math.huge, 50)");
    EXPECT_FLOAT_EQ(150.0f, credits->GetScrollPosition());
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
