// The Lua class "CGameObjectBase" and the global coordinate and overlap functions of game objects.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "Brackwen/Engine/GameObject/GameObjectSpace.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// No constructor: game objects come from the game's factories and belong to the manager. The
// particle-system entities that the methods return are lent, as is the animation. "Update" is
// virtual, so a derived game object's own frame step runs.
bool BindGameObjectBase()
{
    // Registers the class with both of its bases, so scripts can also call the methods of the base
    // classes on a game object, and adds the five coordinate and overlap functions as Lua globals.
    // A null particle-system pointer returned by GetParticleSystem arrives in Lua as nil, which
    // the script tests check.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGameObjectBase, luabind::bases<CAutoRegisterEntity, CRenderClipper>>("CGameObjectBase")
            .def("GetName", &CGameObjectBase::GetName)
            .def("GetAnimation", &CGameObjectBase::GetAnimation)
            .def("SetAnimation", &CGameObjectBase::SetAnimation)
            .def("AddParticleSystem", &CGameObjectBase::AddParticleSystem)
            .def("HasParticleSystem", &CGameObjectBase::HasParticleSystem)
            .def("GetParticleSystem", &CGameObjectBase::GetParticleSystem)
            .def("DeleteParticleSystem", &CGameObjectBase::DeleteParticleSystem)
            .def("ResetParticleSystem", &CGameObjectBase::ResetParticleSystem)
            .def("Update", &CGameObjectBase::Update),
        luabind::def("IsIntersect", &IsIntersect),
        luabind::def("ScreenToLocal", &ScreenToLocal),
        luabind::def("LocalToScreen", &LocalToScreen),
        luabind::def("ScreenToTexture", &ScreenToTexture),
        luabind::def("TextureToScreen", &TextureToScreen)
    ];
    // Returns true only so that the result can initialize the static flag below.
    return true;
}

// The binding is not run here: static initialization only queues it with AddDeferredCall under the
// GameObjectBase ordering key, and the flag exists just to force that call when the file is
// loaded.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameObjectBase, &BindGameObjectBase);

} // namespace

} // namespace Brackwen

// Documentation for each Lua name. Methods are keyed "Class:Method" and globals by their bare
// name, so each key has to match a name registered above. The IsIntersect text matches the code: a
// pixel counts only when its alpha is strictly above the number.
static bool Described = AddScriptDocs("Game objects", {
    {"IsIntersect", "Whether the two objects' pictures overlap; the number is the alpha above which a pixel counts."},
    {"LocalToScreen", "The screen point of a point of the object's own space."},
    {"ScreenToLocal", "The point of the object's own space at a screen point."},
    {"ScreenToTexture", "The pixel of the object's picture at a screen point."},
    {"TextureToScreen", "The screen point of a pixel of the object's picture."},
    {"CGameObjectBase", "An object of a scene: an animation with a name, particle systems, and a hit test on its pixels."},
    {"CGameObjectBase:AddParticleSystem", "Fires a particle system of the preset file (first) drawn with the sprite of this name in the resource script (second, as in a Sprite block, not a picture file) at the object's place, as its child, so it moves with it; true moves the emitter to a random pixel of the object's picture every frame. The new system."},
    {"CGameObjectBase:DeleteParticleSystem", "Removes its particle system of this number (from 0)."},
    {"CGameObjectBase:GetAnimation", "The animation it draws."},
    {"CGameObjectBase:GetName", "Its name."},
    {"CGameObjectBase:GetParticleSystem", "Its particle system of this number (from 0, in the order added), or nil with a warning in the log."},
    {"CGameObjectBase:HasParticleSystem", "Whether it has a particle system."},
    {"CGameObjectBase:ResetParticleSystem", "Removes every particle system."},
    {"CGameObjectBase:SetAnimation", "Draws this animation."},
    {"CGameObjectBase:Update", "Updates it by the time in seconds."},
});
