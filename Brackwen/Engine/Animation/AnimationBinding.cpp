// The Lua classes "spr", "Animation" and "CAnimation" and the animation factories.
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Animation/SpriteColor.h"

#include <luabind/luabind.hpp>
#include <luabind/out_value_policy.hpp>

namespace Brackwen {

namespace {

// No class has a Lua constructor, and the factories hand their animations to
// Lua without ownership: only their owner or "DeleteAnimation" deletes them.
// "Animation" inherits "SetColor", "GetColor", "GetWidth" and "GetHeight" from "spr".
bool BindAnimation()
{
    using luabind::class_;
    using luabind::def;
    using luabind::pure_out_value;

    luabind::module(GetScriptHost()->GetState())[
        class_<orbSprite>("spr")
            .def("SetFlip", &orbSprite::SetFlip)
            .def("SetColor", &SetSpriteColor)
            .def("GetColor", &orbSprite::GetColor)
            .def("GetWidth", &orbSprite::GetWidth)
            .def("GetHeight", &orbSprite::GetHeight)
            .def("SetMaskHotSpot", &orbSprite::SetMaskHotSpot)
            .def("SetMaskOffset", &orbSprite::SetMaskOffset)
            // Two results: x, y.
            .def("GetMaskOffset", &orbSprite::GetMaskOffset, pure_out_value(_2) + pure_out_value(_3))
            .def("SetMaskScale", &orbSprite::SetMaskScale)
            .def("GetMaskScale", &orbSprite::GetMaskScale, pure_out_value(_2) + pure_out_value(_3))
            .def("SetClampMode", &orbSprite::SetClampMode)
            .def("GetClampMode", &orbSprite::GetClampMode),

        class_<orbAnimation, orbSprite>("Animation")
            .def("Play", &orbAnimation::Play)
            .def("Stop", &orbAnimation::Stop)
            .def("Resume", &orbAnimation::Resume)
            .def("IsPlaying", &orbAnimation::IsPlaying)
            .def("GetFrame", &orbAnimation::GetFrame)
            .def("SetFrame", &orbAnimation::SetFrame)
            .def("GetFrames", &orbAnimation::GetFrames)
            .def("SetFrames", &orbAnimation::SetFrames)
            .def("Rewind", &orbAnimation::Rewind)
            .def("SetOrigWidth", &orbAnimation::SetOrigWidth)
            .def("SetMode", &orbAnimation::SetMode)
            .def("GetMode", &orbAnimation::GetMode)
            .def("SetHotSpot", &orbSprite::SetHotSpot)
            .def("SetBlendMode", &orbSprite::SetBlendMode)
            .def("GetSpeed", &orbAnimation::GetSpeed)
            .def("SetSpeed", &orbAnimation::SetSpeed)
            .def("GetHotX", &orbSprite::GetHotX)
            .def("GetHotY", &orbSprite::GetHotY)
            .def("GetBlendMode", &orbSprite::GetBlendMode)
            .def("SetVertexColor", &SetVertexColorText)
            .def("GetColorStr", &GetSpriteColorStr)
            .def("ChangeTextureRect", &ChangeTextureRect)
            .def("SetTextureRect", &SetAnimationTextureRect)
            .def("SetTexture", &SetAnimationTexture)
            .def("GetTexture", &orbSprite::GetTexture),

        class_<CAnimation, orbAnimation>("CAnimation")
            .def("SetMask", static_cast<void (CAnimation::*)(const std::string&, float, float, float, float)>(
                                &CAnimation::SetMask))
            .def("SetMask", static_cast<void (CAnimation::*)(const std::string&)>(&CAnimation::SetMask))
            .def("DeleteMask", &CAnimation::DeleteMask),

        def("CreateEmptyAnimation", &CreateEmptyAnimation),
        def("CreateAnimationByTextureName", &CreateAnimationByTextureName),
        def("SetSpriteColor", &SetSpriteColor),
        def("GetSpriteColorStr", &GetSpriteColorStr),
        def("CloneAnimation", &CloneAnimation)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Animation, &BindAnimation);

} // namespace

} // namespace Brackwen
