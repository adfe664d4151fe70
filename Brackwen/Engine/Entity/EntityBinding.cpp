// The Lua classes "CEntity" and "CAutoRegisterEntity" and the factory "CreateAutoRegisterEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "engine/Particles/orbVector.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;

// Takes the base class, so every entity a script holds has GetPos. It builds a fresh vector from
// the local x and y, relative to the parent, so the script gets a value rather than a view into
// the entity.
orbVector GetPos(const CEntity& self)
{
    return orbVector(self.GetX(), self.GetY());
}

// Taking the derived class makes the binding library refuse plain entities, which scripts see
// as a failed overload match.
orbVector GetPosition(const CAutoRegisterEntity& self)
{
    // Gives the same numbers as GetPos; only the type of self differs, and that type alone decides
    // which entities accept the call.
    return orbVector(self.GetX(), self.GetY());
}

// Lua holds entities by plain reference: the manager owns them, and returned pointers carry no
// ownership. Show, Hide, Go and Stop are virtual members, so a descendant's override runs.
bool BindEntity()
{
    // Neither class gets a constructor, so calling CEntity() or CAutoRegisterEntity() from Lua is
    // an error. The only way to create one is the factory, whose returned pointer is not adopted,
    // so the manager keeps ownership. GetPos and GetPosition are free functions whose first
    // parameter luabind treats as self. Registering CAutoRegisterEntity with CEntity as its base
    // gives it every method above. Any new entity method must be added to this chain and described
    // in the docs table below.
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
    // Always true. Binding failures are not reported through this value.
    return true;
}

// Runs during static initialisation and only queues BindEntity under EBindingOrder::Entity. The
// classes reach the script state when that queue is run, not when this file's statics are set.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Entity, &BindEntity);

} // namespace

} // namespace Brackwen

// Script-facing descriptions under the "Entities" heading, keyed by the Lua names bound above,
// with "Class:Method" for members. BindEntity does not read these entries, so renaming or adding a
// binding needs the matching entry changed here by hand. The texts state units for script authors:
// pixels of a 1024 x 768 screen with y downwards, angles in radians, and opacity from 0 to 1.
static bool Described = AddScriptDocs("Entities", {
    {"CreateAutoRegisterEntity", "A new empty entity owned by the entity manager, for grouping others."},
    {"CAutoRegisterEntity", "An entity that the entity manager owns from its construction."},
    {"CEntity", "Anything on screen: a place, depth, angle, scale and opacity, relative to its parent. Places are pixels of the 1024 x 768 game screen, x to the right and y downwards; angles are radians."},
    {"CEntity:AttachTo", "Makes it a child of the entity: it then moves, turns, scales and fades with it."},
    {"CEntity:Destroy", "Destroys it (and its children) at the next sweep."},
    {"CEntity:DestroyChildren", "Destroys its children."},
    {"CEntity:DestroyEffectors", "Destroys the effectors attached to it."},
    {"CEntity:Detach", "Takes it from its parent."},
    {"CEntity:GetAngle", "Its angle in radians (clockwise on the screen), relative to its parent."},
    {"CEntity:GetLayer", "Its layer: layers are drawn in order before depth."},
    {"CEntity:GetName", "Its name."},
    {"CEntity:GetOpacity", "Its own opacity, 0 to 1."},
    {"CEntity:GetParent", "Its parent (as the class it is), or nil."},
    {"CEntity:GetPos", "Its place relative to its parent as a Vector, in pixels."},
    {"CEntity:GetPosition", "Its place relative to its parent as a Vector, in pixels."},
    {"CEntity:GetScale", "Its scale (the horizontal one)."},
    {"CEntity:GetScaleX", "Its horizontal scale."},
    {"CEntity:GetScaleY", "Its vertical scale."},
    {"CEntity:GetScrAngle", "Its angle on screen in radians, its parents' included."},
    {"CEntity:GetScrOpacity", "Its opacity on screen, its parents' included."},
    {"CEntity:GetScrScaleX", "Its horizontal scale on screen."},
    {"CEntity:GetScrScaleY", "Its vertical scale on screen."},
    {"CEntity:GetScrX", "Its x on screen, in pixels."},
    {"CEntity:GetScrY", "Its y on screen, in pixels (downwards)."},
    {"CEntity:GetScrZ", "Its depth on screen, its parents' included: a greater one is drawn in front."},
    {"CEntity:GetX", "Its x in pixels, relative to its parent."},
    {"CEntity:GetY", "Its y in pixels (downwards), relative to its parent."},
    {"CEntity:GetZ", "Its depth relative to its parent: a greater z is drawn in front."},
    {"CEntity:Go", "Lets it update again."},
    {"CEntity:HasChilds", "Whether it has children."},
    {"CEntity:Hide", "Hides it."},
    {"CEntity:IsActive", "Whether it updates."},
    {"CEntity:IsHidden", "Whether it is hidden."},
    {"CEntity:IsPaused", "Whether it is paused."},
    {"CEntity:IsVisible", "Whether it is shown."},
    {"CEntity:SetActive", "Lets it update (true) or stops it."},
    {"CEntity:SetAngle", "Sets its angle in radians (clockwise on the screen), relative to its parent."},
    {"CEntity:SetLayer", "Sets its layer."},
    {"CEntity:SetName", "Names it."},
    {"CEntity:SetOpacity", "Sets its opacity, 0 to 1."},
    {"CEntity:SetScale", "Scales it in both directions."},
    {"CEntity:SetScaleX", "Sets its horizontal scale."},
    {"CEntity:SetScaleY", "Sets its vertical scale."},
    {"CEntity:SetScrAngle", "Turns it so that its angle on screen is this one, in radians."},
    {"CEntity:SetScrScaleX", "Scales it so that its horizontal scale on screen is this one."},
    {"CEntity:SetScrScaleY", "Scales it so that its vertical scale on screen is this one."},
    {"CEntity:SetScrX", "Moves it so that its x on screen is this one, in pixels."},
    {"CEntity:SetScrXY", "Moves it to this place on screen, in pixels."},
    {"CEntity:SetScrY", "Moves it so that its y on screen is this one, in pixels."},
    {"CEntity:SetScrZ", "Sets its depth so that its depth on screen is this one."},
    {"CEntity:SetVisible", "Shows or hides it."},
    {"CEntity:SetX", "Sets its x in pixels, relative to its parent."},
    {"CEntity:SetXY", "Moves it to x, y in pixels, relative to its parent."},
    {"CEntity:SetY", "Sets its y in pixels, relative to its parent."},
    {"CEntity:SetZ", "Sets its depth relative to its parent: a greater z is drawn in front."},
    {"CEntity:Show", "Shows it."},
    {"CEntity:Stop", "Stops its updates."},
});
