// The Lua classes "spr", "Animation" and "CAnimation" and the factories, driven by scripts
// through the real script host.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Animation/tests/AnimationTestSupport.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <memory>

using Brackwen::CAnimation;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

class AnimationScripts : public AnimationFixture
{
protected:
    // Every test shares the script host's one Lua state, so globals set by one test stay visible
    // until they are overwritten.
    lua_State* L() { return GetScriptHost()->GetState(); }

    template <class T>
    void SetGlobal(const char* name, T value)
    {
        // Assigning through luabind converts the value to its bound class. A CAnimation* arrives
        // as "CAnimation", and an orbSprite* arrives as "spr".
        luabind::globals(L())[name] = value;
    }

    // The value of a Lua expression, as text.
    std::string Eval(const std::string& expression)
    {
        // The value is read back through the global "result", so each call overwrites the previous
        // one.
        GetScriptHost()->DoString("result = tostring(" + expression + ")");
        lua_getglobal(L(), "result");
        // lua_isstring is also true for numbers, so numeric results come back as their text.
        // Anything else, such as nil, gives "<error>".
        std::string text = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "<error>";
        lua_pop(L(), 1);
        return text;
    }
};

TEST_F(AnimationScripts, FactoriesHandOutAnimationsThatTheLuaStateNeverDeletes)
{
    const std::string png = WritePng("pic.png", 30, 20);
    const int before = LiveTextures();
    SetGlobal("png", png);
    GetScriptHost()->DoString("a = CreateAnimationByTextureName(png)\n"
                              "b = CreateEmptyAnimation(16, 8)\n"
                              "c = CloneAnimation(a)\n");
    // The 30 x 20 picture gives a hot spot at its centre, 30 * 0.5 = 15 and 20 * 0.5 = 10.
    EXPECT_EQ(Eval("a:GetWidth() .. 'x' .. a:GetHeight() .. ' ' .. a:GetHotX() .. ',' .. a:GetHotY()"),
              "30x20 15,10");
    EXPECT_EQ(Eval("b:GetWidth() .. 'x' .. b:GetHeight()"), "16x8");
    EXPECT_EQ(Eval("c:GetFrames()"), "1");

    // The raw pointers are taken before the globals are cleared, so the test can delete the
    // animations after Lua has collected its references.
    CAnimation* a = luabind::object_cast<CAnimation*>(luabind::globals(L())["a"]);
    CAnimation* b = luabind::object_cast<CAnimation*>(luabind::globals(L())["b"]);
    CAnimation* c = luabind::object_cast<CAnimation*>(luabind::globals(L())["c"]);
    GetScriptHost()->DoString("a, b, c = nil, nil, nil collectgarbage() collectgarbage()");
    // After two full collections both textures still live, which shows Lua deleted none of the
    // animations. The clone shares the picture's texture, so the count is only two.
    EXPECT_EQ(LiveTextures(), before + 2);  // the picture and the blank one
    EXPECT_EQ(a->GetWidth(), 30.0f);
    delete a;
    delete b;
    delete c;
    // Deleting all three animations returns every texture they held.
    EXPECT_EQ(LiveTextures(), before);
    EXPECT_THAT(log->Messages("Error"), IsEmpty());
}

// A side no texture can have is refused with a warning naming the call, before it reaches the
// texture's rounding to a power of two (which overflowed past 2^30).
TEST_F(AnimationScripts, EmptyAnimationsOfSidesNoTextureHasAreRefused)
{
    // The binding accepts sides from 0 to 16384, and fractions such as 7.9 are taken. NaN,
    // negatives, infinity, 1e300 and 16385 are refused.
    const struct
    {
        const char* size;
        bool made;
    } cases[] = {
        {"2^30 + 1, 1", false}, {"1, 2^30 + 1", false}, {"1e300, 1", false}, {"0/0, 4", false},
        {"-1, 4", false},       {"16385, 1", false},    {"math.huge, 1", false}, {"16384, 1", true},
        {"0, 0", true},         {"7.9, 3", true},
    };
    for (const auto& c : cases)
    {
        const std::size_t before = log->Messages("Warning").size();
        GetScriptHost()->DoString(std::string("e = CreateEmptyAnimation(") + c.size + ")");
        // A refused call leaves e nil, so the cast gives a null pointer and made != nullptr tells
        // which case happened.
        auto* made = luabind::object_cast<CAnimation*>(luabind::globals(L())["e"]);
        EXPECT_EQ(made != nullptr, c.made) << c.size;
        const auto warnings = log->Messages("Warning");
        if (!c.made)
        {
            ASSERT_EQ(warnings.size(), before + 1) << c.size;
            EXPECT_THAT(warnings.back(), ::testing::StartsWith("CreateEmptyAnimation: ")) << c.size;
        }
        // Deleting a null pointer does nothing, so every case can delete unconditionally.
        delete made;
        // Clearing e stops the next case from reading this case's animation if its own call is
        // refused.
        GetScriptHost()->DoString("e = nil");
    }
}

TEST_F(AnimationScripts, SpriteMethodsReadAndWriteTheQuad)
{
    std::unique_ptr<CAnimation> animation(Brackwen::CreateEmptyAnimation(32, 16));
    // The cast to orbSprite* makes the object arrive as the plain "spr" class, so this test
    // exercises the sprite methods.
    SetGlobal("a", static_cast<orbSprite*>(animation.get()));
    GetScriptHost()->DoString("a:SetColor('0x80FF0000')\n"
                              "a:SetMaskScale(2, 4)\n"
                              "a:SetMaskOffset(5, 6)\n"
                              "a:SetClampMode(false)\n"
                              "a:SetFlip(true, false, false)\n"
                              "ox, oy = a:GetMaskOffset()\n"
                              "sx, sy = a:GetMaskScale()\n");
    EXPECT_EQ(animation->GetColor(2), 0x80FF0000u);
    // 2164195328 is 0x80FF0000 written in decimal. SetColor wrote the same value to every corner,
    // so corners 2 and 3 match.
    EXPECT_EQ(Eval("a:GetColor(3)"), "2164195328");
    // Corner 4 is outside the four corners and reads 0.
    EXPECT_EQ(Eval("a:GetColor(4)"), "0");
    EXPECT_EQ(Eval("ox .. ',' .. oy .. ' ' .. sx .. ',' .. sy"), "5,6 2,4");
    EXPECT_EQ(Eval("a:GetClampMode()"), "false");
    EXPECT_EQ(Eval("GetSpriteColorStr(a)"), "0x80FF0000");
    // Text without the "0x" prefix is read as a decimal number, so '255' becomes 255.
    GetScriptHost()->DoString("SetSpriteColor(a, '255')");
    EXPECT_EQ(animation->GetColor(0), 255u);
    EXPECT_THAT(log->Messages("Error"), IsEmpty());
}

TEST_F(AnimationScripts, AnimationMethodsReachTheAnimation)
{
    std::unique_ptr<CAnimation> animation(Brackwen::CreateEmptyAnimation(128, 32));
    // A 32-wide rectangle on the 128-wide texture lets four frames sit side by side in one row.
    animation->SetTextureRect(0, 0, 32, 32);
    SetGlobal("a", animation.get());
    GetScriptHost()->DoString("a:SetFrames(4)\n"
                              "a:SetSpeed(20)\n"
                              "a:SetMode(4)\n"
                              "a:Play()\n"
                              "a:SetFrame(2)\n"
                              "a:SetHotSpot(3, 7)\n"
                              "a:SetBlendMode(3)\n");
    EXPECT_EQ(Eval("a:GetFrames() .. ' ' .. a:GetSpeed() .. ' ' .. a:GetMode() .. ' ' .. a:GetFrame()"), "4 20 4 2");
    EXPECT_EQ(Eval("a:IsPlaying()"), "true");
    EXPECT_EQ(Eval("a:GetHotX() .. ',' .. a:GetHotY() .. ' ' .. a:GetBlendMode()"), "3,7 3");
    GetScriptHost()->DoString("a:Stop() a:Rewind(true)");
    EXPECT_EQ(Eval("tostring(a:IsPlaying()) .. ' ' .. a:GetFrame()"), "false 3");
    // Resume turns playing back on without the test setting the frame again.
    GetScriptHost()->DoString("a:Resume()");
    EXPECT_TRUE(animation->IsPlaying());

    // Corner -1 is all four, as "SetColor" does.
    GetScriptHost()->DoString("a:SetVertexColor('0xFF00FF00', -1) a:SetVertexColor('0x11223344', 2)");
    EXPECT_EQ(Eval("a:GetColorStr()"), "0xFF00FF00");
    EXPECT_EQ(animation->GetColor(1), 0xFF00FF00u);
    EXPECT_EQ(animation->GetColor(2), 0x11223344u);
    // Corner 7 is out of range and changes nothing, so corner 3 keeps the value written through
    // -1.
    GetScriptHost()->DoString("a:SetVertexColor('0x11223344', 7)");
    EXPECT_EQ(animation->GetColor(3), 0xFF00FF00u);

    const HTEXTURE builtOn = animation->GetTexture();
    // This texture is made directly through the engine, not through the cache, so the test frees
    // it itself.
    const HTEXTURE other = Orb().Texture_Create(64, 64);
    SetGlobal("other", other);
    GetScriptHost()->DoString("a:SetTexture(other)");
    EXPECT_EQ(Eval("a:GetTexture() == other"), "true");
    // SetTexture only changes the texture that is drawn. The animation still holds the texture it
    // was built on and releases that one when it is destroyed.
    EXPECT_EQ(animation->GetBuiltOnTexture(), builtOn);
    animation.reset();
    Orb().Texture_Free(other);
    EXPECT_THAT(log->Messages("Error"), IsEmpty());
}

TEST_F(AnimationScripts, SetMaskChoosesItsFormByTheArguments)
{
    const std::string maskFile = WritePng("mask.png", 20, 10);
    std::unique_ptr<CAnimation> animation(Brackwen::CreateEmptyAnimation(16, 16));
    SetGlobal("a", animation.get());
    SetGlobal("mask", maskFile);

    // The five-argument form takes a rectangle of the file. The one-argument form then resolves to
    // the same cached texture.
    GetScriptHost()->DoString("a:SetMask(mask, 0, 0, 8, 8)");
    const HTEXTURE mask = animation->GetMaskTexture();
    ASSERT_NE(mask, 0u);
    GetScriptHost()->DoString("a:SetMask(mask)");
    EXPECT_EQ(animation->GetMaskTexture(), mask);
    Orb().ClearRecording();
    animation->Render(0, 0);
    // The 20 x 10 picture sits on a 32-wide surface, so a mask over the whole picture ends at u =
    // 20 / 32 = 0.625.
    EXPECT_FLOAT_EQ(Orb().quads.at(0).v[2].mu, 20.0f / 32);  // the whole 20 x 10 picture
    GetScriptHost()->DoString("a:DeleteMask()");
    EXPECT_EQ(animation->GetMaskTexture(), 0u);
    EXPECT_THAT(log->Messages("Error"), IsEmpty());
}

TEST_F(AnimationScripts, WrongArgumentsAndMissingMethodsAreScriptErrors)
{
    std::unique_ptr<CAnimation> animation(Brackwen::CreateEmptyAnimation(16, 16));
    SetGlobal("a", animation.get());
    SetGlobal("s", static_cast<orbSprite*>(animation.get()));
    // Two numbers match no SetMask form, which is one of the four script errors counted below.
    GetScriptHost()->DoString("a:SetMask(1, 2)");
    GetScriptHost()->DoString("s:SetMask('x')");      // "spr" has no masks of its own
    GetScriptHost()->DoString("x = spr()");            // no constructors
    GetScriptHost()->DoString("y = CAnimation()");
    EXPECT_THAT(log->Messages("Error"), SizeIs(4));
    EXPECT_EQ(animation->GetMaskTexture(), 0u);

    // A nil animation or sprite is no error: nothing is made or changed.
    EXPECT_EQ(Eval("CloneAnimation(nil)"), "nil");
    EXPECT_EQ(Eval("GetSpriteColorStr(nil)"), "");
    GetScriptHost()->DoString("SetSpriteColor(nil, '0')");
    // A nil animation or sprite adds no error, so the count stays at four.
    EXPECT_THAT(log->Messages("Error"), SizeIs(4));
}

} // namespace
