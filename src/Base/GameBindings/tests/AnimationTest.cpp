// "CreateAnimation" with its size warnings and "DeleteAnimation", on the stand-in engine.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Animation/tests/AnimationTestSupport.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests CreateAnimation and DeleteAnimation through Lua; each script sees the PNG's path in the
// global "picture".
class GameApiAnimations : public AnimationFixture
{
protected:
    void Run(const std::string& script)
    {
        luabind::globals(GetScriptHost()->GetState())["picture"] = picture;
        GetScriptHost()->DoString(script);
    }

    // Reads a script's global back in C++ as the animation object the script holds.
    Brackwen::CAnimation* Global(const char* name)
    {
        return luabind::object_cast<Brackwen::CAnimation*>(luabind::globals(GetScriptHost()->GetState())[name]);
    }

    // A 64 by 16 PNG written once for each test, before any script runs.
    std::string picture = WritePng("strip.png", 64, 16);
};

TEST_F(GameApiAnimations, FramesUpToThePermissibleSizeAreMadeQuietly)
{
    // Frames of 2048 by 2048 are the largest size that must produce no warning.
    Run("a = CreateAnimation(picture, 16, 0, 2048, 2048, 3, 12)");
    Brackwen::CAnimation* animation = Global("a");
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->GetBuiltOnTexture(), HTEXTURE());
    EXPECT_THAT(log->Messages("Warning"), IsEmpty());
    Run("DeleteAnimation(a)");
}

TEST_F(GameApiAnimations, LargerFramesWarnTwiceAndAreMadeAllTheSame)
{
    // Each case is over the limit in one way only: a width of 2049, a height of 2048.5 that is
    // over by a fraction, or both sides at 4096.
    for (const char* size : {"2049, 16", "16, 2048.5", "4096, 4096"})
    {
        // A fresh log capture for each size, so only that call's warnings are counted.
        log = std::make_unique<CGameLogCapture>("size.Log.html");
        Run(std::string("a = CreateAnimation(picture, 0, 0, ") + size + ", 1, 0)");
        EXPECT_THAT(log->Messages("Warning"),
                    ElementsAre(picture, "Animation created by more than the permissible size."))
            << size;
        EXPECT_NE(Global("a"), nullptr) << size;
        Run("DeleteAnimation(a)");
    }
}

TEST_F(GameApiAnimations, DeleteAnimationReleasesTheTextureAndIgnoresNil)
{
    // Counting live textures shows that DeleteAnimation gives the animation's texture back.
    const int before = LiveTextures();
    Run("a = CreateAnimation(picture, 0, 0, 16, 16, 4, 10)");
    EXPECT_EQ(LiveTextures(), before + 1);
    // ok is set only if the script reaches its end, so a DeleteAnimation(nil) that raised an error
    // would leave it unset.
    Run("DeleteAnimation(a); a = nil; DeleteAnimation(nil); ok = true");
    EXPECT_EQ(LiveTextures(), before);
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(GetScriptHost()->GetState())["ok"]));
}

} // namespace
