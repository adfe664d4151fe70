// The Lua class "AnimEntity" and the factory "CreateAnimationEntity".
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;

// The getter belongs to CAnimEntity, which Lua does not know as a class: taken
// as a member it would match no script object.
orbAnimation* GetAnimation(const CAnimExEntity& self)
{
    return self.GetAnimation();
}

// The constructor's entity belongs to its Lua value and never reaches the
// entity manager; the factory's belongs to the manager, and Lua only borrows
// it. "SetXY" and "SetZ" come from "CEntity"; "SetPosXY" and "SetPosZ" are
// the same operations under the names older scripts use.
bool BindAnimEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CAnimExEntity, CEntity, CScriptRef<CAnimExEntity>>("AnimEntity")
            .def(luabind::constructor<>())
            .def("SetAnimRef", &CAnimExEntity::SetAnimRef)
            .def("SetHotSpot", &CAnimExEntity::SetHotSpot)
            .def("Play", &CAnimExEntity::Play)
            .def("SetFrame", &CAnimExEntity::SetFrame)
            .def("SetFlip", &CAnimExEntity::SetFlip)
            .def("SetPosXY", &CEntity::SetXY)
            .def("SetScaleXY", &CAnimExEntity::SetScaleXY)
            .def("SetPosZ", &CEntity::SetZ)
            .def("SetColor", &CAnimExEntity::SetColor)
            .def("SetBlendMode", &CAnimExEntity::SetBlendMode)
            .def("SetMode", &CAnimExEntity::SetMode)
            .def("GetAnimation", &GetAnimation),
        luabind::def("CreateAnimationEntity", &CreateAnimationEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::AnimEntity, &BindAnimEntity);

} // namespace

} // namespace Brackwen
