// The Lua class "CTextEntity" and its factories on the real script host.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "Brackwen/GUI/Text/TextEntity.h"
#include "Brackwen/GUI/Text/tests/TextTestBench.h"

#include <luabind/luabind.hpp>

#include <cstdlib>
#include <fstream>

using Brackwen::CTextEntity;

namespace {

using StringList = std::vector<std::string>;

std::string StringAt(const StringList& list, int index)
{
    // at() throws std::out_of_range on a bad index. Indices are 0-based, as in the test's get(0).
    return list.at(static_cast<size_t>(index));
}

int Size(const StringList& list)
{
    // This narrows to int for Lua; a list longer than INT_MAX would not fit.
    return static_cast<int>(list.size());
}

// The members Run, Entity, String, Number, font, manager, Draw and DrawQuads come from
// TextFixture.
class TextEntityScripts : public TextFixture
{
protected:
    TextEntityScripts()
    {
        // The game registers the string list class for real; its reading side is enough here.
        static const bool registered = [] {
            luabind::module(GetScriptHost()->GetState())[
                luabind::class_<StringList>("vector_string")
                    .def("size", &Size)
                    .def("get", &StringAt)
            ];
            return true;
        }();
        (void)registered;
    }

    // Dropping the global and collecting lets Lua free the entity its constructor made before the
    // next test starts.
    ~TextEntityScripts() override { Run("t = nil; collectgarbage()"); }

    // The cast is null when the global is missing or not a CTextEntity; the callers' ASSERT_NE
    // catches that.
    CTextEntity* Text(const std::string& global) { return dynamic_cast<CTextEntity*>(Entity(global)); }
};

TEST_F(TextEntityScripts, TheClassBindsItsMethodsWithTheTextScaleForScale)
{
    Run(R"(
        t = CTextEntity("caption")
        t:SetFont("SystemFont")
        t:SetText("100% sure")
        text = t:GetText()
        t:SetTextAlignment(1)
        t:SetBorderSize(150, 40)
        boxWidth = t:GetWidth()
        stringWidth = t:GetWidth("ab")
        t:SetScale(0.5)
        scale = t:GetScale()
        t:SetTracking(2)
        tracking = t:GetTracking()
        t:SetSpacing(1.5)
        spacing = t:GetSpacing()
        height = t:GetHeight()
        textHeight = t:GetTextHeight()
        t:SetColor("80112233")
        t:SetHighlightColor("ff445566")
        t:SetAutoScale(true)
        t:EnableClipping(1, 2, 30, 40)
        t:EnableClipping(0/0, 2, 30, 40)  -- refused, with a warning
        t:SetVisible(false)
        t:SetRect(0, 0, 10, 10)
        pages = t:ExplodeText("One. Two. Three.", 1000, 100)
        pageCount = pages:size()
        firstPage = pages:get(0)
    )");
    CTextEntity* text = Text("t");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), "caption");
    EXPECT_EQ(String("text"), "100% sure");
    EXPECT_EQ(text->GetTextAlignment(), 1);
    EXPECT_EQ(Number("boxWidth"), 150);
    // This equals the font's own width only because the screen scale and text scale are both 1 at
    // this point.
    EXPECT_FLOAT_EQ(float(Number("stringWidth")), font.GetStringWidth("ab"));
    EXPECT_EQ(Number("scale"), 0.5);
    // The Lua SetScale changed only the text scale; the entity's own scale stays 1.
    EXPECT_EQ(text->ZemtaFramework::CEntity::GetScale(), 1.0f);
    EXPECT_EQ(Number("tracking"), 2);
    EXPECT_EQ(Number("spacing"), 1.5);
    // GetHeight ignores the text scale of 0.5, so it equals the font's height at screen scale 1.
    EXPECT_FLOAT_EQ(float(Number("height")), font.GetHeight());
    EXPECT_GT(Number("textHeight"), 0);
    EXPECT_EQ(text->GetColor(), 0x80112233u);
    EXPECT_EQ(text->GetCurrentColor(), 0x80112233u);
    EXPECT_EQ(text->GetHighlightColor(), 0xFF445566u);
    EXPECT_TRUE(text->GetAutoScale());
    EXPECT_TRUE(text->IsClipping());
    // x2 = 1 + 30 comes from the first clip, which had no parent; the NaN call did not replace it.
    EXPECT_EQ(text->GetClippingRect().x2, 31.0f);
    EXPECT_FALSE(text->IsVisible());
    // A box 1000 wide holds all three sentences, so ExplodeText keeps them on one page.
    EXPECT_EQ(Number("pageCount"), 1);
    EXPECT_EQ(String("firstPage"), "One. Two. Three.");
    // Lua owns what its constructor made: nothing was handed to the manager.
    manager.Update(0);
    EXPECT_TRUE(manager.GetEntities().empty());
}

TEST_F(TextEntityScripts, SetFontFromLuaTakesAllThreeColoursButTheFactoryDrawsWhite)
{
    // The colour is set before any entity takes the font, so SetFont and SetFontByName both copy
    // it.
    font.SetColor(0xFF8040C0);
    Run(R"(
        t = CTextEntity("")
        t:SetFont("SystemFont")
        made = CreateTextEntityWOLocalization("SystemFont", "Hi")
    )");
    EXPECT_EQ(Text("t")->GetCurrentColor(), 0xFF8040C0u);
    EXPECT_EQ(Text("t")->GetHighlightColor(), 0xFF8040C0u);

    CTextEntity* made = Text("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetColor(), 0xFF8040C0u);
    made->SetXY(100, 100);
    const std::vector<SQuad> quads = DrawQuads(*made);
    ASSERT_FALSE(quads.empty());
    // The factory set only m_color, so the first frame still uses the white current colour.
    EXPECT_EQ(quads[0].color, 0xFFFFFFFFu);
    // Once the mouse has left it, it draws in the font's colour.
    made->OnMouseOver(false);
    EXPECT_EQ(DrawQuads(*made)[0].color, 0xFF8040C0u);
    // Both draws left the shared font's colour as they found it, through the guard.
    EXPECT_EQ(font.GetColor(), 0xFF8040C0u);
}

TEST_F(TextEntityScripts, FactoriesLocalizeFitAndHandTheEntityToTheManager)
{
    // ORB_TEST_TMP must be set; a null getenv result here would be undefined behaviour.
    const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/strings.csv";
    // Each line of the table is key;text. The "%" is kept as a character when the text is drawn
    // later.
    std::ofstream(path) << "GREETING;Good day, 100% welcome\n";
    GetStringTable()->Load(path);

    Run(R"(
        found = CreateTextEntity("SystemFont", "GREETING")
        missing = CreateTextEntity("SystemFont", "NOPE")
        plain = CreateTextEntityWOLocalization("SystemFont", "GREETING")
    )");
    EXPECT_EQ(Text("found")->GetText(), "Good day, 100% welcome");
    EXPECT_EQ(Text("missing")->GetText(), "$ NO STRING $NOPE");
    EXPECT_EQ(Text("plain")->GetText(), "GREETING");
    EXPECT_EQ(Text("found")->GetName(), "");
    manager.Update(0);
    // All three factory results are handed over, including the one whose key was missing.
    EXPECT_EQ(manager.GetEntities().size(), 3u);
}

TEST_F(TextEntityScripts, AFactoryWithAnUnknownFontMakesAnEntityThatDrawsNothing)
{
    Run(R"(made = CreateTextEntityWOLocalization("missing.fnt", "Hi"))");
    CTextEntity* made = Text("made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFont().Get(), nullptr);
    // Without a font, Render returns before drawing anything.
    EXPECT_TRUE(Draw(*made).empty());
}

} // namespace
