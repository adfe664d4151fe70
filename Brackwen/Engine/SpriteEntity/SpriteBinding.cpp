// The Lua class "Sprite" and the factory "CreateSpriteEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/SpriteEntity/SpriteExEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CEntity;

void (CSpriteExEntity::*const SetSpriteByName)(const std::string&) = &CSpriteExEntity::SetSprite;
void (CSpriteExEntity::*const SetTint)(std::uint32_t) = &CSpriteExEntity::SetColor;
void (CSpriteExEntity::*const SetColorText)(const std::string&) = &CSpriteExEntity::SetColor;

// What the constructor "Sprite" makes belongs to its Lua value and is never handed to the
// manager; what CreateSpriteEntity returns belongs to the manager. The two "SetColor" forms are
// told apart by the Lua type of the argument.
bool BindSprite()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CSpriteExEntity, CEntity, CScriptRef<CSpriteExEntity>>("Sprite")
            .def(luabind::constructor<>())
            .def("AttachTo", &CEntity::AttachTo)
            .def("SetSprite", SetSpriteByName)
            .def("SetHotSpot", &CSpriteExEntity::SetHotSpot)
            .def("GetTextureRect", &CSpriteExEntity::GetTextureRect)
            .def("SetTextureRect", &CSpriteExEntity::SetTextureRect)
            .def("SetColor", SetTint)
            .def("SetColor", SetColorText),
        luabind::def("CreateSpriteEntity", &CreateSpriteEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Sprite, &BindSprite);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Pictures and animations", {
    {"CreateSpriteEntity", "A new sprite entity, owned by the entity manager."},
    {"Sprite", "An entity that draws one picture or a rectangle of it."},
    {"Sprite:Sprite", "A new sprite, owned by the script until handed over."},
    {"Sprite:AttachTo", "Makes it a child of the entity."},
    {"Sprite:GetTextureRect", "The rectangle of the picture it draws."},
    {"Sprite:SetColor", "Tints it with \"AARRGGBB\" or a colour number."},
    {"Sprite:SetHotSpot", "Sets the point of the picture that stands at its place."},
    {"Sprite:SetSprite", "Draws the picture of the file."},
    {"Sprite:SetTextureRect", "Draws this rectangle of the picture."},
});
