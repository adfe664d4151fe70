// CLevelScreen: a level loaded from its script, objects found by clicks at their pixels, their
// flights to the panel, the all-found events, covering, tasks, and the end of the level.
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "engine/StringTable/orbStringTable.h"
#include "platform/files/Files.h"
#include "src/Base/tests/DocBlocks.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/Task/Task.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST_F(LevelScreenTest, LoadsFromItsScriptWithPlayFieldInventoryAndPanel)
{
    Load();
    EXPECT_THAT(Calls(), ElementsAre("class Attic", "scene-start CPanel", "loaded"));
    CPlayField* field = level->GetPlayField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "levels/attic.lua");
    EXPECT_THAT(level->GetChildren(),
                ElementsAre(field, static_cast<ZemtaFramework::CEntity*>(level->GetInventory()),
                            static_cast<ZemtaFramework::CEntity*>(level->GetPanel())));
    EXPECT_EQ(level->GetPanel()->GetName(), "CPanel");
    EXPECT_EQ(level->GetInventory()->GetName(), "CInventory");
    EXPECT_EQ(Physics::GetCurrentWorld(), level->GetPhysicsWorld());
    EXPECT_EQ(Physics::GetWorldScale(), 1.0f);
    Run("fieldName = play_field:GetName() sameLevel = play_field:GetLevelScreen() == level");
    EXPECT_EQ(String("fieldName"), "levels/attic.lua");
    // The level keeps its own copy of the task: the name added afterwards is no task object.
    Run("late = level:IsTaskObject('late') cup = level:IsTaskObject('cup') tasks = level:GetNTasks()");
    EXPECT_FALSE(Bool("late"));
    EXPECT_TRUE(Bool("cup"));
    EXPECT_EQ(Number("tasks"), 1);
}

TEST_F(LevelScreenTest, FoundObjectsFlyToThePanelAndAllFoundComesOnceAfterTheLastFlight)
{
    Load();
    Calls();
    ClickAt(500, 100);  // the vase is no task object
    ClickAt(100, 105);
    EXPECT_THAT(Calls(), ElementsAre("miss vase", "fly cup parent=true", "found cup"));
    CGameObject* cup = level->GetPlayField()->GetObject("cup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->GetParent(), nullptr);  // it leaves the play field while it flies
    EXPECT_EQ(level->GetTask("cup")->GetNumberOfObjectsWithFindAnimationPlaying(), 1u);

    // The key is found while the cup still flies: the last item is reported at once, all-found
    // only when both flights have ended.
    Frames(5);
    ClickAt(300, 95);
    EXPECT_THAT(Calls(), ElementsAre("fly key parent=true", "last key", "found key"));
    Frames(20);
    EXPECT_THAT(Calls(), ElementsAre("reach cup", "default-reach cup"));
    EXPECT_EQ(cup->GetParent(), level->GetPlayField());
    Frames(15);
    EXPECT_THAT(Calls(), ElementsAre("reach key", "default-reach key", "all-found"));
    EXPECT_EQ(level->GetTask("key")->GetNumberOfObjectsWithFindAnimationPlaying(), 0u);
    EXPECT_EQ(level->GetObjectsInFlightCount(), 0);
    Frames(30);
    EXPECT_THAT(Calls(), IsEmpty());
}

// A second task list added after the first is completed is reported again after its last
// flight; finding an object that was already found completes nothing.
TEST_F(LevelScreenTest, AllFoundComesAgainForASecondTaskListButNeverTwiceForOneCompletion)
{
    Load();
    ClickAt(100, 105);
    ClickAt(300, 95);
    Frames(40);
    EXPECT_EQ(Calls().back(), "all-found");

    ClickAt(100, 105);  // the cup again
    Frames(40);
    EXPECT_THAT(Calls(), ElementsAre("fly cup parent=true", "last cup", "found cup", "reach cup", "default-reach cup"));

    Run("local t = CTask('TASK_MORE') t:AddObject('vase') level:AddTask(t)");
    ClickAt(500, 100);
    Frames(40);
    EXPECT_THAT(Calls(), ElementsAre("fly vase parent=true", "last vase", "found vase", "reach vase",
                                     "default-reach vase", "all-found"));
    ClickAt(500, 100);
    Frames(40);
    EXPECT_EQ(Calls().back(), "default-reach vase");
}

TEST_F(LevelScreenTest, AFlightOfZeroEndsAtTheNextStepAndAFailingFlyAnimStillEndsIt)
{
    const struct
    {
        const char* setup;
        std::vector<std::string> expected;
    } cases[] = {
        {"flyTime = 0", {"reach cup", "default-reach cup"}},
        {"failFly = true", {"reach cup", "default-reach cup"}},
    };
    for (const auto& c : cases)
    {
        Load();
        Run(c.setup);
        MouseAt(100, 100);
        Frame();
        Press(1);
        Frame();
        Calls();
        Release(1);
        Frame();
        EXPECT_THAT(Calls(), c.expected) << c.setup;
        level->DestroySelf();
        Frame();
        Run("flyTime = 0.5 failFly = nil");
    }
}

TEST_F(LevelScreenTest, ACoveredLevelEndsNoFlightUntilItIsActiveAgain)
{
    Load();
    ClickAt(100, 100);
    Calls();
    auto* menu = new Brackwen::CGameScreen("menu");
    CGameManager::Instance()->SetCurrentScreen(menu);
    Frames(40);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_TRUE(level->GetPlayField()->IsPaused());

    CGameManager::Instance()->SetCurrentScreen(level.Get());
    Frames(20);
    EXPECT_THAT(Calls(), IsEmpty());  // the remaining delay counts from the return
    Frames(10);
    EXPECT_THAT(Calls(), ElementsAre("reach cup", "default-reach cup"));
    menu->Destroy();
}

TEST_F(LevelScreenTest, TasksAreCopiesAndTheLastAddedWinsASharedName)
{
    Load();
    Run("local a = CTask('A') a:AddObject('shared') level:AddTask(a) "
        "local b = CTask('B') b:AddObject('shared') level:AddTask(b) "
        "owner = level:GetTask('shared'):GetTextSingular() "
        "hasB = level:HasTask('B') hasC = level:HasTask('C') "
        "keys = {} for t in level:GetTasks() do keys[#keys + 1] = t:GetTextSingular() end "
        "keys = table.concat(keys, ',') none = level:GetTask('nothing') == nil");
    EXPECT_EQ(String("owner"), "B");
    EXPECT_TRUE(Bool("hasB"));
    EXPECT_FALSE(Bool("hasC"));
    EXPECT_EQ(String("keys"), "TASK_ATTIC,A,B");
    EXPECT_TRUE(Bool("none"));

    // A found object of no task is logged and left where it is.
    Run("play_field:OnObjectFound(play_field:GetObject('vase'))");
    EXPECT_NE(level->GetPlayField()->GetObject("vase")->GetParent(), nullptr);
    EXPECT_EQ(level->GetObjectsInFlightCount(), 0);
}

TEST_F(LevelScreenTest, ButtonsPressOnTheDownAndTheCheatKeyReportsAllFound)
{
    Load();
    Calls();
    level->OnButtonDown("hint");
    level->OnButtonUp("hint");
    EXPECT_THAT(Calls(), ElementsAre("press hint"));

    KeyDown(0x79);
    Frame();
    KeyUp(0x79);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());  // cheats are off
    orb.System_SetStateString(ORB_INIFILE, "cheats.ini");
    orb.Ini_SetInt("System", "CheatsEnabled", 1);
    KeyDown(0x79);
    Frame();
    KeyUp(0x79);
    Frame();
    orb.System_SetStateString(ORB_INIFILE, nullptr);
    EXPECT_THAT(Calls(), ElementsAre("all-found"));
}

TEST_F(LevelScreenTest, DestroySelfEndsTheLevelAndItsObjectsInFlightInTheNextFrame)
{
    Load();
    ClickAt(100, 100);
    ZemtaFramework::CEntityRef<CGameObject> cup(level->GetPlayField()->GetObject("cup"));
    ZemtaFramework::CEntityRef<CPlayField> field(level->GetPlayField());
    std::weak_ptr<b2World> world;
    Calls();
    Run("failDestroy = true level:DestroySelf()");
    EXPECT_EQ(level->GetNTasks(), 0);
    Frame();
    EXPECT_EQ(level.Get(), nullptr);
    EXPECT_EQ(cup.Get(), nullptr);
    EXPECT_EQ(field.Get(), nullptr);
    // A script error in the destructor is reported, and the game goes on.
    EXPECT_THAT(Calls(), ElementsAre("destroy"));
    Run("gone = play_field == nil");
    EXPECT_TRUE(Bool("gone"));
    // Without physics objects nothing keeps the level's world.
    EXPECT_EQ(Physics::GetCurrentWorld(), nullptr);
    Frames(30);
}

// A script that ends the level and loads the next, again and again, lets no frame come: the levels
// it ended are deleted before the next is built, so the entities alive after 60 loads are those
// after 3. Where the loads run below what the Lua state cannot see (a coroutine), the ended levels
// wait for the frame, and the load that finds 8 of them waiting is refused.
TEST_F(LevelScreenTest, LevelsEndedByALoopOfLoadsAreDeletedBeforeTheNextIsBuilt)
{
    const char* const loop = "loads = 0\n"
                             "for i = 1, %s do\n"
                             "  if current then current:DestroySelf() end\n"
                             "  current = load_level('Attic', 'levels/attic.lua')\n"
                             "  loads = loads + 1\n"
                             "end";
    const struct
    {
        const char* where;
        const char* wrap;  // %s: the loop
        bool deleted;
    } cases[] = {
        {"at the top of a script", "%s", true},
        {"under pcall", "pcall(function()\n%s\nend)", true},
        {"in a coroutine", "coroutine.wrap(function()\nok, refused = pcall(function()\n%s\nend)\nend)()", false},
    };
    // The level a loop left current, unless a refused load had ended it.
    const char* const endCurrent = "if current and pcall(current.GetNTasks, current) then current:DestroySelf() end\n"
                                   "current = nil refused = nil";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        std::vector<int> alive;
        for (const char* count : {"3", "60"})
        {
            Run(endCurrent);
            Frames(2);
            const int before = ZemtaFramework::CCountBase::GetLiveEntityCount();
            Run(Format(c.wrap, Format(loop, count)));
            alive.push_back(ZemtaFramework::CCountBase::GetLiveEntityCount());
            EXPECT_EQ(Number("loads"), c.deleted || count[0] == '3' ? std::stoi(count) : 8);
            if (c.deleted)
                continue;
            Run("said = tostring(refused)");
            if (count[0] != '3')
                EXPECT_THAT(String("said"), testing::HasSubstr("load_level: 8 levels ended since the last frame are "
                                                               "waiting for it to be deleted"));
            // The frames delete what the loop ended.
            Run(endCurrent);
            Frames(2);
            EXPECT_EQ(ZemtaFramework::CCountBase::GetLiveEntityCount(), before);
        }
        if (c.deleted)
            EXPECT_EQ(alive[0], alive[1]);
    }
    Run(endCurrent);
}

TEST_F(LevelScreenTest, AnObjectDestroyedFromLuaLeavesThePlayFieldAndItsFlight)
{
    Load();
    MouseAt(500, 100);
    Frame();
    ASSERT_NE(level->GetPlayField()->GetObjectUnderMouse(), nullptr);
    Run("play_field:GetObject('vase'):Destroy()");
    Frames(3);
    EXPECT_EQ(level->GetPlayField()->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(level->GetPlayField()->HasObject("vase"));

    ClickAt(100, 100);
    Run("play_field:GetObject('cup'):Destroy()");
    Calls();
    Frames(40);
    // The flight's bookkeeping ends without the object.
    EXPECT_EQ(level->GetObjectsInFlightCount(), 0);
    EXPECT_EQ(level->GetTask("cup")->GetNumberOfObjectsWithFindAnimationPlaying(), 0u);
    EXPECT_THAT(Calls(), IsEmpty());
}

// The entries of one kind ("Error", "Warning") of the log after the first `before`, one a line, as
// plain text.
std::string EntriesSince(const CGameLogCapture& log, const std::string& kind, size_t before)
{
    std::string entries;
    const std::vector<std::string> all = log.Messages(kind);
    for (size_t i = before; i < all.size(); ++i)
        entries += all[i] + "\n";
    const std::pair<const char*, const char*> markup[] = {
        {"<br />", ""}, {"<strong>", ""}, {"</strong>", ""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [from, to] : markup)
        for (size_t at = entries.find(from); at != std::string::npos; at = entries.find(from, at + std::strlen(to)))
            entries.replace(at, std::strlen(from), to);
    return entries;
}

std::string ErrorsSince(const CGameLogCapture& log, size_t before)
{
    return EntriesSince(log, "Error", before);
}

// The lines the console is given while it lives.
struct SConsoleLines : IConsoleSink
{
    SConsoleLines() { AttachConsole(this); }
    ~SConsoleLines() override { DetachConsole(this); }
    void AddLine(const std::string& text) override { lines += text + "\n"; }
    void Show() override {}
    std::string lines;
};

// A script that scenes share with the rest of the game, as the demo's panel and menus are.
const char* const SharedScript = "Shared = {}\n"
                                 "function Shared.Text(key) return GetString(key) end\n"
                                 "function Shared.Field(t)\n"
                                 "  local x = 1\n"
                                 "  return t.field\n"
                                 "end\n"
                                 "function Shared.Count()\n"
                                 "  local n = 0\n"
                                 "  for i = 1, 1000 do n = n + i end\n"
                                 "  return n\n"
                                 "end\n";

// A scene with one deliberate mistake per case, as a game's author makes them: each is said on
// standard error, on the console and in the log, with the file and line, the call or the
// callback, and what is wrong.
TEST_F(LevelScreenTest, AnAuthorsMistakesAreSaidWithTheirFileLineAndCall)
{
    struct Case
    {
        const char* mistake;
        const char* script;
        bool click;  // on the cup, once the level is loaded
        std::vector<std::string> said;
    } cases[] = {
        {"the level function fails",
         "function Scene(n)\n"
         "  local task = nil\n"
         "  task:AddObject('cup')\n"
         "end\n",
         false,
         {"levels/scene.lua:3: attempt to index local 'task' (a nil value) [callback Scene]",
          "The level \"Scene\" has no Lua object: its function \"Scene\" failed with the Lua error said before"}},
        {"no level function",
         "Scene = nil\nfunction Scenery(n) end\n",
         false,
         // At the line that loads the level (here the test's own chunk).
         {"\"]:2: The level \"Scene\" has no Lua object: its script \"levels/scene.lua\" defines no function "
          "\"Scene\""}},
        {"a level function that returns nothing",
         "Scene = nil\n"
         "function Scene(n)\n"
         "  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 100, 100, 1, 0, 1, 1)\n"
         "end\n",
         false,
         {"levels/scene.lua:2: The level \"Scene\" has no Lua object: its function \"Scene\" returned nothing"}},
        {"a missing picture, named as the script names it",
         "function Scene(n)\n"
         "  local rose = CreateAnimationByTextureName('Levels/Scene/Rsoe.png')\n"
         "  DeleteAnimation(rose)  -- the script's own, picture or none\n"
         "  return {}\n"
         "end\n",
         false,
         {"levels/scene.lua:2: there is no picture \"Levels/Scene/Rsoe.png\" (nor one of that name with the "
          "extension .png,"}},
        {"a key missing from the string table",
         "function Scene(n)\n"
         "  local task = CTask('ITEM_ROSE')\n"
         "  Log(GetString('ITEM_ROES'))\n"
         "  return {}\n"
         "end\n",
         false,
         {"levels/scene.lua:3: the string table ", "has no key \"ITEM_ROES\"; \"$ NO STRING $ITEM_ROES\" is shown"}},
        {"a wrong number of arguments",
         "function Scene(n)\n"
         "  LoadMusic('theme')\n"
         "  return {}\n"
         "end\n",
         false,
         {"levels/scene.lua:2: LoadMusic: takes 2 arguments, got 1 [callback Scene]\nits forms:\n  LoadMusic(string, "
          "string) → boolean"}},
        {"a string for an animation",
         "function Scene(n)\n"
         "  play_field:CreateObject('cup', 'cup.png', 100, 100, 1, 0, 1, 1)\n"
         "end\n",
         false,
         {"levels/scene.lua:2: CreateObject: argument 2 must be a CAnimation, got string [callback Scene]\n"
          "its forms:\n  CreateObject(string, CAnimation, number, number, number, number, number, number) → "
          "CGameObject"}},
        {"an error in a callback",
         "Scene = nil SceneLevel = {} SceneLevel.__index = SceneLevel\n"
         "function SceneLevel:OnObjectMouseDown(object, button)\n"
         "  Fly(object)\n"
         "end\n"
         "function Scene(n)\n"
         "  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 100, 100, 1, 0, 1, 1)\n"
         "  return setmetatable({}, SceneLevel)\n"
         "end\n",
         true,
         {"levels/scene.lua:3: attempt to call global 'Fly' (a nil value) [callback OnObjectMouseDown, object "
          "\"cup\"]"}},
        // A script shared with the rest of the game, which the scene calls: the scene's own line
        // is the place, the shared one is in the traceback.
        {"an error in a shared script that the scene's function calls",
         "dofile('levels/shared.lua')\n"
         "function Scene(n)\n"
         "  Shared.Field(nil)\n"
         "end\n",
         false,
         {"levels/scene.lua:3: attempt to index local 't' (a nil value) [callback Scene]"}},
        {"a key that a shared script asks for on behalf of the scene's callback",
         "dofile('levels/shared.lua')\n"
         "function Scene(n)\n"
         "  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 100, 100, 1, 0, 1, 1)\n"
         "  return { OnObjectMouseDown = function(self, object, button)\n"
         "    Shared.Text('TIP_SHAERD')\n"
         "  end }\n"
         "end\n",
         true,
         {"levels/scene.lua:5: the string table ", "has no key \"TIP_SHAERD\""}},
        {"a repeated object name and task object",
         "function Scene(n)\n"
         "  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 100, 100, 1, 0, 1, 1)\n"
         "  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 300, 100, 1, 0, 1, 1)\n"
         "  local a = CTask('A') a:AddObject('cup') play_field:GetLevelScreen():AddTask(a)\n"
         "  local b = CTask('B') b:AddObject('cup') play_field:GetLevelScreen():AddTask(b)\n"
         "  return {}\n"
         "end\n",
         false,
         {"levels/scene.lua:3: CreateObject: an object named \"cup\" exists already; it is returned, and no new "
          "one is made [callback Scene]",
          "levels/scene.lua:5: AddTask: the object \"cup\" was sought by the task \"A\" already; now only the "
          "task \"B\" seeks it [callback Scene]"}},
    };
    WriteFile("levels/shared.lua", SharedScript);
    for (const Case& c : cases)
    {
        WriteFile("levels/scene.lua", c.script);
        const size_t errorsBefore = log.Messages("Error").size();
        const size_t warningsBefore = log.Messages("Warning").size();
        SConsoleLines console;
        testing::internal::CaptureStderr();
        Run("load_level('Scene', 'levels/scene.lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        ASSERT_NE(level.Get(), nullptr) << c.mistake;
        Settle();
        if (c.click)
            ClickAt(100, 100);
        const std::string standardError = testing::internal::GetCapturedStderr();
        const std::string logged =
            ErrorsSince(log, errorsBefore) + EntriesSince(log, "Warning", warningsBefore);
        for (const std::string& text : c.said)
        {
            EXPECT_THAT(standardError, testing::HasSubstr(text)) << c.mistake;
            EXPECT_THAT(console.lines, testing::HasSubstr(text)) << c.mistake;
            EXPECT_THAT(logged, testing::HasSubstr(text)) << c.mistake;
        }
        EXPECT_THAT(standardError, testing::Not(testing::HasSubstr("std::"))) << c.mistake;
        level->DestroySelf();
        Frame();
    }
}

// An earlier load left the level's function behind; a new version that does not compile must not
// start the level on it.
TEST_F(LevelScreenTest, ALevelWhoseScriptDoesNotCompileDoesNotRunAnEarlierLoadsFunction)
{
    Load();
    level->DestroySelf();
    Frame();
    Calls();
    WriteFile("levels/attic.lua", std::string(LevelScript) + "\nfunction Attic(levelName)\n  return {\n");
    const size_t before = log.Messages("Error").size();
    Run("load_level('Attic', 'levels/attic.lua')");
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    EXPECT_THAT(Calls(), testing::Not(testing::Contains("class Attic")));
    const std::string errors = ErrorsSince(log, before);
    EXPECT_THAT(errors, testing::HasSubstr("Lua error: levels/attic.lua:44: unexpected symbol near <eof>\n"));
    EXPECT_THAT(errors, testing::HasSubstr("The level \"Attic\" has no Lua object: its script \"levels/attic.lua\" "
                                           "failed with the Lua error said before\n"));
}

// A scene's function that never returns is stopped at its line like any failing scene, and the
// script that loaded the level goes on from load_level.
TEST_F(LevelScreenTest, AnEndlessSceneFunctionIsStoppedAndTheLoadingScriptGoesOn)
{
    const std::chrono::milliseconds limit = SetScriptCallLimit(std::chrono::milliseconds(300));
    WriteFile("levels/endless.lua", "function Endless(n)\n  local items = {1}\n  local i = 1\n"
                                    "  while i <= #items do end\nend\n");
    const size_t before = log.Messages("Error").size();
    Run("load_level('Endless', 'levels/endless.lua') after = 'went on'");
    SetScriptCallLimit(limit);
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    EXPECT_THAT(ErrorsSince(log, before),
                testing::HasSubstr("levels/endless.lua:4: the script was stopped: it ran for longer than 0.3 seconds "
                                   "without returning to the game [callback Endless]"));
    Run("assert(after == 'went on')");
    EXPECT_EQ(ErrorsSince(log, before).find("assert"), std::string::npos);
    if (level.Get())
        level->DestroySelf();
    Frame();
}

// A scene's endless loop that spends its time in a script shared with the rest of the game is
// stopped at the scene's own line, wherever the stop finds it.
TEST_F(LevelScreenTest, AnEndlessLoopThroughASharedScriptIsStoppedAtTheScenesLine)
{
    WriteFile("levels/shared.lua", SharedScript);
    WriteFile("levels/spin.lua", "dofile('levels/shared.lua')\nfunction Spin(n)\n  while true do Shared.Count() end\nend\n");
    const std::chrono::milliseconds limit = SetScriptCallLimit(std::chrono::milliseconds(300));
    const size_t before = log.Messages("Error").size();
    Run("load_level('Spin', 'levels/spin.lua')");
    SetScriptCallLimit(limit);
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    EXPECT_THAT(ErrorsSince(log, before), testing::HasSubstr("levels/spin.lua:3: the script was stopped: "));
    if (level.Get())
        level->DestroySelf();
    Frame();
}

// The demo scenes add a task for every listed object: an object listed twice is sought by the
// second task only, and the level still ends.
TEST_F(LevelScreenTest, AnObjectOfTwoTasksLeavesTheLevelAbleToEnd)
{
    Load();
    Run("local t = CTask('AGAIN') t:AddObject('cup') level:AddTask(t)");
    ClickAt(100, 100);
    ClickAt(300, 100);
    Frames(40);
    EXPECT_FALSE(level->HasTaskObjects());
    EXPECT_THAT(Calls(), testing::Contains("all-found"));
}

// A name the play field has already gives back the object of that name, where it stands; the
// script error it reports is checked with the other mistakes above.
TEST_F(LevelScreenTest, CreateObjectWithANameInUseReturnsTheObjectOfThatName)
{
    Load();
    Run("local again = play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 300, 300, 5, 0, 1, 1)"
        " x, y, z = again:GetX(), again:GetY(), again:GetZ()");
    EXPECT_EQ(Number("x"), 100);
    EXPECT_EQ(Number("y"), 100);
    EXPECT_EQ(Number("z"), 1);
}

} // namespace

// The pictures the README's and the guide's examples name, the demo layout's room, and "cut.png":
// the rose's file cut short after its header. The test reads its scripts from a working folder of
// its own but leaves the game's folder at the program's, so they are in both.
void LevelScreenTest::WriteGardenPictures()
{
    const std::filesystem::path roots[] = {std::filesystem::current_path(), platform::ExecutableFolder()};
    const struct
    {
        const char* name;
        int width, height;
    } pictures[] = {{"rose.png", 40, 40}, {"stone.png", 40, 40}, {"back.png", 1024, 640}};
    for (const std::filesystem::path& root : roots)
    {
        const std::filesystem::path folder = root / "data/Texture/Garden";
        std::filesystem::create_directories(folder);
        for (const auto& picture : pictures)
            std::filesystem::copy_file(WritePng(picture.name, picture.width, picture.height), folder / picture.name,
                                       std::filesystem::copy_options::overwrite_existing);
        std::ifstream rose(folder / "rose.png", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(rose)), std::istreambuf_iterator<char>());
        std::ofstream(folder / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
}

void LevelScreenTest::UseTheDemosPanelAndBag()
{
    const std::pair<const char*, const char*> scripts[] = {{"Common.lua", "Common.lua"},
                                                           {"Screens/Panel.lua", "Screens/Panel.lua"},
                                                           {"Screens/inventory.lua", "screens/inventory.lua"}};
    for (const auto& [from, to] : scripts)
        std::filesystem::copy_file(std::string(DATA_PATH) + "/Scripts/" + from,
                                   std::filesystem::path(std::getenv("ORB_TEST_TMP")) / "data/Scripts" / to,
                                   std::filesystem::copy_options::overwrite_existing);
    Run("SCR_W, SCR_H = 1024, 768 GUI_FONT, GUI_LIGHT_FONT, NOTE_FONT = 'gui', 'gui_light', 'note'"
        " dofile('data/Scripts/Common.lua')");
}

// A scene whose function failed has no level object, yet leaving it for the menu as the demo's
// panel does (a dialog over the scene asks first) ends the scene with its panel and bag.
TEST_F(LevelScreenTest, AFailedSceneLeftForTheMenuEndsWithItsPanelAndBag)
{
    UseTheDemosPanelAndBag();
    WriteFile("data/Scripts/Screens/Cover.lua", Format(ScreenScript, "CCover"));
    WriteFile("levels/broken.lua", "function Broken(n)\n  error('half built')\nend\n");
    Run("load_level('Broken', 'levels/broken.lua')");
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    ASSERT_NE(level.Get(), nullptr);
    ZemtaFramework::CEntityRef<CScriptedGameScreen> panel;
    panel.Reset(level->GetPanel());
    ZemtaFramework::CEntityRef<CScriptedGameScreen> bag;
    bag.Reset(level->GetInventory());
    Frame();
    Run("App = App or { SetCustomCursor = function() end }"
        " GM:SetCurrentScreen(CreateScriptedScreen('data/Scripts/Screens/Cover.lua', 'CCover'))"
        " Game.SwitchTo('data/Scripts/Screens/Cover.lua', 'CCover')");
    Frames(60);
    EXPECT_EQ(level.Get(), nullptr);
    EXPECT_EQ(panel.Get(), nullptr);
    EXPECT_EQ(bag.Get(), nullptr);
    Run("GM:GetCurrentScreen():ScreenDestroy()");
    Frames(60);
}

// The level script shown in the README runs as it stands there, with the demo's own panel and
// bag: the panel lists the rose, a click on it flies it to its name there, the stone is a miss,
// and the search ends once the rose has arrived.
TEST_F(LevelScreenTest, TheReadmesExampleLevelFillsTheDemosPanelAndFlies)
{
    const std::string example = BlockAfter(README_PATH, "<!-- level example -->");
    ASSERT_FALSE(example.empty()) << "the README has no example level";
    WriteFile("data/Scripts/Levels/Garden.lua", example);
    UseTheDemosPanelAndBag();
    WriteGardenPictures();

    Run("load_level('Garden', 'data/Scripts/Levels/Garden.lua')");
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    ASSERT_NE(level.Get(), nullptr);
    Settle();
    EXPECT_EQ(level->GetNTasks(), 1u);
    Run("listed = CurrentPanel ~= nil and CurrentPanel.labels.rose ~= nil"
        " slotX, slotY = CurrentPanel:SlotOf('rose')");
    EXPECT_TRUE(Bool("listed"));

    ClickAt(600, 400);  // the stone
    Run("misses = CurrentLevel.misses");
    EXPECT_EQ(Number("misses"), 1);
    ClickAt(300, 200);  // the rose
    Frames(10);
    // On its way: nearer its name on the panel than where it lay.
    Run("rose = play_field:GetObject('rose') x, y = rose:GetScrX(), rose:GetScrY()"
        " above = rose:GetScrZ() > CurrentPanel.screen:GetScrZ() + 20");
    EXPECT_GT(Number("y"), 200 + 10);
    EXPECT_LT(Number("y"), Number("slotY"));
    EXPECT_TRUE(Bool("above"));  // in front of the panel's pictures, which share the scene's depths
    Frames(30);
    Run("done = GardenDone == true hidden = rose:IsHidden() found = CurrentLevel:IsFound('rose')"
        " atX, atY = rose:GetScrX(), rose:GetScrY()");
    EXPECT_TRUE(Bool("done"));
    EXPECT_TRUE(Bool("hidden"));
    EXPECT_TRUE(Bool("found"));
    EXPECT_NEAR(Number("atX"), Number("slotX"), 1);
    EXPECT_NEAR(Number("atY"), Number("slotY"), 1);
    EXPECT_FALSE(level->HasTaskObjects());
    Run("rose = nil");
}

// Each example of the scene-writing guide marked "guide example: NAME" is a level script whose
// function is NAME with a capital; it runs as it stands, and what it says of its results holds.
TEST_F(LevelScreenTest, TheGuidesExamplesRun)
{
    WriteGardenPictures();
    const struct
    {
        const char* name;
        int frames;
        const char* holds;  // a Lua expression that the example makes true
    } examples[] = {
        {"tasks", 1,
         "Checks[1] == true and Checks[2] == true and Checks[3] == 'ITEM_ROSE' and Checks[4] == true and"
         " Checks[5] == false and Checks[6] == 0"},
        {"units", 150,
         "math.abs(VaseAngle - math.pi / 2) < 1e-4 and GetWorldScale() == 50 and"
         " play_field:GetObject('vase'):GetScrY() > 200 and play_field:GetObject('vase'):GetScrY() < 300"},
    };
    for (const auto& example : examples)
    {
        SCOPED_TRACE(example.name);
        const std::string script = BlockAfter(SCENES_GUIDE_PATH, std::string("<!-- guide example: ") + example.name + " -->");
        ASSERT_FALSE(script.empty());
        std::string function = example.name;
        function[0] = static_cast<char>(std::toupper(function[0]));
        WriteFile("levels/" + function + ".lua", script);
        Run("load_level('" + function + "', 'levels/" + function + ".lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        ASSERT_NE(level.Get(), nullptr);
        Frames(example.frames);
        Run(std::string("holds = ") + example.holds);
        EXPECT_TRUE(Bool("holds"));
        level->DestroySelf();
        Frame();
    }
}

// A scene of the demo's kind (a layout handed to the demo's Level.New), written as the guide
// writes one, with the Garden's pictures.
const char* const DemoLayoutScene = R"(dofile("data/Scripts/Levels/Level.lua")
local LAYOUT = {
  folder = "data/Texture/Garden/",
  background = "back.png",
  decor = { { name = "stone", x = 600, y = 400, z = 1 } },
  items = { { name = "rose", key = "ITEM_ROSE", x = 300, y = 200, z = 1 } },
  tool = {
    name = "spade", file = "stone.png", x = 100, y = 500, z = 2,
    target = "stone", reveals = "rose", tip = "TIP_SPADE",
    before = { { name = "lid", file = "rose.png", x = 700, y = 300, z = 3 } },
    after = {},
  },
  physics = {
    gravity = 900, trigger = "stone", bodies = { "stone" }, push = { stone = { 0, -100 } },
    edges = { { 0, 610, 1024, 610 }, { 0, 0, 0, 640 }, { 1024, 0, 1024, 640 } },
  },
}
CHANGE
function Scene(levelName)
BODY
end
)";

// The scene with a change made to its layout, and the body of its function.
long LevelScreenTest::WriteDemoLayoutScene(const std::string& change, const std::string& body)
{
    std::string script = DemoLayoutScene;
    script.replace(script.find("CHANGE"), 6, change);
    script.replace(script.find("BODY"), 4, body);
    WriteFile("levels/scene.lua", script);
    return std::count(script.begin(), script.begin() + script.find("Level.New(levelName"), '\n') + 1;
}

void LevelScreenTest::UseTheDemosLevel()
{
    UseTheDemosPanelAndBag();
    WriteGardenPictures();
    for (const char* script : {"Levels/Level.lua", "Levels/LevelLayout.lua", "Progress.lua"})
        std::filesystem::copy_file(std::string(DATA_PATH) + "/Scripts/" + script,
                                   std::filesystem::path(std::getenv("ORB_TEST_TMP")) / "data/Scripts" / script,
                                   std::filesystem::copy_options::overwrite_existing);
    Run("dofile('data/Scripts/Progress.lua')");
}

// Each mistake of a layout is said before anything of the scene is built, naming the field, the
// entry and the line of the scene's own file that hands the layout over (the documented tail call
// too, which leaves no frame of its caller), on standard error, the console and the log.
TEST_F(LevelScreenTest, TheDemosLayoutMistakesAreSaidWithFieldEntryAndTheScenesLine)
{
    UseTheDemosLevel();
    const struct
    {
        const char* change;  // Lua run on LAYOUT before the scene's function
        const char* said;    // after "levels/scene.lua:LINE: "
        const char* body = "  return Level.New(levelName, LAYOUT)";
    } cases[] = {
        {"LAYOUT.tool.before = nil", "tool.before must be a list of entries ({} when there are none); it is nil."},
        {"LAYOUT.physics.bodies = { 'stnoe' }", "physics.bodies[1] names \"stnoe\", which is no entry of the layout."},
        // Put back inside wherever it came to rest, a body must have had a place there.
        {"LAYOUT.decor[1].x = 1150",
         "physics.bodies[1] names \"stone\", which stands outside the room at (1150, 400); a body starts inside it "
         "(x 0 to 1024, y 0 to 640)."},
        {"LAYOUT.physics.edges[2] = { 0, 0, 640 }",
         "physics.edges[2] must be four numbers { x1, y1, x2, y2 }; it has 3 values."},
        {"LAYOUT.items[1].file = 'rsoe.png'",
         "items entry \"rose\": there is no picture \"data/Texture/Garden/rsoe.png\"."},
        // Found, but no picture can be made of it: the header alone reads well.
        {"LAYOUT.tool.before[1].file = 'cut.png'",
         "tool.before entry \"lid\": the picture \"data/Texture/Garden/cut.png\" cannot be read (PNG: "},
        {"LAYOUT.background = 'stone.png'",
         "background: the picture \"data/Texture/Garden/stone.png\" is 40 x 40; the room's picture is 1024 x 640, "
         "the scene above the panel."},
        {"LAYOUT.folder = 'data/Texture/Garden'", "folder \"data/Texture/Garden\" must end in \"/\"."},
        {"table.insert(LAYOUT.decor, { name = 'rose', x = 1, y = 2, z = 3 })",
         "items entry \"rose\": the name \"rose\" is already the name of decor[2]; each name once in the layout."},
        {"LAYOUT.items[1].x = '300'", "items entry \"rose\": x must be a number; it is \"300\"."},
        {"LAYOUT.tool.target = 'stoen'", "tool.target names \"stoen\", which is no entry of the layout."},
        {"LAYOUT.physics.push = nil",
         "physics.push must be a table of velocities by body ({} when there are none); it is nil."},
        {"LAYOUT.tool.before[1].name = nil", "tool.before[1] has no name (name = nil)."},
        {"LAYOUT.physics.gravity = math.huge",
         "physics.gravity must be a number of pixels a second squared; it is inf."},
        // A misspelt variable for the level's name, in the documented tail call: nothing else is
        // said of it, at the demo's lines or the panel's.
        {"", "the level's name, the first argument (the levelName that the scene's function is given), must be a "
             "string; it is nil.",
         "  return Level.New(levelName and levleName, LAYOUT)"},
        // Not a tail call: the line of the call itself.
        {"LAYOUT.intro = 3", "intro must be a string-table key (or left out); it is 3.",
         "  local level = Level.New(levelName, LAYOUT)\n  return level"},
    };
    for (const auto& c : cases)
    {
        const long line = WriteDemoLayoutScene(c.change, c.body);
        const size_t errorsBefore = log.Messages("Error").size();
        SConsoleLines console;
        testing::internal::CaptureStderr();
        Run("load_level('Scene', 'levels/scene.lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        ASSERT_NE(level.Get(), nullptr) << c.change;
        const std::string standardError = testing::internal::GetCapturedStderr();
        const std::string said = "levels/scene.lua:" + std::to_string(line) + ": " + c.said;
        EXPECT_THAT(standardError, testing::HasSubstr(said)) << c.change;
        EXPECT_THAT(console.lines, testing::HasSubstr(said)) << c.change;
        EXPECT_THAT(ErrorsSince(log, errorsBefore), testing::HasSubstr(said)) << c.change;
        EXPECT_THAT(standardError, testing::HasSubstr("Lua error: levels/scene.lua:" + std::to_string(line) + ": "))
            << c.change << ": the first line is not the scene's";
        EXPECT_THAT(standardError, testing::Not(testing::HasSubstr("Lua error: data/Scripts/")))
            << c.change << ": said again at the demo's lines";
        Run("built = play_field:HasObject('background')");
        EXPECT_FALSE(Bool("built")) << c.change << ": built before it was checked";
        level->DestroySelf();
        Frame();
    }
}

// A string-table key of the layout that the table lacks is said once, at the line of the scene's
// own file that hands the layout over, with its field and entry: not at the lines of the demo's
// scripts (the task, the panel, the tip) that ask for it as the scene plays. The scene is built.
TEST_F(LevelScreenTest, TheDemosMissingTextKeysAreSaidOnceWithFieldEntryAndTheScenesLine)
{
    UseTheDemosLevel();
    GetStringTable()->Set("ITEM_ROSE", "Rose");
    GetStringTable()->Set("TIP_SPADE", "A spade would do.");
    const struct
    {
        const char* change;  // Lua run on LAYOUT before the scene's function
        const char* field;   // what the key is said with, after "levels/scene.lua:LINE: "
        const char* key;     // missing, and one per case and test: the table says a key once
        const char* body = "  return Level.New(levelName, LAYOUT)";
    } cases[] = {
        {"LAYOUT.items[1].key = 'ITEM_RSOE'", "items entry \"rose\"", "ITEM_RSOE"},
        {"LAYOUT.intro = 'INTRO_GRADEN'", "intro", "INTRO_GRADEN"},
        {"LAYOUT.tool.tip = 'TIP_SAPDE'", "tool.tip", "TIP_SAPDE"},
        // Not a tail call: the line of the call itself.
        {"LAYOUT.items[1].key = 'ITEM_OSRE'", "items entry \"rose\"", "ITEM_OSRE",
         "  local level = Level.New(levelName, LAYOUT)\n  return level"},
    };
    for (const auto& c : cases)
    {
        const long line = WriteDemoLayoutScene(c.change, c.body);
        const size_t warningsBefore = log.Messages("Warning").size();
        SConsoleLines console;
        Run("load_level('Scene', 'levels/scene.lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        ASSERT_NE(level.Get(), nullptr) << c.change;
        Frame();
        // The tip and the panel's list ask for their keys again as the scene plays.
        Run("CurrentLevel:Tip(CurrentLevel.layout.tool.tip) CurrentPanel:ShowCounters() "
            "built = play_field:HasObject('background')");
        Frame();
        EXPECT_TRUE(Bool("built")) << c.change;
        const std::string noKey = std::string("has no key \"") + c.key + "\"";
        const std::string said = "levels/scene.lua:" + std::to_string(line) + ": " + c.field + ": the string table " +
                                 noKey + "; \"$ NO STRING $" + c.key + "\" is shown in its place.";
        const std::string warnings = EntriesSince(log, "Warning", warningsBefore);
        EXPECT_THAT(warnings, testing::HasSubstr(said)) << c.change;
        EXPECT_THAT(console.lines, testing::HasSubstr(said)) << c.change;
        EXPECT_EQ(warnings.find(noKey), warnings.rfind(noKey)) << c.change << ": said more than once";
        level->DestroySelf();
        Frame();
    }
}

// A tool whose cursor the resource script lacks is said once, as the scene opens, at the scene's
// own line with the tool; held, it keeps the game's own cursor and nothing more is said.
TEST_F(LevelScreenTest, AToolsMissingCursorIsSaidOnceAtTheScenesLine)
{
    UseTheDemosLevel();
    // A tool of its own: the warning is said once a run, and other tests open the scene too.
    const long line = WriteDemoLayoutScene("LAYOUT.tool.name = 'trowel'");
    const size_t warningsBefore = log.Messages("Warning").size();
    Run("load_level('Scene', 'levels/scene.lua')");
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    ASSERT_NE(level.Get(), nullptr);
    Frame();
    Run("App = { SetCustomCursor = function(app, name) cursor = name end }"
        " play_field:SetTool('trowel') Game.Hover(true) App = nil");
    Frame();
    EXPECT_EQ(String("cursor"), "CursorActive");
    const std::string warnings = EntriesSince(log, "Warning", warningsBefore);
    const std::string said = "levels/scene.lua:" + std::to_string(line) + ": tool \"trowel\": the cursor \"Cursortrowel\" has "
                             "no animation in the resource script";
    EXPECT_THAT(warnings, testing::HasSubstr(said));
    EXPECT_EQ(warnings.find("\"Cursortrowel\""), warnings.rfind("\"Cursortrowel\"")) << "said more than once";
    Run("play_field:SetTool('')");
}

// An entry of the demo's list of scenes whose script or function name is wrong is said at the
// entry's own line of the list, where the author mends it, not at the line that loads it.
TEST_F(LevelScreenTest, ASceneEntryWithAWrongNameOrScriptIsSaidAtItsLineOfTheList)
{
    UseTheDemosLevel();
    WriteDemoLayoutScene("");
    const std::string progress = std::string(std::getenv("ORB_TEST_TMP")) + "/data/Scripts/Progress.lua";
    std::ifstream original(progress);
    const std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    original.close();
    const size_t list = text.find("Progress.LEVELS = {\n");
    ASSERT_NE(list, std::string::npos);
    const long line = std::count(text.begin(), text.begin() + list, '\n') + 2;
    const struct
    {
        const char* entry;
        const char* said;  // after "data/Scripts/Progress.lua:LINE: "
    } cases[] = {
        {"{ name = \"Scnee\", script = \"levels/scene.lua\", title = \"LEVEL_SCENE\" },",
         "The level \"Scnee\" has no Lua object: its script \"levels/scene.lua\" defines no function \"Scnee\""},
        {"{ name = \"Scene\", script = \"levels/secne.lua\", title = \"LEVEL_SCENE\" },",
         "The level \"Scene\" has no Lua object: its script \"levels/secne.lua\" failed with the Lua error said "
         "before"},
    };
    for (const auto& c : cases)
    {
        std::string changed = text;
        changed.insert(list + std::strlen("Progress.LEVELS = {\n"), std::string("  ") + c.entry + "\n");
        WriteFile("data/Scripts/Progress.lua", changed);
        Run("dofile('data/Scripts/Progress.lua') Scene = nil Scnee = nil");
        const size_t errorsBefore = log.Messages("Error").size();
        Run("local entry = Progress.LEVELS[1] load_level(entry.name, entry.script, Progress.EntryPlace(1))");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        EXPECT_THAT(ErrorsSince(log, errorsBefore),
                    testing::HasSubstr("data/Scripts/Progress.lua:" + std::to_string(line) + ": " + c.said))
            << c.entry;
        if (level.Get())
            level->DestroySelf();
        Frame();
    }
}

// A body knocked out of the room (no top edge, a weak gravity) does not stay where it came to
// rest, out of the player's reach for good, but at its last place inside, and the author hears
// which body it was.
TEST_F(LevelScreenTest, ABodyThatComesToRestOutsideTheRoomStaysInsideWithAWarning)
{
    UseTheDemosLevel();
    const long line = WriteDemoLayoutScene("LAYOUT.physics.gravity = 9.8 LAYOUT.physics.push.stone = { 0, -600 }");
    const size_t warningsBefore = log.Messages("Warning").size();
    Run("load_level('Scene', 'levels/scene.lua')");
    level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    ASSERT_NE(level.Get(), nullptr);
    Frame();
    Run("CurrentLevel:KnockDown()");
    Frames(100);
    Run("stone = play_field:GetObject('stone') flying = stone:GetY() < 0");
    EXPECT_TRUE(Bool("flying")) << "over the top of the room";
    Frames(200);
    Run("settled = CurrentLevel.settleTime == nil x, y = stone:GetX(), stone:GetY() stone = nil");
    EXPECT_TRUE(Bool("settled"));
    EXPECT_NEAR(Number("x"), 600, 1);
    EXPECT_GE(Number("y"), 0);
    EXPECT_LT(Number("y"), 40) << "where it left the room";
    EXPECT_THAT(EntriesSince(log, "Warning", warningsBefore),
                testing::HasSubstr("levels/scene.lua:" + std::to_string(line) +
                                   ": the body \"stone\" came to rest outside the room"));
}

// A knocked body takes the same path at any frame rate: it comes to rest at the same place to the
// tenth of a pixel that is kept, and one knocked over the top of the room is kept where it left it
// every time (the warning is said once a run: the same text again says nothing).
TEST_F(LevelScreenTest, AKnockedBodyComesToRestAlikeAtAnyFrameRate)
{
    UseTheDemosLevel();
    const struct {
        const char* push;
        bool leaves;  // over the top of the room
    } pushes[] = {{"LAYOUT.physics.push.stone = { 120, -400 }", false},
                  {"LAYOUT.physics.gravity = 9.8 LAYOUT.physics.push.stone = { 0, -600 }", true}};
    for (const auto& push : pushes) {
        WriteDemoLayoutScene(push.push);
        std::vector<std::string> rests;
        for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f, 0.02f}) {
            SCOPED_TRACE(std::string(push.push) + " at " + std::to_string(1.0f / dt) + " Hz");
            const size_t warningsBefore = log.Messages("Warning").size();
            Run("load_level('Scene', 'levels/scene.lua')");
            level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
            ASSERT_NE(level.Get(), nullptr);
            Frame();
            Run("CurrentLevel:KnockDown()");
            Frames(static_cast<int>(6.0f / dt), dt);
            // As the rest is kept for the player.
            Run("settled = CurrentLevel.settleTime == nil local stone = play_field:GetObject('stone') "
                "rest = string.format('%.1f,%.1f,%.3f', stone:GetX(), stone:GetY(), stone:GetAngle()) "
                "y = stone:GetY() CurrentLevel:ResetProgress()");
            EXPECT_TRUE(Bool("settled"));
            rests.push_back(String("rest"));
            if (push.leaves) {
                EXPECT_LT(Number("y"), 40) << "where it left the room";
            } else {
                EXPECT_THAT(EntriesSince(log, "Warning", warningsBefore),
                            testing::Not(testing::HasSubstr("came to rest outside the room")));
            }
            level->DestroySelf();
            Frame();
        }
        if (!push.leaves) {
            EXPECT_THAT(rests, testing::Each(rests.front())) << push.push;
        }
    }
}

// The guide's string table reads as the guide says: comments, keys, a line break and a quote.
TEST_F(LevelScreenTest, TheGuidesStringTableReads)
{
    const std::string table = BlockAfter(SCENES_GUIDE_PATH, "<!-- guide example: strings -->");
    ASSERT_FALSE(table.empty());
    WriteFile("strings.txt", table);
    const orbStringTable strings((std::string(std::getenv("ORB_TEST_TMP")) + "/strings.txt").c_str());
    ASSERT_NE(strings.GetString("ITEM_ROSE"), nullptr);
    EXPECT_STREQ(strings.GetString("ITEM_ROSE"), "Rose");
    EXPECT_STREQ(strings.GetString("LEVEL_GARDEN"), "The Garden");
    EXPECT_STREQ(strings.GetString("TIP_GARDEN"), "Two lines:\nthe \"second\" one.");
    EXPECT_EQ(strings.GetString("; The garden scene."), nullptr);
}
