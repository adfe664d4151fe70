// The Lua classes "spr", "Animation" and "CAnimation" and the animation factories.
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Animation/SpriteColor.h"
#include "Brackwen/Engine/Graphics/TextureLoad.h"
#include "platform/graphics/Texture.h"

#include <luabind/luabind.hpp>
#include <luabind/out_value_policy.hpp>

#include <cstdio>
#include <new>

namespace Brackwen {

namespace {

// The script's animations: it deletes them ("DeleteAnimation") or hands them to a game object.
CAnimation* OwnedByScript(CAnimation* animation)
{
    // A null result passes through unmarked, so a failed factory gives the script nil.
    if (animation)
        animation->SetOwnedByScript(true);
    return animation;
}

// A side no device can make is refused (nil) with a warning; larger ones than the permissible
// size are still made, with the factory's own warning.
CAnimation* CreateEmptyForScript(double width, double height)
{
    // Each side must be a whole number from 0 to kMaxTextureSide; CheckScriptInteger gives nothing
    // otherwise.
    const auto w = CheckScriptInteger(width, 0, platform::graphics::kMaxTextureSide, "CreateEmptyAnimation");
    const auto h = CheckScriptInteger(height, 0, platform::graphics::kMaxTextureSide, "CreateEmptyAnimation");
    // The script gets nil when either side failed, and the factory is then never called.
    if (!w || !h)
        return nullptr;
    // The checked values fit an int, since their range ends at kMaxTextureSide.
    return OwnedByScript(CreateEmptyAnimation(static_cast<int>(*w), static_cast<int>(*h)));
}

CAnimation* CreateByTextureNameForScript(const std::string& name)
{
    // The animation is marked as the script's even when the file cannot be read, since the factory
    // then still gives a 0 x 0 animation, as its description says.
    return OwnedByScript(CreateAnimationByTextureName(name));
}

CAnimation* CloneForScript(CAnimation* source)
{
    // The clone is marked as the script's, so the script may delete it with DeleteAnimation.
    return OwnedByScript(CloneAnimation(source));
}

// Takes a double so that a fractional or huge script number reaches the check instead of being
// converted first.
void SetFrameForScript(orbAnimation& self, double frame)
{
    // The floor is -kMaxAnimationFrames, so a negative frame reaches SetFrame; a fractional or
    // out-of-range one changes nothing.
    if (auto number = ScriptFrameNumber(frame, -kMaxAnimationFrames, "Animation:SetFrame"))
        self.SetFrame(*number);
}

// 0 counts as 1, as it always has.
void SetFramesForScript(orbAnimation& self, double count)
{
    // A count of 0 passes the check; a count below 0, a fractional one or one above
    // kMaxAnimationFrames changes nothing.
    if (auto number = ScriptFrameNumber(count, 0, "Animation:SetFrames"))
        self.SetFrames(*number);
}

// GetPictureSize(file): the picture's width and height; or nil and why it cannot be had. Lua's
// calls come once no C++ value is alive here: an error in one leaves the function by a long jump.
int GetPictureSizeForScript(lua_State* L)
{
    // A non-string argument raises the Lua error here, before any C++ object with a destructor
    // exists.
    const char* path = luaL_checkstring(L, 1);
    int width = 0, height = 0;
    // read stays false if std::bad_alloc is thrown, so the default reason is the one returned.
    bool read = false;
    // This is a plain array, not a std::string, so nothing needs destroying if lua_pushstring
    // raises an error.
    char reason[512] = "there is not enough memory to read the picture";
    try
    {
        // why lives only inside the try, so it is gone before the Lua calls below.
        std::string why;
        // ReadPictureSize fills width, height and why. why is copied out whether or not the read
        // succeeded, and it matters only when read is false.
        read = ReadPictureSize(path, width, height, why);
        // The copy is truncated to 511 characters plus the terminator.
        std::snprintf(reason, sizeof reason, "%s", why.c_str());
    }
    catch (const std::bad_alloc&)
    {
    }
    // Failure returns nil and the reason; success returns two integers; the count is 2 either way.
    if (!read)
    {
        lua_pushnil(L);
        // lua_pushstring copies reason, so the local array may go when the function returns.
        lua_pushstring(L, reason);
        return 2;
    }
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    return 2;
}

// No class has a Lua constructor. The factories' animations are the script's; any other
// animation a script reaches belongs to its object, and Lua only refers to it.
// "Animation" inherits "SetColor", "GetColor", "GetWidth" and "GetHeight" from "spr".
bool BindAnimation()
{
    using luabind::class_;
    using luabind::def;
    using luabind::pure_out_value;

    // Each class_ names a Lua class. The second type in class_<orbAnimation, orbSprite> and
    // class_<CAnimation, orbAnimation> makes the Lua class inherit its base's methods. Free
    // functions such as SetSpriteColor take the object as their first parameter.
    // pure_out_value(_2) and pure_out_value(_3) turn the two reference parameters of GetMaskOffset
    // and GetMaskScale (self being _1) into returned values. The SetMask casts pick each overload.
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
            .def("SetFrame", &SetFrameForScript)
            .def("GetFrames", &orbAnimation::GetFrames)
            .def("SetFrames", &SetFramesForScript)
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

        def("CreateEmptyAnimation", &CreateEmptyForScript),
        def("CreateAnimationByTextureName", &CreateByTextureNameForScript),
        def("HasPicture", &PictureExists),
        def("SetSpriteColor", &SetSpriteColor),
        def("GetSpriteColorStr", &GetSpriteColorStr),
        def("CloneAnimation", &CloneForScript)
    ];
    // GetPictureSize is registered with the plain Lua API, because it pushes its own results:
    // either nil and a reason, or two integers.
    lua_register(GetScriptHost()->GetState(), "GetPictureSize", &GetPictureSizeForScript);
    return true;
}

// Evaluated during static initialization, which hands BindAnimation to AddDeferredCall with the
// Animation binding order; the bool only stores the result.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Animation, &BindAnimation);

} // namespace

} // namespace Brackwen

// The descriptions go to AddScriptDocs under the section title. Each key is a Lua function or a
// Class:method bound above; GetPictureSize, bound with lua_register, has an entry too.
static bool Described = AddScriptDocs("Pictures and animations", {
    {"CloneAnimation", "A copy of the animation that plays on its own; the script deletes it with `DeleteAnimation`."},
    {"CreateAnimationByTextureName", "An animation of the whole picture in the file, named from the game's folder (any letter case, \"\\\" or \"/\"). A file that is missing or cannot be read gives an animation of 0 x 0 pixels, which shows nothing and is never hit; the log names the file."},
    {"GetPictureSize", "GetPictureSize(file): the width and height of the picture `CreateAnimationByTextureName` makes of the file, read and decoded as it would be; or nil and why it cannot be had: it is not there, or what in the file cannot be read (a picture cut short or damaged, or past the size a picture may have)."},
    {"HasPicture", "Whether `CreateAnimationByTextureName` finds a picture for the file name (the file, or one of its name with another picture extension)."},
    {"CreateEmptyAnimation", "An animation of the given width and height in pixels, with no picture; nil, with a warning in the log, for a side below 0 or above 16384."},
    {"GetSpriteColorStr", "The sprite's colour as \"AARRGGBB\"."},
    {"SetSpriteColor", "Sets the sprite's colour from \"AARRGGBB\"."},
    {"Animation", "A picture or a strip of frames, drawn by entities and game objects."},
    {"Animation:ChangeTextureRect", "Moves the rectangle taken from the picture to this left and top corner."},
    {"Animation:GetBlendMode", "The blend mode it is drawn with (docs/scenes.md lists the numbers)."},
    {"Animation:GetColorStr", "Its colour as \"AARRGGBB\"."},
    {"Animation:GetFrame", "The frame shown now (from 0)."},
    {"Animation:GetFrames", "The number of its frames."},
    {"Animation:GetHotX", "The x of its hot spot, in pixels."},
    {"Animation:GetHotY", "The y of its hot spot, in pixels."},
    {"Animation:GetMode", "How it plays: 0 forwards once, plus 1 backwards, 2 back and forth, 4 over and over."},
    {"Animation:GetSpeed", "Its speed in frames a second."},
    {"Animation:GetTexture", "The handle of its picture."},
    {"Animation:IsPlaying", "Whether its frames are running."},
    {"Animation:Play", "Plays its frames from the first."},
    {"Animation:Resume", "Plays on from the frame where it stopped."},
    {"Animation:Rewind", "Goes back to the first frame; true also starts it."},
    {"Animation:SetBlendMode", "Sets the blend mode it is drawn with: 2 (the start) blends by alpha, 0 adds (a glow); plus 1 adds the colour instead of multiplying, 4 writes depth."},
    {"Animation:SetFrame", "Shows the frame of this number (from 0)."},
    {"Animation:SetFrames", "Sets the number of its frames."},
    {"Animation:SetHotSpot", "Sets its hot spot, in pixels from its top left corner."},
    {"Animation:SetMode", "Sets how it plays: 0 forwards once, plus 1 backwards, 2 back and forth, 4 over and over."},
    {"Animation:SetOrigWidth", "Sets the width of the whole frame strip in the picture."},
    {"Animation:SetSpeed", "Sets its speed in frames a second."},
    {"Animation:SetTexture", "Draws the picture of this handle."},
    {"Animation:SetTextureRect", "Takes the rectangle x, y, width, height of the picture."},
    {"Animation:SetVertexColor", "Sets the colour (\"AARRGGBB\") of one corner (0 to 3), or of all with -1."},
    {"Animation:Stop", "Stops its frames where they are."},
    {"CAnimation", "An animation that can be masked by a second picture."},
    {"CAnimation:DeleteMask", "Takes its mask away."},
    {"CAnimation:SetMask", "Masks it with the picture in the file; optionally with the mask's x, y offset and x, y scale."},
    {"spr", "The drawing of a picture: size, colour, flip, clamping and mask placement."},
    {"spr:GetClampMode", "Whether the picture's edges are clamped instead of repeated."},
    {"spr:GetColor", "The colour of one corner (0 to 3) as a number."},
    {"spr:GetHeight", "Its height in pixels."},
    {"spr:GetMaskOffset", "The mask's offset, x and y."},
    {"spr:GetMaskScale", "The mask's scale, x and y."},
    {"spr:GetWidth", "Its width in pixels."},
    {"spr:SetClampMode", "Clamps the picture's edges (true) or repeats them."},
    {"spr:SetColor", "Tints it with \"AARRGGBB\"."},
    {"spr:SetFlip", "Mirrors it horizontally, vertically, and whether the hot spot is mirrored too."},
    {"spr:SetMaskHotSpot", "Sets the hot spot of its mask, in pixels."},
    {"spr:SetMaskOffset", "Moves its mask by x, y pixels."},
    {"spr:SetMaskScale", "Scales its mask by x, y."},
});
