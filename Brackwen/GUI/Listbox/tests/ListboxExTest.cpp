// CListboxEntityEx: its settings, the drawing with the cache's built-in font (recorded quads)
// and the Lua class with its factory.
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/GUI/GUIEntity/tests/GUIFrameFixture.h"
#include "Brackwen/GUI/Listbox/ListboxEntityEx.h"
#include "engine/Font/orbFont.h"
#include "engine/Sprite/orbSprite.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

#include <algorithm>

using Brackwen::CListboxEntityEx;
using ::testing::IsEmpty;

namespace {

struct SQuad
{
    float left, top, right, bottom;
    bool textured;
};

class ListboxExTest : public GUIFrameFixture
{
protected:
    // At (300, 300) with a 200 x 200 rectangle, drawn with the built-in font.
    CListboxEntityEx* Make(std::initializer_list<const char*> names, float scale = 1.0f)
    {
        auto* listbox = new CListboxEntityEx("list", nullptr);
        listbox->SetXY(300.0f, 300.0f);
        listbox->SetScale(scale);
        listbox->SetRectSize(200.0f, 200.0f);
        listbox->SetFont("SystemFont");
        int id = 0;
        for (const char* name : names)
            listbox->AddItem(name, id++);
        manager.AddEntity(listbox);
        manager.Update(0.0f);
        return listbox;
    }

    // The quads of one render of the list box, in drawing order.
    std::vector<SQuad> Draw(CListboxEntityEx& listbox)
    {
        const std::size_t before = orb.Device().Draws().size();
        EXPECT_TRUE(orb.Gfx_BeginScene());
        listbox.Render();
        orb.Gfx_EndScene();
        std::vector<SQuad> quads;
        const auto& draws = orb.Device().Draws();
        for (std::size_t d = before; d < draws.size(); ++d)
        {
            for (int q = 0; q < draws[d].count; ++q)
            {
                SQuad quad{1e9f, 1e9f, -1e9f, -1e9f, draws[d].state.texture[0] != nullptr};
                for (int v = q * 4; v < q * 4 + 4; ++v)
                {
                    quad.left = std::min(quad.left, draws[d].vertices[v].x);
                    quad.top = std::min(quad.top, draws[d].vertices[v].y);
                    quad.right = std::max(quad.right, draws[d].vertices[v].x);
                    quad.bottom = std::max(quad.bottom, draws[d].vertices[v].y);
                }
                quads.push_back(quad);
            }
        }
        return quads;
    }

    // An untextured 10 x 10 sprite with its hot spot in the middle.
    orbSprite bar{0, 0.0f, 0.0f, 10.0f, 10.0f};
};

TEST_F(ListboxExTest, FontSettersAndSelectedName)
{
    CListboxEntityEx listbox("list", nullptr);
    EXPECT_EQ(listbox.GetSelectionColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(listbox.GetLineHeight(), 35.0f);
    listbox.SetSelectFont("Bold.fnt");
    listbox.SetFont("Plain.fnt");  // replaces the selection font too, and keeps the line height
    EXPECT_EQ(listbox.GetFontName(), "Plain.fnt");
    EXPECT_EQ(listbox.GetSelectFontName(), "Plain.fnt");
    EXPECT_FLOAT_EQ(listbox.GetLineHeight(), 35.0f);
    listbox.SetSelectFont("Bold.fnt");
    EXPECT_EQ(listbox.GetSelectFontName(), "Bold.fnt");

    EXPECT_EQ(listbox.GetSelectedName(), "");
    listbox.AddItem("first", 1);
    listbox.SetSelectedPos(0);
    EXPECT_EQ(listbox.GetSelectedName(), "first");

    listbox.SetColor("80ff0010");
    EXPECT_EQ(listbox.GetColor(), 0x80FF0010u);
}

TEST_F(ListboxExTest, DrawsScaledRowsWithTheSelectionSpriteUnderOrOverTheSelectedText)
{
    struct SCase
    {
        const char* name;
        bool under;
        std::size_t spriteIndex;  // among the quads: one glyph per row and the sprite
    };
    for (const SCase& c : {SCase{"sprite over the text", false, 2}, SCase{"text over the sprite", true, 1}})
    {
        SCOPED_TRACE(c.name);
        // Scale 2 and line height 30: rows 60 apart, and 200 / 60 leaves room for three.
        CListboxEntityEx* listbox = Make({"a", "b", "c", "d"}, 2.0f);
        listbox->SetLineHeight(30.0f);
        listbox->SetSelectedPos(1);
        bar.SetHotSpot(5.0f, 5.0f);
        listbox->SetSelectSprite(bar);
        listbox->SetDisplaySelectionUnderText(c.under);
        const std::vector<SQuad> quads = Draw(*listbox);

        ASSERT_EQ(quads.size(), 4u);
        const SQuad& sprite = quads[c.spriteIndex];
        EXPECT_FALSE(sprite.textured);
        // Centred on the middle of row 1: 200 + 1.5 x 60; stretched 2 high only.
        EXPECT_FLOAT_EQ(sprite.left, 295.0f);
        EXPECT_FLOAT_EQ(sprite.right, 305.0f);
        EXPECT_FLOAT_EQ(sprite.top, 280.0f);
        EXPECT_FLOAT_EQ(sprite.bottom, 300.0f);
        // The glyphs of rows 0 and 2 lie 120 apart.
        const std::size_t row2 = 3;
        EXPECT_FLOAT_EQ(quads[row2].top - quads[0].top, 120.0f);
        listbox->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(ListboxExTest, ALongNameGivesWayWithAnEllipsisInsideTheList)
{
    // 20 "W" are far wider than the list's 200; the short name and the selected long one too.
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        const std::string longName(20, 'W');
        CListboxEntityEx* listbox = Make({"a", longName.c_str(), longName.c_str()}, scale);
        listbox->SetLineHeight(30.0f);
        listbox->SetSelectedPos(2);
        const std::vector<SQuad> quads = Draw(*listbox);
        ASSERT_GT(quads.size(), 7u);
        ASSERT_LT(quads.size(), 1 + 2 * longName.size());
        for (const SQuad& quad : quads)
        {
            EXPECT_GE(quad.left, 300.0f - 100.0f * scale);
            EXPECT_LE(quad.right, 300.0f + 100.0f * scale);
        }
        // Each long row ends in three equal dots, narrower than a "W".
        const float w = quads[1].right - quads[1].left;
        for (std::size_t k = quads.size() - 3; k < quads.size(); ++k)
            EXPECT_LT(quads[k].right - quads[k].left, w) << k;
        EXPECT_EQ(listbox->GetSelectedName(), longName);
        listbox->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(ListboxExTest, TextOffsetMovesTheTextByTheScaledOffset)
{
    CListboxEntityEx* listbox = Make({"a"}, 2.0f);
    listbox->SetLineHeight(30.0f);
    const float plain = Draw(*listbox).at(0).top;
    listbox->SetTextOffsetY(5.0f);
    EXPECT_FLOAT_EQ(Draw(*listbox).at(0).top - plain, 10.0f);
}

TEST_F(ListboxExTest, DrawingLeavesTheSharedFontsAsItFoundThem)
{
    CListboxEntityEx* listbox = Make({"a", "b"});
    listbox->SetSelectedPos(0);
    listbox->SetOpacity(0.5f);
    listbox->SetColor("80FF0000");
    auto font = Brackwen::GetResourceManager()->GetFont("SystemFont", false);
    font.Get()->SetColor(0xFF102030);
    font.Get()->SetScale(1.5f);
    ASSERT_EQ(Draw(*listbox).size(), 2u);
    EXPECT_EQ(font.Get()->GetColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(font.Get()->GetScale(), 1.5f);
    font.Get()->SetColor(0xFFFFFFFF);
    font.Get()->SetScale(1.0f);
}

TEST_F(ListboxExTest, DrawsNothingWithoutItemsOrWithAFontTheCacheCannotLoad)
{
    CListboxEntityEx* listbox = Make({});
    EXPECT_THAT(Draw(*listbox), IsEmpty());
    listbox->AddItem("a", 1);
    listbox->SetFont("Missing.fnt");
    EXPECT_THAT(Draw(*listbox), IsEmpty());
}

// Six names in rows 50 high of a list 200 high: three rows show. The selection scrolls into view,
// the wheel over the list scrolls it between its ends, and a click picks the item of the row
// drawn under the mouse.
TEST_F(ListboxExTest, AListLongerThanItsRowsScrolls)
{
    CListboxEntityEx* listbox = Make({"a", "b", "c", "d", "e", "f"});
    listbox->SetLineHeight(50.0f);
    EXPECT_EQ(listbox->GetShownRows(), 3);
    EXPECT_EQ(Draw(*listbox).size(), 3u);

    listbox->SetSelectedPos(4);
    EXPECT_EQ(listbox->GetFirstRow(), 2) << "the selection in the bottom row";
    listbox->SetSelectedPos(1);
    EXPECT_EQ(listbox->GetFirstRow(), 1) << "the selection in the top row";

    MoveMouse(300, 300);
    orb.Window().PushWheel(-5, 300, 300);  // towards the player: down, as far as the last row
    Frame();
    EXPECT_EQ(listbox->GetFirstRow(), 3);
    orb.Window().PushWheel(1, 300, 300);
    Frame();
    EXPECT_EQ(listbox->GetFirstRow(), 2);
    EXPECT_EQ(Draw(*listbox).size(), 3u);

    MoveMouse(300, 210);  // the top row
    Frame();
    Press(1);
    Frame();
    Release(1);
    Frame();
    EXPECT_EQ(listbox->GetSelectedName(), "c");
    EXPECT_EQ(listbox->GetFirstRow(), 2);

    MoveMouse(600, 600);  // off the list: the wheel is not the list's
    orb.Window().PushWheel(3, 600, 600);
    Frame();
    EXPECT_EQ(listbox->GetFirstRow(), 2);

    listbox->RemoveItem(5);
    listbox->RemoveItem(4);
    EXPECT_EQ(listbox->GetFirstRow(), 1) << "no empty rows below the last item";
    listbox->RemoveAllItems();
    EXPECT_EQ(listbox->GetFirstRow(), 0);
}

// Numbers from scripts past what the list holds: a scroll stops at the list's end (an int sum of
// the row and the number overflowed), a position without an item selects nothing new; the
// binding's int conversion once wrapped 2^32 to the first item.
TEST_F(ListboxExTest, ScriptNumbersPastTheListNeitherOverflowNorWrap)
{
    CListboxEntityEx* listbox = Make({"a", "b", "c", "d", "e", "f"});
    listbox->SetLineHeight(50.0f);
    listbox->SetSelectedPos(1);
    luabind::globals(GetScriptHost()->GetState())["lb"] = listbox;
    const struct
    {
        const char* call;
        int firstRow;
    } cases[] = {
        {"lb:ScrollBy(2^31 - 1)", 3}, {"lb:ScrollBy(-2^31)", 0},         {"lb:ScrollBy(1e300)", 3},
        {"lb:ScrollBy(-math.huge)", 0}, {"lb:ScrollBy(0/0)", 0},         {"lb:SetSelectedPos(2^32)", 0},
        {"lb:SetSelectedPos(6)", 0},  {"lb:SetSelectedPos(-2)", 0},      {"lb:SetSelectedPos(0/0)", 0},
    };
    for (const auto& c : cases)
    {
        Run(c.call);
        EXPECT_EQ(listbox->GetFirstRow(), c.firstRow) << c.call;
        EXPECT_EQ(listbox->GetSelectedName(), "b") << c.call;
    }
    Run("lb = nil");
}

TEST_F(ListboxExTest, ScriptsMakeAndDriveTheListBox)
{
    Run("lb = CreateListBoxEntityEx('choices', nil)\n"
        "lb:SetXY(100, 100)\n"
        "lb:SetRectSize(200, 100)\n"
        "lb:SetFont('SystemFont')\n"
        "lb:SetSelectFont('SystemFont')\n"
        "lb:AddItem('one', 1)\n"
        "lb:AddItem('two', 2)\n"
        "lb:SetSelectedPos(1)\n"
        "selected = lb:GetSelectedName()\n"
        "lb:SetLineHeight(30)\n"
        "height = lb:GetLineHeight()\n"
        "lb:SetColor('80FF0000')\n"
        "lb:SetDisplaySelectionUnderText(true)\n"
        "lb:SetTextOffsetY(3)\n"
        "lb:ScrollBy(1)\n"
        "scroll = { lb:GetFirstRow(), lb:GetShownRows(), lb:GetItemCount() }\n"
        "lb:RemoveAllItems()\n"
        "cleared = lb:GetSelectedName()");
    EXPECT_EQ(String("selected"), "two");
    EXPECT_EQ(Number("height"), 30.0);
    EXPECT_EQ(String("cleared"), "");
    // 100 / 30 has room for three rows: the two items show and do not scroll.
    Run("first, shown, count = unpack(scroll)");
    EXPECT_EQ(Number("first"), 0.0);
    EXPECT_EQ(Number("shown"), 2.0);
    EXPECT_EQ(Number("count"), 2.0);

    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    auto* listbox = dynamic_cast<CListboxEntityEx*>(manager.GetEntities()[0].get());
    ASSERT_NE(listbox, nullptr);
    EXPECT_EQ(listbox->GetName(), "choices");
    EXPECT_EQ(listbox->GetColor(), 0x80FF0000u);
    EXPECT_FLOAT_EQ(listbox->GetRect().y1, 50.0f);
    Run("lb = nil");
}

} // namespace
