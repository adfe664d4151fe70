// CListboxEntity: items and selection, clicks through real frames with the listener's calls, the
// line height from the "Main" font, the drawing (recorded) and the Lua classes.
#include "Brackwen/GUI/GUIEntity/tests/GUIFrameFixture.h"
#include "Brackwen/GUI/Listbox/ListboxEntity.h"
#include "Brackwen/GUI/Listbox/ListboxListener.h"
#include "engine/Font/orbFont.h"
#include "engine/Resource/ResDesc.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <tuple>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CListboxEntity;
using ZemtaFramework::CListboxListener;

namespace {

// Controls tell only listeners that are entities.
class CJournalListener : public ZemtaFramework::CEntity, public CListboxListener
{
public:
    // Only a reference to the caller's vector is kept, so that vector must outlive the listener.
    explicit CJournalListener(std::vector<std::string>& log) : journal(log) {}
    void OnListboxSelect(const std::string& name, const std::string& text) override
    {
        // Each call becomes one entry of the form name:text, so a test can compare the whole
        // sequence of calls, such as the single "list:11111" a left press yields whatever row it
        // hits.
        journal.push_back(name + ":" + text);
    }

private:
    std::vector<std::string>& journal;
};

// A font of 24-pixel lines without glyphs, recording what it is asked to draw.
class CRecordingFont : public orbFont
{
public:
    struct SCall
    {
        float x, y;
        int align;
        std::string text;
        std::uint32_t color;
    };
    // The file from FontFile declares 24-pixel lines and no pages; with it as "Main" or "Other",
    // the tests expect a list box line height of 27.
    explicit CRecordingFont(const std::string& path) : orbFont(path.c_str()) {}
    using orbFont::Render;
    // Records instead of drawing, so no glyph quads reach the device and the draw count in the
    // drawing test covers only the selection bar. The colour is read at each call so a test can
    // see the colour set during drawing. The using declaration above keeps orbFont's other Render
    // overloads callable despite this override.
    void Render(float x, float y, int align, const std::string& text) override
    {
        calls.push_back({x, y, align, text, GetColor()});
    }
    std::vector<SCall> calls;
};

// A font resource of the resource script that hands out the test's font.
class CFontResource : public ResDesc
{
public:
    // The fixture owns the font, so it must outlive the resource manager that holds this resource.
    CFontResource(const std::string& name, orbFont& font) : ResDesc(name), font(font) {}
    // The handle is just the font's address, which the engine turns back into the font.
    std::uintptr_t Get(orbResourceManager&) override { return reinterpret_cast<std::uintptr_t>(&font); }
    void Free() override {}
    std::unique_ptr<ResDesc> CopyAs(const std::string&) const override { return nullptr; }

protected:
    // Reads no parameters: these resources are added in code, not parsed from the script.
    bool ReadKindParameter(EResToken, ResScriptReader&) override { return false; }

private:
    orbFont& font;
};

std::string TestPath(const std::string& name)
{
    // ORB_TEST_TMP must be set, since a std::string cannot be built from the null that std::getenv
    // returns for a missing variable.
    return std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
}

std::string FontFile()
{
    const std::string path = TestPath("lines24.fnt");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the font constructor reads it.
    std::ofstream(path) << "common lineHeight=24 base=20 pages=0\n";
    return path;
}

class ListboxTest : public GUIFrameFixture
{
protected:
    // Gives the engine a resource script whose fonts are the test's font under these names.
    void UseFonts(std::initializer_list<const char*> names)
    {
        const std::string script = TestPath("empty.res");
        std::ofstream(script) << "";
        // The script is empty, so the manager starts with no resources and holds only the fonts
        // added below.
        auto resources = std::make_unique<orbResourceManager>(script.c_str());
        for (const char* name : names)
            resources->AddRes(RES_FONT, std::make_unique<CFontResource>(name, font));
        // The engine takes ownership, replacing any earlier manager, so each UseFonts call starts
        // again from the given names.
        engine.SetResourceManager(std::move(resources));
    }

    // A list box at (100, 100), 200 x 100, with the items, handed to the manager and merged.
    CListboxEntity* Make(std::initializer_list<const char*> names, CListboxListener* to = nullptr)
    {
        // Without a listener argument, the fixture's journalling listener is used.
        auto* listbox = new CListboxEntity("list", to ? to : &listener);
        listbox->SetXY(100.0f, 100.0f);
        listbox->SetRectSize(200.0f, 100.0f);
        // Ids start at 10 so that an index is never mistaken for an id.
        int id = 10;
        for (const char* name : names)
            listbox->AddItem(name, id++);
        manager.AddEntity(listbox);
        // The update takes the new entity into the manager so the next frame's input reaches it.
        manager.Update(0.0f);
        return listbox;
    }

    // Press and release each get their own frame, so the list box sees them as separate events.
    void ClickAt(int x, int y)
    {
        MoveMouse(x, y);
        Press(1);
        Frame();
        Release(1);
        Frame();
    }

    // Members are built in declaration order, so the font exists before anything that refers to
    // it.
    CRecordingFont font{FontFile()};
    CJournalListener listener{journal};
};

// A screen listening to its list boxes may be deleted before them.
TEST_F(ListboxTest, AListenerDeletedBeforeTheListBoxIsToldNothing)
{
    std::vector<std::string> goneJournal;
    auto gone = std::make_unique<CJournalListener>(goneJournal);
    Make({"alpha"}, gone.get());
    // The listener is deleted while the list box still names it, before any click.
    gone.reset();
    // y 60 lies inside the rectangle (50 to 150), so the click hits the list box.
    ClickAt(100, 60);
    EXPECT_THAT(goneJournal, IsEmpty());
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ListboxTest, LineHeightComesFromTheMainFont)
{
    // Without a resource script the line height falls back to 35.
    EXPECT_FLOAT_EQ(CListboxEntity("no script", nullptr).GetLineHeight(), 35.0f);
    UseFonts({"Other"});
    EXPECT_FLOAT_EQ(CListboxEntity("no main font", nullptr).GetLineHeight(), 35.0f);
    UseFonts({"Main", "Other"});
    EXPECT_FLOAT_EQ(CListboxEntity("main font", nullptr).GetLineHeight(), 27.0f);
}

TEST_F(ListboxTest, SetFontTakesTheLineHeightOnlyFromAFontThatExists)
{
    UseFonts({"Other"});
    CListboxEntity listbox("list", nullptr);
    // The name is kept even though the cache cannot load it; only the line height keeps its
    // earlier value.
    listbox.SetFont("Missing");
    EXPECT_EQ(listbox.GetFontName(), "Missing");
    EXPECT_FLOAT_EQ(listbox.GetLineHeight(), 35.0f);
    listbox.SetFont("Other");
    EXPECT_FLOAT_EQ(listbox.GetLineHeight(), 27.0f);
}

TEST_F(ListboxTest, ItemsAndSelection)
{
    CListboxEntity listbox("list", nullptr);
    listbox.AddItem("alpha", 7);
    listbox.AddItem("", 8);
    listbox.AddItem("beta", 9);
    // Count 3 after four adds: the empty name is dropped, but a duplicate name is kept, and a name
    // lookup finds its first index.
    listbox.AddItem("alpha", 10);
    ASSERT_EQ(listbox.GetItemCount(), 3);
    EXPECT_EQ(listbox.FindItemByName("alpha"), 0);
    EXPECT_EQ(listbox.FindItemByName(""), -1);
    EXPECT_EQ(listbox.FindItemByName("gamma"), -1);
    EXPECT_EQ(listbox.FindItemById(10), 2);
    EXPECT_EQ(listbox.FindItemById(8), -1);
    EXPECT_EQ(listbox.GetItem(3), nullptr);
    EXPECT_EQ(listbox.GetItem(-1), nullptr);
    EXPECT_EQ(listbox.GetSelectedItem(), nullptr);

    struct SCase
    {
        int index, selected;
    };
    // Out-of-range indices leave the selection as it was.
    for (const SCase& c : {SCase{1, 1}, SCase{-1, 1}, SCase{3, 1}, SCase{2, 2}, SCase{0, 0}})
    {
        listbox.SetSelectedPos(c.index);
        EXPECT_EQ(listbox.GetSelectedPos(), c.selected) << c.index;
    }
    EXPECT_EQ(listbox.GetSelectedItem()->name, "alpha");
    EXPECT_EQ(listbox.GetSelectedItem()->id, 7);

    // An index past the end removes nothing.
    listbox.RemoveItem(5);
    listbox.RemoveItem(2);  // another index: the selection stays
    EXPECT_EQ(listbox.GetSelectedPos(), 0);
    // Removing the selected item clears the selection instead of moving it to a neighbour.
    listbox.RemoveItem(0);  // the selected one
    EXPECT_EQ(listbox.GetSelectedPos(), -1);
    ASSERT_EQ(listbox.GetItemCount(), 1);
    EXPECT_EQ(listbox.GetItem(0)->name, "beta");

    listbox.SetSelectedPos(0);
    listbox.AddItem("delta", 11);
    EXPECT_EQ(listbox.GetSelectedPos(), 0);
    listbox.RemoveAllItems();
    EXPECT_EQ(listbox.GetSelectedPos(), -1);
    EXPECT_EQ(listbox.GetItemCount(), 0);
}

TEST_F(ListboxTest, SetRectSizeCentresTheRectangleOnTheScreenPosition)
{
    // Centred on (100, 100): x from 100 - 200/2 to 100 + 200/2, y from 100 - 100/2 to 100 + 100/2.
    CListboxEntity* listbox = Make({});
    EXPECT_FLOAT_EQ(listbox->GetRect().x1, 0.0f);
    EXPECT_FLOAT_EQ(listbox->GetRect().y1, 50.0f);
    EXPECT_FLOAT_EQ(listbox->GetRect().x2, 200.0f);
    EXPECT_FLOAT_EQ(listbox->GetRect().y2, 150.0f);
}

TEST_F(ListboxTest, ClickSelectsTheRowUnderTheMouseAndAlwaysTellsTheListener)
{
    struct SCase
    {
        const char* name;
        int items;
        float scale;
        int mouseY;  // the rectangle's top is at 50, rows 35 high at scale 1
        int selected;
    };
    // At scale 1, row = (mouseY - 50) / 35: 50 gives 0, and 130 gives 80 / 35 = 2.3, so row 2,
    // although only two rows are drawn. Row 2 of a two-item list has no item, so nothing is
    // selected.
    const SCase cases[] = {
        {"first row", 3, 1.0f, 50, 0},
        {"third row, below the drawn ones", 3, 1.0f, 130, 2},
        {"row without an item", 2, 1.0f, 130, -1},
        {"scaled rows", 3, 2.0f, 125, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        CListboxEntity* listbox = Make({"a", "b", "c"});
        if (c.items < 3)
            listbox->RemoveItem(2);
        listbox->SetScale(c.scale);
        listbox->SetRectSize(200.0f, 100.0f);
        ClickAt(100, c.mouseY);
        EXPECT_EQ(listbox->GetSelectedPos(), c.selected);
        EXPECT_THAT(journal, ElementsAre("list:11111"));
        // Destroying it and updating before the next case means each case clicks only one list
        // box.
        listbox->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(ListboxTest, RightClicksAndReleasesTellNobody)
{
    CListboxEntity* listbox = Make({"a", "b"});
    MoveMouse(100, 60);
    // Button 2 is the right one; only left presses select and notify.
    Press(2);
    Frame();
    Release(2);
    Frame();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(listbox->GetSelectedPos(), -1);
}

TEST_F(ListboxTest, ZeroLineHeightSelectsNothingButStillTellsTheListener)
{
    CListboxEntity* listbox = Make({"a", "b"});
    // With zero-height rows no row can be chosen, so the selection stays at -1.
    listbox->SetLineHeight(0.0f);
    ClickAt(100, 60);
    EXPECT_EQ(listbox->GetSelectedPos(), -1);
    EXPECT_THAT(journal, ElementsAre("list:11111"));
}

TEST_F(ListboxTest, ClickWithoutAListenerStillSelects)
{
    auto* listbox = new CListboxEntity("lonely", nullptr);
    listbox->SetXY(100.0f, 100.0f);
    listbox->SetRectSize(200.0f, 100.0f);
    listbox->AddItem("a", 1);
    listbox->AddItem("b", 2);
    manager.AddEntity(listbox);
    manager.Update(0.0f);
    // (90 - 50) / 35 = 1.1, so row 1, item "b".
    ClickAt(100, 90);
    EXPECT_EQ(listbox->GetSelectedPos(), 1);
}

TEST_F(ListboxTest, DrawsTheRowsThatFitWithTheSelectionBarUnderTheSelectedOne)
{
    UseFonts({"Main"});
    CListboxEntity* listbox = Make({"a", "b", "c"});
    listbox->SetLineHeight(35.0f);
    listbox->SetSelectedPos(1);
    listbox->SetOpacity(0.5f);
    const std::size_t before = orb.Device().Draws().size();
    ASSERT_TRUE(orb.Gfx_BeginScene());
    listbox->Render();
    orb.Gfx_EndScene();

    // 100 high with 35-pixel rows: two rows fit; text tops at 100 - 50 - 7 + 3 + 35 r.
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(std::make_tuple(font.calls[0].x, font.calls[0].y, font.calls[0].align, font.calls[0].text),
              std::make_tuple(100.0f, 46.0f, ORBTEXT_CENTER, std::string("a")));
    EXPECT_EQ(std::make_tuple(font.calls[1].x, font.calls[1].y, font.calls[1].text),
              std::make_tuple(100.0f, 81.0f, std::string("b")));
    // The font's opaque white with alpha halved by the 0.5 opacity: 0xFF becomes 0x7F.
    EXPECT_EQ(font.calls[0].color, 0x7FFFFFFFu);
    // The shared font's colour is put back after drawing.
    EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu);

    // The bar over the second row, its alpha halved.
    const auto& draws = orb.Device().Draws();
    // The recording font adds no draws, so the one new draw is the bar.
    ASSERT_EQ(draws.size(), before + 1);
    const auto& bar = draws.back();
    ASSERT_EQ(bar.count, 1);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int v = 0; v < 4; ++v)
    {
        left = std::min(left, bar.vertices[v].x);
        top = std::min(top, bar.vertices[v].y);
        right = std::max(right, bar.vertices[v].x);
        bottom = std::max(bottom, bar.vertices[v].y);
        // Bar colour 0x64646464 with its alpha halved by the opacity: 0x64 becomes 0x32.
        EXPECT_EQ(bar.vertices[v].color, 0x32646464u);
    }
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(right, 200.0f);
    // Row 1 of 35-pixel rows under the rectangle top at 50: from 50 + 35 = 85 to 85 + 35 = 120.
    EXPECT_FLOAT_EQ(top, 85.0f);
    EXPECT_FLOAT_EQ(bottom, 120.0f);
}

TEST_F(ListboxTest, DrawsNothingWithoutItemsAndNoTextWithoutTheFont)
{
    CListboxEntity* listbox = Make({});
    const std::size_t before = orb.Device().Draws().size();
    ASSERT_TRUE(orb.Gfx_BeginScene());
    listbox->Render();
    listbox->AddItem("a", 1);
    listbox->Render();  // no "Main" font: no text, and no selection to draw
    orb.Gfx_EndScene();
    // The empty render and the render without a font add no draw at all.
    EXPECT_EQ(orb.Device().Draws().size(), before);
    EXPECT_THAT(font.calls, IsEmpty());
}

TEST_F(ListboxTest, LuaClassesNameTheirBases)
{
    CListboxEntity* listbox = Make({"a"});
    SetEntity("lb", listbox);
    Run("lb:SetXY(10, 20)\n"
        "x = lb:GetX()\n"
        "registered = GUIEntity ~= nil and ListboxEntity ~= nil");
    EXPECT_EQ(Number("x"), 10.0);
    EXPECT_TRUE(Bool("registered"));
    EXPECT_FLOAT_EQ(listbox->GetRect().x1, -90.0f);  // the move re-centred the rectangle
}

} // namespace
