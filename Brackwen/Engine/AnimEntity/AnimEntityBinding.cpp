// The Lua class "AnimEntity" and the factory "CreateAnimationEntity".
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"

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

void SetFrameForScript(CAnimExEntity& self, double frame)
{
    if (auto number = ScriptFrameNumber(frame, -kMaxAnimationFrames, "AnimEntity:SetFrame"))
        self.SetFrame(*number);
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
            .def("SetFrame", &SetFrameForScript)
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

static bool Described = AddScriptDocs("Pictures and animations", {
    {"CreateAnimationEntity", "A new animation entity, owned by the entity manager."},
    {"AnimEntity", "An entity that draws one animation (a picture or its frames) at its place."},
    {"AnimEntity:AnimEntity", "A new animation entity, owned by the script until it is handed to the manager."},
    {"AnimEntity:GetAnimation", "The animation it draws."},
    {"AnimEntity:Play", "Starts its animation from the current frame."},
    {"AnimEntity:SetAnimRef", "Draws the animation the resource script names by this reference."},
    {"AnimEntity:SetBlendMode", "Sets the blend mode its animation is drawn with."},
    {"AnimEntity:SetColor", "Tints its animation with a colour written as \"AARRGGBB\" in hexadecimal."},
    {"AnimEntity:SetFlip", "Mirrors its animation horizontally, vertically, and whether the hot spot is mirrored too."},
    {"AnimEntity:SetFrame", "Shows the frame of this number (from 0)."},
    {"AnimEntity:SetHotSpot", "Sets the point of the picture, in pixels, that stands at the entity's place."},
    {"AnimEntity:SetMode", "Sets how the animation plays (forward, backward, looped, ping-pong), as the animation's mode flags."},
    {"AnimEntity:SetPosXY", "Moves it to x, y in its parent's space."},
    {"AnimEntity:SetPosZ", "Sets its depth: a greater z is drawn in front."},
    {"AnimEntity:SetScaleXY", "Scales it horizontally and vertically."},
});
