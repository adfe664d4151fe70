// Brackwen::CTextEntity drawn and measured with the cache's built-in font on the headless engine.
#include "Brackwen/GUI/Text/TextEntity.h"
#include "Brackwen/GUI/Text/tests/TextTestBench.h"

#include <cmath>

using Brackwen::CTextEntity;

namespace {

class TextEntity : public TextFixture
{
protected:
    // An entity on the built-in font at (300, 200), owned by the test.
    std::unique_ptr<CTextEntity> Make(const std::string& text, int alignment = 2)
    {
        auto entity = std::make_unique<CTextEntity>("label");
        entity->SetFont(Brackwen::GetResourceManager()->GetFont("SystemFont", true));
        entity->SetXY(300, 200);
        entity->SetTextAlignment(alignment);
        entity->SetText(text);
        return entity;
    }
};

// The glyph quads stand out by a pixel of margin on either side of the measured width.
constexpr float Margin = 1.5f;

TEST_F(TextEntity, AlignmentPlacesTheLineInAndOutOfTheBox)
{
    const std::string text = "Hi there";
    const float width = font.GetStringWidth(text);
    struct Case
    {
        const char* name;
        int alignment;
        bool box;
        float left;  // where the drawn line starts
    };
    const Case cases[] = {
        {"box, left: the lines start at the position", 0, true, 300},
        {"box, right: the box spans 300..400 and the lines end at 400", 1, true, 400 - width},
        {"box, centre: the box spans 250..350, the text centred at 300", 2, true, 300 - width / 2},
        {"free, left", 0, false, 300},
        {"free, right: the line ends at the position", 1, false, 300 - width},
        {"free, centre", 2, false, 300 - width / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto entity = Make(text, c.alignment);
        if (c.box)
            entity->SetBorderSize(100, 40);
        const SQuad drawn = Bounds(DrawQuads(*entity));
        EXPECT_NEAR(drawn.left, c.left, Margin);
        EXPECT_NEAR(drawn.right, c.left + width, Margin);
    }
}

TEST_F(TextEntity, TheMiddleAlignmentCentresAFreeBlockOnThePosition)
{
    // Top alignment centres the first line on the position; middle centres all three lines, so
    // the block starts a whole line higher (1.5 lines above the position instead of 0.5).
    auto top = Make("one\ntwo\nthree", 0);
    auto middle = Make("one\ntwo\nthree", 8);
    const float topY = Bounds(DrawQuads(*top)).top;
    const float middleY = Bounds(DrawQuads(*middle)).top;
    EXPECT_NEAR(topY - middleY, font.GetHeight(), 0.01);

    top->SetScale(2.0f);
    middle->SetScale(2.0f);
    EXPECT_NEAR(Bounds(DrawQuads(*top)).top - Bounds(DrawQuads(*middle)).top, 2 * font.GetHeight(), 0.01);
}

TEST_F(TextEntity, JustifiedBoxLinesSpanTheBoxExceptTheLast)
{
    auto entity = Make("the quick brown fox jumps over the lazy dog and runs far away", 128);
    entity->SetBorderSize(180, 200);
    const std::vector<SQuad> quads = DrawQuads(*entity);
    // Lines by their glyphs' top edges.
    std::map<int, std::vector<SQuad>> lines;
    for (const SQuad& quad : quads)
        lines[static_cast<int>(std::lround(quad.top / font.GetHeight()))].push_back(quad);
    ASSERT_GE(lines.size(), 3u);
    int index = 0;
    for (const auto& [row, glyphs] : lines)
    {
        SCOPED_TRACE(index);
        const SQuad line = Bounds(glyphs);
        EXPECT_NEAR(line.left, 300, Margin);
        if (++index < int(lines.size()))
            EXPECT_NEAR(line.right, 480, Margin);
        else
            EXPECT_LT(line.right, 480 - 20);
    }
}

TEST_F(TextEntity, APercentSignIsDrawnAsItself)
{
    auto entity = Make("100%s %d%%", 0);
    const std::vector<SQuad> quads = DrawQuads(*entity);
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_NEAR(Bounds(quads).right, 300 + font.GetStringWidth("100%s %d%%"), Margin);
}

TEST_F(TextEntity, ColourAlphaFollowsTheScreenOpacity)
{
    ZemtaFramework::CEntity parent;
    parent.SetOpacity(0.5f);
    auto entity = Make("Hi", 0);
    entity->AttachTo(&parent);
    entity->SetOpacity(0.5f);
    entity->SetColorValue(0xC0102030);
    const std::vector<SQuad> quads = DrawQuads(*entity);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].color, 0x30102030u);  // 0xC0 x 0.25, truncated
    entity->Detach();
}

TEST_F(TextEntity, NothingIsDrawnWithoutTextFontOrOpacity)
{
    auto empty = Make("");
    EXPECT_TRUE(Draw(*empty).empty());

    auto transparent = Make("Hi");
    transparent->SetOpacity(0.0f);
    EXPECT_TRUE(Draw(*transparent).empty());

    CTextEntity fontless("fontless");
    fontless.SetFontByName("no such font.fnt");
    fontless.SetText("Hi");
    EXPECT_TRUE(Draw(fontless).empty());
    // The colours stay as they were: there was no font to read.
    EXPECT_EQ(fontless.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(fontless.GetHeight(), 0.0f);
    EXPECT_EQ(fontless.GetWidth("Hi"), 0.0f);
    EXPECT_TRUE(fontless.ExplodeText("One. Two.", 100, 100).empty());
}

TEST_F(TextEntity, DrawingAndMeasuringLeaveTheSharedFontAsItWas)
{
    SFontState own{1.25f, 0.0f, 0.5f, 1.5f, 0.0f, 0xFF00FF00, 0xFF00FF00, 2};
    own.ApplyTo(font);
    const SFontState before = SFontState::Of(font);

    ZemtaFramework::CEntity parent;
    parent.SetAngle(0.3f);
    parent.SetXY(20, 20);
    auto entity = Make("a few words to wrap in a box", 128 | 8);
    entity->AttachTo(&parent);
    entity->SetTracking(3.0f);
    entity->SetSpacing(2.0f);
    entity->SetScale(0.75f);
    entity->SetBlendMode(3);
    entity->SetColorValue(0x80FF0000);
    entity->SetBorderSize(120, 60);
    entity->EnableClipping(0, 0, 500, 500);
    entity->SetAutoScale(true);

    const std::vector<SQuad> quads = DrawQuads(*entity);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].color, 0x80FF0000u);
    EXPECT_TRUE(SFontState::Of(font) == before) << "after Render";
    entity->GetWidth();
    entity->GetWidth("other");
    entity->GetTextHeight();
    entity->ExplodeText("One sentence. And another one!", 100, 30);
    EXPECT_TRUE(SFontState::Of(font) == before) << "after measuring";
    entity->Detach();
}

TEST_F(TextEntity, ClippingCutsTheDrawingAndGivesTheScreenBack)
{
    ZemtaFramework::CEntity parent;
    parent.SetXY(100, 50);
    auto entity = Make("Hi");
    entity->AttachTo(&parent);
    entity->EnableClipping(10, 20, 200, 30);
    EXPECT_TRUE(entity->IsClipping());
    EXPECT_EQ(entity->GetClippingRect().x1, 110.0f);
    EXPECT_EQ(entity->GetClippingRect().y2, 100.0f);

    Draw(*entity);
    std::vector<std::string> clips;
    for (const std::string& call : orb.Device().Calls())
        if (call.rfind("SetClipRect", 0) == 0)
            clips.push_back(call);
    EXPECT_EQ(clips, (std::vector<std::string>{"SetClipRect 110 70 200 30", "SetClipRect 0 0 1024 768"}));
    entity->Detach();
}

TEST_F(TextEntity, ARotatedParentTurnsTheTextAboutTheEntitysPosition)
{
    ZemtaFramework::CEntity parent;
    parent.SetAngle(static_cast<float>(M_PI / 2));
    auto entity = Make("Hello world", 0);
    entity->AttachTo(&parent);
    entity->SetXY(300, 200);
    const float x = entity->GetScrX();
    const float y = entity->GetScrY();
    const SQuad turned = Bounds(DrawQuads(*entity));
    // A quarter turn: the line runs vertically from the position, one line height across.
    EXPECT_LT(turned.right - turned.left, font.GetHeight() + 3);
    EXPECT_NEAR(turned.bottom - turned.top, font.GetStringWidth("Hello world"), 3);
    EXPECT_TRUE(std::abs(turned.top - y) < 2 || std::abs(turned.bottom - y) < 2);
    EXPECT_LT(std::abs((turned.left + turned.right) / 2 - x), font.GetHeight());
    entity->Detach();

    // The transform was given back: the next text is level again.
    auto level = Make("Hello world", 0);
    const SQuad flat = Bounds(DrawQuads(*level));
    EXPECT_NEAR(flat.right - flat.left, font.GetStringWidth("Hello world"), 3);
}

TEST_F(TextEntity, AutoScaleOnlyEverShrinksTheTextToItsBox)
{
    const std::string text = "a text that is rather long for its box";
    const float width = font.GetStringWidth(text);
    const float lineHeight = font.GetHeight();
    struct Case
    {
        const char* name;
        bool autoScale;
        float boxWidth, boxHeight;
        float expected;
    };
    const int lines = font.CountLines(200, text);
    const Case cases[] = {
        {"one line wide: width over the text's width", true, 200, 0, 200 / width},
        {"a box with height: the square root rule with one spare line", true, 200, 3 * lineHeight,
         std::sqrt(3 * lineHeight / (lineHeight * float(lines + 1)))},
        {"no height", true, 200, -1, 1.0f},
        {"no width", true, 0, 0, 1.0f},
        {"off", false, 200, 0, 1.0f},
        {"already small enough", true, 2000, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto entity = Make(text);
        entity->SetBorderSize(c.boxWidth, c.boxHeight);
        entity->SetAutoScale(c.autoScale);
        EXPECT_NEAR(entity->GetScale(), c.expected, 1e-5);
    }

    // A shorter text later keeps the smaller scale. The screen scale widens the box as much as it
    // enlarges the text, but the font's own scale only enlarges the text.
    auto entity = Make(text);
    entity->SetBorderSize(200, 0);
    entity->SetAutoScale(true);
    entity->SetText("short");
    EXPECT_NEAR(entity->GetScale(), 200 / width, 1e-5);
    entity->ZemtaFramework::CEntity::SetScale(2.0f);
    entity->SetText(text);
    EXPECT_NEAR(entity->GetScale(), 200 / width, 1e-5);
    font.SetScale(2.0f);
    entity->SetText(text);
    EXPECT_NEAR(entity->GetScale(), 200 / (width * 2), 1e-5);
    EXPECT_EQ(font.GetScale(), 2.0f);
}

TEST_F(TextEntity, MeasuresFollowTheScales)
{
    auto entity = Make("two words");
    entity->ZemtaFramework::CEntity::SetScale(2.0f);
    entity->SetScale(0.5f);
    const float width = font.GetStringWidth("two words");
    EXPECT_FLOAT_EQ(entity->GetHeight(), 2 * font.GetHeight());
    EXPECT_FLOAT_EQ(entity->GetWidth(), width);           // 2 x 0.5 through the font scale
    EXPECT_FLOAT_EQ(entity->GetWidth("two words"), 2 * width);  // and the screen scale once more
    EXPECT_FLOAT_EQ(entity->GetSpacing(), font.GetSpacing());
    EXPECT_EQ(entity->GetTracking(), 0.0f);

    entity->SetBorderSize(150, 40);
    EXPECT_EQ(entity->GetWidth(), 150.0f);  // the box as stored, whatever the text

    // Wrapped at the box width on screen (300): one line, or two when the box is narrow.
    entity->SetSpacing(1.5f);
    EXPECT_FLOAT_EQ(entity->GetTextHeight(), font.GetHeight() * 1.0f * 1.5f * 1);
    entity->SetBorderSize(width * 0.3f, 40);
    EXPECT_FLOAT_EQ(entity->GetTextHeight(), font.GetHeight() * 1.0f * 1.5f * 2);
}

TEST_F(TextEntity, ExplodeTextCutsAtSentenceEndsIntoPagesThatFit)
{
    auto entity = Make("");
    const float lineHeight = font.GetHeight();
    const std::string three = "One sentence. Two sentences! Three?";

    // A box that holds the whole text gives it back as one page.
    EXPECT_EQ(entity->ExplodeText(three, 1000, 10 * lineHeight), std::vector<std::string>{three});

    // One sentence a line and a line a page: each sentence on its own page. Whole pages keep the
    // blank before their sentence; the last is laid out again, which drops it.
    const float sentence = font.GetStringWidth(" Two sentences!") + 1;
    EXPECT_EQ(entity->ExplodeText(three, sentence, lineHeight * 0.5f),
              (std::vector<std::string>{"One sentence.", " Two sentences!", "Three?"}));

    // A word wider than the page still ends the split, alone on its line.
    const std::vector<std::string> pages = entity->ExplodeText("Supercalifragilistic is long.", 20, lineHeight * 0.5f);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), "Supercalifragilistic");
}

TEST_F(TextEntity, MouseOverSwitchesColoursUnlessPaused)
{
    ZemtaFramework::CEntity parent;
    auto entity = Make("Hi");
    entity->AttachTo(&parent);
    entity->SetColorValue(0xFF111111);
    entity->SetHighlightColorValue(0xFF222222);
    struct Step
    {
        bool pausedParent;
        bool over;
        std::uint32_t current;
    };
    const Step steps[] = {
        {false, true, 0xFF222222},
        {false, false, 0xFF111111},
        {true, true, 0xFF111111},
        {false, true, 0xFF222222},
        {true, false, 0xFF222222},
    };
    for (const Step& step : steps)
    {
        step.pausedParent ? parent.Stop() : parent.Go();
        entity->OnMouseOver(step.over);
        EXPECT_EQ(entity->GetCurrentColor(), step.current);
    }
    entity->Detach();
}

TEST_F(TextEntity, SetFontTakesAllColoursAndSetFontByNameOnlyTheColour)
{
    font.SetColor(0xFF336699);
    CTextEntity byHandle("a");
    byHandle.SetFont(Brackwen::GetResourceManager()->GetFont("SystemFont", true));
    EXPECT_EQ(byHandle.GetColor(), 0xFF336699u);
    EXPECT_EQ(byHandle.GetHighlightColor(), 0xFF336699u);
    EXPECT_EQ(byHandle.GetCurrentColor(), 0xFF336699u);

    CTextEntity byName("b");
    byName.SetFontByName("SystemFont");
    EXPECT_EQ(byName.GetColor(), 0xFF336699u);
    EXPECT_EQ(byName.GetHighlightColor(), 0xFFFFFFFFu);
    EXPECT_EQ(byName.GetCurrentColor(), 0xFFFFFFFFu);
}

} // namespace
