// The Lua classes "GUIEntity", "ListboxEntity" and "ListboxEntityEx", and "CreateListBoxEntityEx".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Listbox/ListboxEntityEx.h"
#include "Brackwen/GUI/Listbox/ListboxListener.h"
#include "engine/Sprite/orbSprite.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <limits>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;
using ZemtaFramework::CGUIEntity;
using ZemtaFramework::CListboxEntity;

// -1 selects nothing new, as any position without an item.
void SetSelectedPosForScript(CListboxEntity& self, double index)
{
    // The accepted range runs from -1 to the last index, e.g. -1..2 for three items, so 3 is not
    // passed on; with no items the range is -1..0, and SetSelectedPos then ignores the 0 as having
    // no item.
    if (auto position = CheckScriptInteger(index, -1, std::max(0, self.GetItemCount() - 1),
                                           "ListboxEntityEx:SetSelectedPos"))
        self.SetSelectedPos(static_cast<int>(*position));
}

// Scrolling past either end stops there, so any number of rows an int holds is taken.
void ScrollByForScript(CListboxEntity& self, double rows)
{
    // The bounds are the whole int range, so the cast below cannot overflow; ScrollBy then stops
    // the list at either end, e.g. 1000 rows on a ten-item list ends at the last row's place.
    if (auto by = ClampScriptInteger(rows, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                     "ListboxEntityEx:ScrollBy"))
        self.ScrollBy(static_cast<int>(*by));
}

// "GUIEntity" and "ListboxEntity" have nothing of their own: they exist so that
// "ListboxEntityEx" can name its bases. Lua only borrows list boxes; the entity manager owns them.
bool BindListbox()
{
    // Each class names the one before it as its base, so a ListboxEntityEx in Lua also answers
    // whatever is bound for CEntity. SetFont is the CListboxEntityEx override, which sets both the
    // font and the selection font names and leaves the line height alone. Methods taken from
    // CListboxEntity, such as SetRectSize and AddItem, are reached through the ListboxEntityEx
    // name all the same.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGUIEntity, CEntity>("GUIEntity"),
        luabind::class_<CListboxEntity, CGUIEntity>("ListboxEntity"),
        luabind::class_<CListboxEntityEx, CListboxEntity>("ListboxEntityEx")
            .def("SetSelectSprite", &CListboxEntityEx::SetSelectSprite)
            .def("SetRectSize", &CListboxEntity::SetRectSize)
            .def("SetFont", &CListboxEntityEx::SetFont)
            .def("SetSelectFont", &CListboxEntityEx::SetSelectFont)
            .def("RemoveAllItems", &CListboxEntity::RemoveAllItems)
            .def("AddItem", &CListboxEntity::AddItem)
            .def("SetSelectedPos", &SetSelectedPosForScript)
            .def("GetSelectedName", &CListboxEntityEx::GetSelectedName)
            .def("SetLineHeight", &CListboxEntity::SetLineHeight)
            .def("GetLineHeight", &CListboxEntity::GetLineHeight)
            .def("SetDisplaySelectionUnderText", &CListboxEntityEx::SetDisplaySelectionUnderText)
            .def("SetColor", &CListboxEntityEx::SetColor)
            .def("SetTextOffsetY", &CListboxEntityEx::SetTextOffsetY)
            .def("ScrollBy", &ScrollByForScript)
            .def("GetFirstRow", &CListboxEntity::GetFirstRow)
            .def("GetShownRows", &CListboxEntity::GetShownRows)
            .def("GetItemCount", &CListboxEntity::GetItemCount),
        luabind::def("CreateListBoxEntityEx", &CreateListBoxEntityEx)
    ];
    return true;
}

} // namespace

// The static's initialiser only queues the binding; BindListbox runs when the queue is run, at the
// place EBindingOrder::ListboxEntity gives it among the other bindings.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ListboxEntity, &BindListbox);

} // namespace Brackwen

// Keys name methods as scripts call them, so methods that come from CListboxEntity are described
// under ListboxEntityEx. The two base classes get entries too, although nothing is bound on them,
// since scripts can meet those names as bases.
static bool Described = AddScriptDocs("Controls", {
    {"CreateListBoxEntityEx", "A list box named by the string, telling the listener of clicks."},
    {"GUIEntity", "The base of the list boxes."},
    {"ListboxEntity", "A list of lines, one of them selected."},
    {"ListboxEntityEx", "A list box with fonts, a selection picture and line spacing of its own."},
    {"ListboxEntityEx:AddItem", "Adds a line with its tag number."},
    {"ListboxEntityEx:GetFirstRow", "The number of the first line shown (from 0)."},
    {"ListboxEntityEx:GetItemCount", "The number of its lines."},
    {"ListboxEntityEx:GetShownRows", "How many lines fit in its rectangle."},
    {"ListboxEntityEx:ScrollBy", "Scrolls by this many lines (negative: up), within its lines."},
    {"ListboxEntityEx:GetLineHeight", "The height of a line in pixels."},
    {"ListboxEntityEx:GetSelectedName", "The text of the selected line."},
    {"ListboxEntityEx:RemoveAllItems", "Removes every line."},
    {"ListboxEntityEx:SetColor", "Sets the lines' colour, \"AARRGGBB\"."},
    {"ListboxEntityEx:SetDisplaySelectionUnderText", "Draws the selection picture under the text (true) or over it."},
    {"ListboxEntityEx:SetFont", "Sets the lines' font."},
    {"ListboxEntityEx:SetLineHeight", "Sets the height of a line in pixels."},
    {"ListboxEntityEx:SetRectSize", "Sets its width and height."},
    {"ListboxEntityEx:SetSelectFont", "Sets the font of the selected line."},
    {"ListboxEntityEx:SetSelectSprite", "Sets the picture drawn at the selected line."},
    {"ListboxEntityEx:SetSelectedPos", "Selects the line of this number (from 0)."},
    {"ListboxEntityEx:SetTextOffsetY", "Moves the text down by pixels within its line."},
});
