// "CreateAnimation", "DeleteAnimation", "GetAnimation" and "PrintEntityHierarchy".
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Animation/orbAnimation.h"
#include "engine/Resource/orbResourceManager.h"
#include "src/Base/GameBindings/ScriptAnimation.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace GameBindings {

namespace {

// Writes the hierarchy through the current entity manager's DumpHierarchy; when there is no
// current manager, the call does nothing, so scripts may call it at any time.
void PrintEntityHierarchy()
{
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->DumpHierarchy();
}

// The resource script's animation, which stays the script manager's; nil without one.
orbAnimation* GetAnimation(const std::string& name)
{
    // Each link may be missing: with no engine or no resource manager the result is a null
    // pointer, which luabind gives to Lua as nil, the same as for an unknown name.
    const ZemtaFramework::CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name) : nullptr;
}

} // namespace

// Registers the four functions as plain globals in the given state; CreateAnimation and
// DeleteAnimation are the ScriptAnimation functions, not wrappers.
void BindAnimations(lua_State* L)
{
    using luabind::def;
    luabind::module(L)[
        def("CreateAnimation", &CreateScriptAnimation),
        def("DeleteAnimation", &DeleteScriptAnimation),
        def("GetAnimation", &GetAnimation),
        def("PrintEntityHierarchy", &PrintEntityHierarchy)
    ];
}

} // namespace GameBindings

// The static's initialiser calls AddScriptDocs at program start, filing these descriptions under
// the given heading.
static bool Described = AddScriptDocs("Pictures and animations", {
    {"CreateAnimation", "An animation of frames side by side in the picture file: the x, y, width and height of the first frame in pixels of the picture, the number of frames and their speed in frames a second. A file that cannot be loaded leaves it without a picture, and the log names the file; nil, with a warning in the log, for a number of frames no animation can lay out."},
    {"DeleteAnimation", "Deletes an animation the script made and still owns; one an object took over is left to it."},
    {"GetAnimation", "The Animation block of this name in the resource script (it stays the resource script's), or nil when there is none or it cannot be made (a block without a texture)."},
    {"PrintEntityHierarchy", "Writes every entity with its children to the log."},
});
