// "CreateAnimation", "DeleteAnimation" and "PrintEntityHierarchy".
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "src/Base/GameBindings/ScriptAnimation.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace GameBindings {

namespace {

void PrintEntityHierarchy()
{
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->DumpHierarchy();
}

} // namespace

void BindAnimations(lua_State* L)
{
    using luabind::def;
    luabind::module(L)[
        def("CreateAnimation", &CreateScriptAnimation),
        def("DeleteAnimation", &DeleteScriptAnimation),
        def("PrintEntityHierarchy", &PrintEntityHierarchy)
    ];
}

} // namespace GameBindings
