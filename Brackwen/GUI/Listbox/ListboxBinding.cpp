// The Lua classes "GUIEntity", "ListboxEntity" and "ListboxEntityEx", and "CreateListBoxEntityEx".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Listbox/ListboxEntityEx.h"
#include "Brackwen/GUI/Listbox/ListboxListener.h"
#include "engine/Sprite/orbSprite.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;
using ZemtaFramework::CGUIEntity;
using ZemtaFramework::CListboxEntity;

// "GUIEntity" and "ListboxEntity" have nothing of their own: they exist so that
// "ListboxEntityEx" can name its bases. Lua only borrows list boxes; the entity manager owns them.
bool BindListbox()
{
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
            .def("SetSelectedPos", &CListboxEntity::SetSelectedPos)
            .def("GetSelectedName", &CListboxEntityEx::GetSelectedName)
            .def("SetLineHeight", &CListboxEntity::SetLineHeight)
            .def("GetLineHeight", &CListboxEntity::GetLineHeight)
            .def("SetDisplaySelectionUnderText", &CListboxEntityEx::SetDisplaySelectionUnderText)
            .def("SetColor", &CListboxEntityEx::SetColor)
            .def("SetTextOffsetY", &CListboxEntityEx::SetTextOffsetY),
        luabind::def("CreateListBoxEntityEx", &CreateListBoxEntityEx)
    ];
    return true;
}

} // namespace

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ListboxEntity, &BindListbox);

} // namespace Brackwen
