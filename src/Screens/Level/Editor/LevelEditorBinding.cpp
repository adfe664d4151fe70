// The Lua globals "OpenLevelEditor" and "CloseLevelEditor".
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/Screens/Level/Editor/LevelEditor.h"
#include "src/Screens/Level/PlayField/PlayField.h"

#include <luabind/luabind.hpp>

namespace {

// The editor opens on the level's play field as the scripts know it ("play_field"); the
// refusals are console lines.
bool OpenLevelEditorForScript()
{
    lua_State* L = GetScriptHost()->GetState();
    const luabind::object current = luabind::globals(L)["play_field"];
    return CLevelEditor::Open(luabind::object_cast_nothrow<CPlayField*>(current).get_value_or(nullptr)) != nullptr;
}

// Free functions only, so no place among the class bindings is needed.
bool BindLevelEditor()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::def("OpenLevelEditor", &OpenLevelEditorForScript),
        luabind::def("CloseLevelEditor", &CLevelEditor::CloseCurrent)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(&BindLevelEditor);

} // namespace

static bool Described = AddScriptDocs("Levels", {
    {"CloseLevelEditor", "Closes the level editor; false when it was not open."},
    {"OpenLevelEditor", "Opens the level editor on the current level; false when there is none."},
});
