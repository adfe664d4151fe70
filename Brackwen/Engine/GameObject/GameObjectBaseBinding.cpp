// The Lua class "CGameObjectBase" and the global coordinate and overlap functions of game objects.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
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
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameObjectBase, &BindGameObjectBase);

} // namespace

} // namespace Brackwen
