// The globals that read the engine: keys, mouse, random numbers, focus, the resource script's
// animations and the build modes, on the engine core with a scripted window.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/Animation/orbAnimation.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdlib>
#include <memory>

namespace {

// The engine object scripts reach through "GetEngine", with the resource script a test gives.
class CScriptEngine : public ZemtaFramework::CEngine
{
public:
    void UseResourceScript(const std::string& path) { m_resourceManager = std::make_unique<orbResourceManager>(path.c_str()); }
};

class GameApiEngine : public ScriptFixture
{
protected:
    GameApiEngine() { StartEngine(orb, false); }

    // One frame of the engine core with the script as its frame callback, after the window's
    // queued events.
    void RunInFrame(const std::string& script)
    {
        orb.RunFrame([&] { Run(script); });
    }

    CGameLogCapture log{"engine_globals.html"};
    // Made before the engine object, which takes it as its engine core.
    CHeadlessEngine orb;
    CScriptEngine engine;
};

TEST_F(GameApiEngine, KeysOfThisFrameAndHeldKeys)
{
    orb.Window().heldKeys = {16};  // Shift
    orb.Window().PushKey(true, 'A');
    RunInFrame("down = Input_KeyDown(65); other = Input_KeyDown(66); last = Input_GetKey();"
               "held = Input_GetKeyState(16); notHeld = Input_GetKeyState(65)");
    EXPECT_TRUE(Bool("down"));
    EXPECT_FALSE(Bool("other"));
    EXPECT_EQ(Number("last"), 65.0);
    EXPECT_TRUE(Bool("held"));
    EXPECT_FALSE(Bool("notHeld"));

    // The next frame: the key is no longer new.
    RunInFrame("again = Input_KeyDown(65); lastAgain = Input_GetKey()");
    EXPECT_FALSE(Bool("again"));
    EXPECT_EQ(Number("lastAgain"), 0.0);
}

TEST_F(GameApiEngine, KeyCodesOutsideTheKeyTableAreNeverDown)
{
    // "A" went down and is held: a number that wrapped around to its code would find it.
    orb.Window().heldKeys = {'A'};
    for (const char* key : {"-1", "256", "2^32 + 65", "-2^32 + 65", "2^64 + 65", "1e300", "-1e300", "0/0"})
    {
        orb.Window().PushKey(true, 'A');
        RunInFrame(std::string("a = Input_KeyDown(65); d = Input_KeyDown(") + key + "); s = Input_GetKeyState(" +
                   key + ")");
        ASSERT_TRUE(Bool("a"));
        EXPECT_FALSE(Bool("d")) << key;
        EXPECT_FALSE(Bool("s")) << key;
    }
}

TEST_F(GameApiEngine, MousePositionInScreenCoordinates)
{
    orb.Window().PushMouse(platform::WindowEventType::MouseMove, 300, 200);
    RunInFrame("p = GetMousePos(); x = p.x; y = p.y");
    EXPECT_EQ(Number("x"), 300.0);
    EXPECT_EQ(Number("y"), 200.0);
}

TEST_F(GameApiEngine, RandomNumbersStayInTheirRange)
{
    Run("ok = true; for i = 1, 200 do local r = GetRandomFloat(2, 5); ok = ok and r >= 2 and r <= 5 end;"
        "same = GetRandomFloat(3, 3)");
    EXPECT_TRUE(Bool("ok"));
    EXPECT_EQ(Number("same"), 3.0);
}

TEST_F(GameApiEngine, FocusPushesAndRemovesAScreen)
{
    Run("first = CreateScreen(); second = CreateScreen(); SetFocusTo(first); SetFocusTo(second);"
        "SetFocusTo(nil)");
    const auto& stack = manager.GetScreenStack();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.back(), Entity("second"));
    Run("ReleaseFocus(second); ReleaseFocus(nil)");
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.back(), Entity("first"));
    // A screen that is not on the stack changes nothing.
    Run("ReleaseFocus(second)");
    EXPECT_EQ(stack.size(), 1u);
}

TEST_F(GameApiEngine, AnimationsOfTheResourceScript)
{
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/res";
    const fixtures::Bytes png = fixtures::MakePng(std::vector<std::uint32_t>(64 * 16, 0xFF336699), 64, 16);
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "/walk.png", std::string(png.begin(), png.end())));
    ASSERT_TRUE(platform::WriteFileAtomically(
        folder + "/main.res", "Texture walkTex { filename = \"" + folder + "/walk.png\" }\n"
                              "Animation walk { texture = \"walkTex\" rect = 0, 0, 16, 16 frames = 4 fps = 12 }\n"));

    Run("before = GetAnimation('walk')");
    EXPECT_TRUE(IsNil("before"));  // no resource script yet

    engine.UseResourceScript(folder + "/main.res");
    Run("walk = GetAnimation('walk'); frames = walk:GetFrames(); missing = GetAnimation('run');"
        "same = GetAnimation('walk')");
    EXPECT_EQ(Number("frames"), 4.0);
    EXPECT_TRUE(IsNil("missing"));
    // The script manager's own animation, the same every time; Lua never owns it.
    auto* walk = luabind::object_cast<orbAnimation*>(luabind::globals(GetScriptHost()->GetState())["walk"]);
    EXPECT_EQ(walk, engine.GetResourceManager()->GetAnimation("walk"));
    Run("walk = nil; same = nil; collectgarbage()");
    EXPECT_EQ(engine.GetResourceManager()->GetAnimation("walk")->GetFrames(), 4);
}

TEST_F(GameApiEngine, BuildModes)
{
    Run("debug = IsDebugMode(); customer = IsBuildForCustomerMode()");
    EXPECT_FALSE(Bool("debug"));
    EXPECT_TRUE(Bool("customer"));
}

TEST_F(GameApiEngine, LogEntries)
{
    Run("Log('hello'); LogInt(-42); LogInt(7.9); LogFloat(0.5); LogFloat(0.1); LogFloat(100); LogFloat(1e10);"
        "LogFloat(-2.25)");
    EXPECT_THAT(log.Messages("Info"),
                ::testing::IsSupersetOf({"Lua: hello", "Lua: -42", "Lua: 7", "Lua: 0.5", "Lua: 0.100000001",
                                         "Lua: 100", "Lua: 1e+10", "Lua: -2.25"}));
    EXPECT_THAT(RunExpectingError("LogInt('x')"), ::testing::HasSubstr("No matching overload found, candidates:"));
}

} // namespace
