// One whole start-up of the game on the headless engine core, then what the started game does:
// its Lua globals, cursors, focus, messages and exit. The game manager, the console and the
// preloader are process-wide, so the game starts once for all tests here.
#include "src/Base/GameApp/tests/GameAppTestSupport.h"

#include "Brackwen/Core/ScriptHost.h"

#include <lua.hpp>
#include "src/Base/GameBindings/GameTimers.h"
#include "src/Base/GameManager/GameManager.h"
#include "engine/Animation/orbAnimation.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gmock/gmock.h>

namespace {

// Every step notes itself with what it can see of the Lua globals at that moment.
const char* const ConstantsScript = R"(
steps = {}
function note(step) steps[#steps + 1] = step .. ' GM=' .. tostring(GM ~= nil) .. ' App=' .. tostring(App ~= nil)
  .. ' MouseHolder=' .. tostring(MouseHolder ~= nil) end
note('constants')
IS_COLLECTORS_EDITION = false
)";

const char* const GameInitScript = R"(
note('game-init')
function RegisterConsoleCommands() note('console') end
function InitResources() note('init-resources') end
function StartApplication() note('start') end
messages = {}
function DisplayMessage(caption, text) messages[#messages + 1] = caption .. '|' .. text end
focus = {}
function AppFocusLost() focus[#focus + 1] = 'lost' end
function AppFocusGain() focus[#focus + 1] = 'gain' end
)";

// Two cursors of a held tool, in the installation's resource script: one whose picture is there,
// and one whose picture is missing.
std::string CursorResources(const std::string& install)
{
    return "Texture HandTexture { filename = \"" + install + "/data/Texture/hand.png\" resgroup = 1 }\n"
           "Animation CursorHand { texture = HandTexture rect = 0, 0, 16, 16 frames = 1 fps = 1 resgroup = 1 }\n"
           "Texture KeyTexture { filename = \"" + install + "/data/Texture/cursor_key.png\" resgroup = 1 }\n"
           "Animation CursorKey { texture = KeyTexture rect = 0, 0, 64, 64 frames = 1 fps = 1 resgroup = 1 }\n";
}

// The engine core finds a relative resource script beside the test program, not in the
// installation the test writes: this one reads the installation's.
class CGameAppWithResources : public CTestGameApp
{
public:
    CGameAppWithResources(const std::string& save, const std::string& resourceScript) : CTestGameApp(save)
    {
        m_resourceScriptName = resourceScript;
    }
};

// The engine core outlives every test: the process-wide preloader keeps a reference to it.
CShellORB& ProcessORB()
{
    static CShellORB* orb = new CShellORB();
    return *orb;
}

std::string LuaText(const std::string& expression)
{
    lua_State* L = GetScriptHost()->GetState();
    GetScriptHost()->DoString("luaText = tostring(" + expression + ")");
    lua_getglobal(L, "luaText");
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

class GameAppStarted : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        install = GameAppScratch("gameapp_startup");
        EnterInstallation(install);
        WriteFile("data/Scripts/Constants.lua", ConstantsScript);
        WriteFile("data/Scripts/GameInit.lua", GameInitScript);
        WriteFile("save/app.ini", "[SYSTEM]\nWindowed=1\n");
        WriteFile("data/Resource/main.res", CursorResources(install));
        std::filesystem::create_directories("data/Texture");
        const fixtures::Bytes png = fixtures::MakePng(std::vector<std::uint32_t>(16 * 16, 0xFF336699), 16, 16);
        WriteFile("data/Texture/hand.png", std::string(png.begin(), png.end()));
        ProcessORB().initiateResult = true;
        app = new CGameAppWithResources(install + "/save/", install + "/data/Resource/main.res");
        started = app->Init();
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    static std::string install;
    static CTestGameApp* app;
    static bool started;
};

std::string GameAppStarted::install;
CTestGameApp* GameAppStarted::app = nullptr;
bool GameAppStarted::started = false;

TEST_F(GameAppStarted, StartsUpInOrderWithTheGlobalsEachStepNeeds)
{
    ASSERT_TRUE(started);
    EXPECT_TRUE(app->AreScriptsReady());
    EXPECT_EQ("constants GM=false App=false MouseHolder=false | "
              "game-init GM=true App=false MouseHolder=false | "
              "console GM=true App=true MouseHolder=false | "
              "init-resources GM=true App=true MouseHolder=true | "
              "start GM=true App=true MouseHolder=true",
              LuaText("table.concat(steps, ' | ')"));
    EXPECT_EQ("1024 768 false", LuaText("SCR_W .. ' ' .. SCR_H .. ' ' .. tostring(IS_COLLECTORS_EDITION)"));
    EXPECT_EQ("true true", LuaText("tostring(App == GetGameApp()) .. ' ' .. tostring(GM ~= nil)"));
    EXPECT_NE(nullptr, dynamic_cast<Brackwen::CFactoryBase*>(app->GetFactory().get()));
    EXPECT_TRUE(ProcessORB().System_GetStateBool(ORB_DONTSUSPEND));
    EXPECT_FALSE(ProcessORB().System_GetStateBool(ORB_TEXTURECLAMP));
    EXPECT_EQ(Brackwen::ECursorDisplayMode::Sprite, app->GetCursorMode());
    ASSERT_NE(nullptr, app->GetCursor());
    EXPECT_EQ("CursorDefault", app->GetCursor()->name);
    // The script API's delayed calls wait on the game manager's timers.
    EXPECT_EQ(&CGameManager::Instance()->GetTimer(), GameBindings::GetGameTimer());
}

// A first start has no player yet: it asks for full screen, whatever the settings say
// (Windowed=1 above).
TEST_F(GameAppStarted, AFirstStartAsksForFullScreenWhateverTheSettingsSay)
{
    ASSERT_TRUE(started);
    ASSERT_EQ(nullptr, CGameManager::Instance()->GetCurrPlayer());
    EXPECT_FALSE(ProcessORB().System_GetStateBool(ORB_WINDOWED));
    EXPECT_TRUE(app->IsFullScreen());
}

TEST_F(GameAppStarted, TheEngineObjectOfScriptsIsTheApplicationWithTheEngineMethods)
{
    ASSERT_TRUE(started);
    EXPECT_EQ("Cursor", LuaText("GetEngine():GetCursor()"));
    GetScriptHost()->DoString("App:SetCursor('EngineCursor')");
    EXPECT_EQ("EngineCursor", app->GetCursorSpriteName());
    app->SetCursorSpriteName("Cursor");
}

TEST_F(GameAppStarted, CustomCursorsAreBuiltOnceAndDelayedOnesWaitTheirTime)
{
    ASSERT_TRUE(started);
    GetScriptHost()->DoString("App:SetCustomCursor('CursorActive')");
    Brackwen::CCursor* active = app->GetCursor();
    ASSERT_NE(nullptr, active);
    EXPECT_EQ("CursorActive", active->name);
    app->SetCustomCursor("CursorActive");
    EXPECT_EQ(active, app->GetCursor());
    app->SetCustomCursor("CursorDefault");
    Brackwen::CCursor* byDefault = app->GetCursor();
    app->SetCustomCursor("CursorActive");
    EXPECT_EQ(active, app->GetCursor()) << "switching back reuses the cached cursor";
    app->SetCustomCursor("CursorDefault");
    EXPECT_EQ(byDefault, app->GetCursor());

    struct SDelayCase
    {
        float delay;
        std::vector<float> frames;
        int switchesAtFrame;  // 1-based
    };
    const SDelayCase cases[] = {
        {0.0f, {0.016f}, 1},
        {0.01f, {0.016f}, 1},
        {2.5f, {1.0f, 1.0f, 0.4f, 0.1f, 0.1f}, 4},
    };
    for (const SDelayCase& c : cases)
    {
        app->SetCustomCursor("CursorDefault");
        GetScriptHost()->DoString("App:SetCustomCursor('CursorGlass', " + std::to_string(c.delay) + ")");
        int switched = 0;
        for (std::size_t frame = 0; frame < c.frames.size() && !switched; ++frame)
        {
            app->Update(c.frames[frame]);
            if (app->GetCursor()->name == "CursorGlass")
                switched = static_cast<int>(frame) + 1;
        }
        EXPECT_EQ(c.switchesAtFrame, switched) << "delay " << c.delay;
    }

    // A second delayed call before the first fires replaces it.
    app->SetCustomCursor("CursorDefault");
    app->SetCustomCursor("CursorGlass", 1.0f);
    app->SetCustomCursor("CursorActive", 0.5f);
    app->Update(0.6f);
    EXPECT_EQ("CursorActive", app->GetCursor()->name);
    app->Update(1.0f);
    EXPECT_EQ("CursorActive", app->GetCursor()->name);
}

// A cursor whose picture could not be loaded draws nothing rather than a white square: its record
// has no animation, as one the resource script lacks.
TEST_F(GameAppStarted, ACursorWhosePictureIsMissingHasNoAnimationToDraw)
{
    ASSERT_TRUE(started);
    app->SetCustomCursor("CursorHand");
    ASSERT_NE(nullptr, app->GetCursor()->animation);
    EXPECT_NE(0u, app->GetCursor()->animation->GetTexture());
    app->SetCustomCursor("CursorKey");
    EXPECT_EQ("CursorKey", app->GetCursor()->name);
    EXPECT_EQ(nullptr, app->GetCursor()->animation);
    app->SetCustomCursor("CursorDefault");
}

TEST_F(GameAppStarted, LosingFocusKeepsTheEngineRunningForOneSecondOfUnpausedGameTime)
{
    ASSERT_TRUE(started);
    CShellORB& orb = ProcessORB();
    Brackwen::Timer& timer = CGameManager::Instance()->GetTimer();

    app->FocusLost();
    EXPECT_TRUE(orb.System_GetStateBool(ORB_DONTSUSPEND));
    timer.SetPaused(true);
    app->Update(2.0f);
    EXPECT_TRUE(orb.System_GetStateBool(ORB_DONTSUSPEND)) << "a paused game timer holds the action back";
    timer.SetPaused(false);
    app->Update(0.5f);
    EXPECT_TRUE(orb.System_GetStateBool(ORB_DONTSUSPEND));
    // The frame that ends the timer's delay, then the one that runs its action.
    app->Update(0.6f);
    app->Update(0.016f);
    EXPECT_FALSE(orb.System_GetStateBool(ORB_DONTSUSPEND));
    app->FocusGain();
    EXPECT_EQ("lost gain", LuaText("table.concat(focus, ' ')"));
}

TEST_F(GameAppStarted, MessagesGoToTheScriptsOnceTheyAreReady)
{
    ASSERT_TRUE(started);
    app->ShowMessage("WARNING", "Full screen is not supported");
    EXPECT_EQ("WARNING|Full screen is not supported", LuaText("table.concat(messages, ' ')"));
}

TEST_F(GameAppStarted, DebugInformationKeepsOnlyItsLatestPart)
{
    ASSERT_TRUE(started);
    GetScriptHost()->DoString("App:PushDebugInfoString('first line ')");
    EXPECT_THAT(app->GetDebugInfo(), testing::EndsWith("first line "));
    for (int line = 0; line < 2000; ++line)
        app->PushDebugInfoString(std::string(99, 'x') + "\n");
    app->PushDebugInfoString("last");
    EXPECT_EQ(64u * 1024u, app->GetDebugInfo().size());
    EXPECT_THAT(app->GetDebugInfo(), testing::EndsWith("x\nlast"));
}

TEST_F(GameAppStarted, ExitWritesTheWindowModeSavesThePlayersAndSetsTheQuitFlag)
{
    ASSERT_TRUE(started);
    CGameManager* manager = CGameManager::Instance();
    ASSERT_TRUE(manager->AddPlayer("Ada"));
    ProcessORB().System_SetStateBool(ORB_WINDOWED, false);
    std::remove((install + "/save/data/users.xml").c_str());

    EXPECT_EQ("false", LuaText("App:Exit()"));
    EXPECT_TRUE(app->GetQuitFlag());
    EXPECT_THAT(ReadFile(install + "/save/app.ini"), testing::HasSubstr("Windowed=0"));
    EXPECT_THAT(ReadFile(install + "/save/data/users.xml"), testing::HasSubstr("Ada"));
}

} // namespace
