// The Lua classes "CEntity" and "CAutoRegisterEntity" and the factory "CreateAutoRegisterEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "engine/Particles/orbVector.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;

orbVector GetPos(const CEntity& self)
{
    return orbVector(self.GetX(), self.GetY());
}

// Taking the derived class makes the binding library refuse plain entities, which scripts see
// as a failed overload match.
orbVector GetPosition(const CAutoRegisterEntity& self)
{
    return orbVector(self.GetX(), self.GetY());
}

// Lua holds entities by plain reference: the manager owns them, and returned pointers carry no
// ownership. Show, Hide, Go and Stop are virtual members, so a descendant's override runs.
bool BindEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CEntity>("CEntity")
            .def("SetX", &CEntity::SetX)
            .def("SetY", &CEntity::SetY)
            .def("SetXY", &CEntity::SetXY)
            .def("SetScrXY", &CEntity::SetScrXY)
            .def("SetScrX", &CEntity::SetScrX)
            .def("SetScrY", &CEntity::SetScrY)
            .def("SetScale", &CEntity::SetScale)
            .def("GetScale", &CEntity::GetScale)
            .def("GetScaleX", &CEntity::GetScaleX)
            .def("GetScaleY", &CEntity::GetScaleY)
            .def("SetScaleX", &CEntity::SetScaleX)
            .def("SetScaleY", &CEntity::SetScaleY)
            .def("GetScrScaleX", &CEntity::GetScrScaleX)
            .def("GetScrScaleY", &CEntity::GetScrScaleY)
            .def("SetScrScaleX", &CEntity::SetScrScaleX)
            .def("SetScrScaleY", &CEntity::SetScrScaleY)
            .def("GetX", &CEntity::GetX)
            .def("GetY", &CEntity::GetY)
            .def("GetScrX", &CEntity::GetScrX)
            .def("GetScrY", &CEntity::GetScrY)
            .def("GetPosition", &GetPosition)
            .def("GetPos", &GetPos)
            .def("SetAngle", &CEntity::SetAngle)
            .def("SetScrAngle", &CEntity::SetScrAngle)
            .def("GetAngle", &CEntity::GetAngle)
            .def("GetScrAngle", &CEntity::GetScrAngle)
            .def("IsVisible", &CEntity::IsVisible)
            .def("SetVisible", &CEntity::SetVisible)
            .def("SetActive", &CEntity::SetActive)
            .def("Show", &CEntity::Show)
            .def("Hide", &CEntity::Hide)
            .def("IsHidden", &CEntity::IsHidden)
            .def("SetOpacity", &CEntity::SetOpacity)
            .def("GetOpacity", &CEntity::GetOpacity)
            .def("GetScrOpacity", &CEntity::GetScrOpacity)
            .def("GetZ", &CEntity::GetZ)
            .def("GetScrZ", &CEntity::GetScrZ)
            .def("SetZ", &CEntity::SetZ)
            .def("SetScrZ", &CEntity::SetScrZ)
            .def("AttachTo", &CEntity::AttachTo)
            .def("Detach", &CEntity::Detach)
            .def("HasChilds", &CEntity::HasChilds)
            .def("Go", &CEntity::Go)
            .def("Stop", &CEntity::Stop)
            .def("IsPaused", &CEntity::IsPaused)
            .def("IsActive", &CEntity::IsActive)
            .def("SetLayer", &CEntity::SetLayer)
            .def("GetLayer", &CEntity::GetLayer)
            .def("SetName", &CEntity::SetName)
            .def("GetName", &CEntity::GetName)
            .def("Destroy", &CEntity::Destroy)
            .def("DestroyChildren", &CEntity::DestroyChildren)
            .def("DestroyEffectors", &CEntity::DestroyEffectors)
            .def("GetParent", &CEntity::GetParent),
        luabind::class_<CAutoRegisterEntity, CEntity>("CAutoRegisterEntity"),
        luabind::def("CreateAutoRegisterEntity", &CreateAutoRegisterEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Entity, &BindEntity);

} // namespace

} // namespace Brackwen
