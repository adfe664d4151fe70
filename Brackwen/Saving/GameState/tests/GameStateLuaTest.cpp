// The Lua classes "CGameState" and "CGameStateRecord" as scripts use them.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Saving/GameState/tests/ScriptSaveFolder.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

class GameStateLua : public ScriptFixture
{
protected:
    CScriptSaveFolder saveFolder{"lua_state_saves/SE"};
    const fs::path saves = saveFolder.GetSavePath();
};

TEST_F(GameStateLua, ScriptsSetAndReadValuesWithAndWithoutTags)
{
    Run("local gs = CGameState('no such file.xml')\n"
        "gs:AddState('seen', 'a')\n"
        "gs:AddState('seen', 'b', 'level1')\n"
        "gs:SetState('door', 'open')\n"
        "local rec = gs:GetState('seen')\n"
        "rec:AddValue('c')\n"
        "size = gs:GetState('seen'):GetSize()\n"
        "second = gs:GetState('seen'):Get(1)\n"
        "tagged = gs:HasState('seen', 'level1')\n"
        "gs:RemoveStateValue('seen', 'b', 'level1')\n"
        "taggedAfter = gs:HasState('seen', 'level1')\n"
        "gs:Clear('Default')\n"
        "cleared = not gs:HasState('door')\n"
        "path = gs:GetPath()\n"
        "tag = DEFAULT_TAG_NAME\n"
        "local r = CGameStateRecord() r:AddValue('x') own = r:HasValue('x')");
    EXPECT_EQ(Number("size"), 2);
    EXPECT_EQ(String("second"), "c");
    EXPECT_TRUE(Bool("tagged"));
    EXPECT_FALSE(Bool("taggedAfter"));
    EXPECT_TRUE(Bool("cleared"));
    EXPECT_EQ(String("path"), saveFolder.GetSavePath() + "no such file.xml");
    EXPECT_EQ(String("tag"), "Default");
    EXPECT_TRUE(Bool("own"));
}

// A script names its state files inside the save folder, in either separator.
TEST_F(GameStateLua, ScriptsSaveAndLoadStateFilesInTheSaveFolder)
{
    Run("local gs = CGameState('x')\n"
        "gs:AddState('a', '1', 't')\n"
        "saved = gs:Save('data\\\\extra_state.xml')\n"
        "local other = CGameState('y')\n"
        "loaded = other:Load('data/extra_state.xml')\n"
        "value = other:GetState('a', 't'):Get(0)\n"
        "missing = other:Load('nowhere.xml')\n"
        "again = CGameState('data/./extra_state.xml'):HasState('a', 't')");
    EXPECT_TRUE(Bool("saved"));
    EXPECT_TRUE(fs::is_regular_file(saves / "data" / "extra_state.xml"));
    EXPECT_TRUE(Bool("loaded"));
    EXPECT_EQ(String("value"), "1");
    EXPECT_FALSE(Bool("missing"));
    EXPECT_TRUE(Bool("again"));
}

// No path a script gives reaches a file outside the save folder: an absolute one, or one that
// climbs out with "..", is refused with a warning that names the call, and nothing is read or
// written there. A state made with such a path has no file, so no save of a player it is given
// to can write there either.
TEST_F(GameStateLua, APathOutOfTheSaveFolderIsRefused)
{
    const fs::path outside = saves.parent_path().parent_path();
    std::ofstream(outside / "victim.xml") << "<GameState><Data><Tags><Tag Name=\"t\"><State Name=\"a\" Value=\"1\"/>"
                                             "</Tag></Tags></Data></GameState>";
    const std::string victim = (outside / "victim.xml").string();
    const char* relative[] = {"../victim.xml", "data/../../victim.xml", "data\\\\..\\\\..\\\\victim.xml"};
    std::vector<std::string> paths(std::begin(relative), std::end(relative));
    paths.push_back(victim);
    for (const std::string& path : paths)
    {
        CGameLogCapture log("lua_state_refused.html");
        Run("local gs = CGameState('kept')\n"
            "gs:AddState('b', '2')\n"
            "saved = gs:Save('" + path + "')\n"
            "loaded = gs:Load('" + path + "')\n"
            "made = CGameState('" + path + "')\n"
            "madePath = made:GetPath()\n"
            "madeRead = made:HasState('a', 't')");
        EXPECT_FALSE(Bool("saved")) << path;
        EXPECT_FALSE(Bool("loaded")) << path;
        EXPECT_EQ(String("madePath"), "") << path;
        EXPECT_FALSE(Bool("madeRead")) << path;
        const std::vector<std::string> warnings = log.Messages("Warning");
        ASSERT_EQ(warnings.size(), 3u) << path;
        EXPECT_NE(warnings[0].find("CGameState:Save: the path"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[1].find("CGameState:Load: the path"), std::string::npos) << warnings[1];
        EXPECT_NE(warnings[2].find("CGameState: the path"), std::string::npos) << warnings[2];
        EXPECT_NE(warnings[0].find(path[0] == '/' ? "it is an absolute path" : "it leads out of the save folder"),
                  std::string::npos)
            << warnings[0];
    }
    std::ifstream in(outside / "victim.xml");
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("Value=\"1\""), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2) << "SE and victim.xml";
}

// Paths no file system can hold, or that lead to what is no state file, fail the call; none
// takes the stack (folders are made without recursion), blocks or fills the memory.
TEST_F(GameStateLua, SavingOrLoadingWhereNoStateFileCanBeFails)
{
    fs::create_directories(saves / "folder");
    Run("local deep = string.rep('d/', 100000) .. 'state.xml'\n"
        "local gs = CGameState('x')\n"
        "gs:AddState('a', '1')\n"
        "deepSaved = gs:Save(deep)\n"
        "zeroLoaded = gs:Load('/dev/zero')\n"
        "folderLoaded = gs:Load('folder')\n"
        "kept = gs:GetState('a'):Get(0)");
    EXPECT_FALSE(Bool("deepSaved"));
    EXPECT_FALSE(Bool("zeroLoaded"));
    EXPECT_FALSE(Bool("folderLoaded"));
    EXPECT_EQ(String("kept"), "1");
}

TEST_F(GameStateLua, MisusesRaiseLuaErrorsInsteadOfCrashing)
{
    for (const char* script : {"CGameState('x'):GetState('none')",
                               "CGameState('x'):RemoveStateValue('none', 'v')",
                               "CGameStateRecord():Get(0)"})
        EXPECT_NE(RunExpectingError(script), "") << script;
}

TEST_F(GameStateLua, ARecordHeldByAScriptOutlivesItsState)
{
    Run("local gs = CGameState('x')\n"
        "gs:AddState('a', '1')\n"
        "local rec = gs:GetState('a')\n"
        "gs:RemoveState('a')\n"
        "collectgarbage()\n"
        "held = rec:Get(0)\n"
        "rec:AddValue('2')\n"
        "gone = not gs:HasState('a')");
    EXPECT_EQ(String("held"), "1");
    EXPECT_TRUE(Bool("gone"));
}

// A NUL cannot be written to the state file: scripts are told where they set it.
TEST_F(GameStateLua, ANulInANameValueOrTagIsAScriptError)
{
    const char* calls[] = {
        "gs:AddState('a\\0b', 'v')",
        "gs:AddState('a', 'v\\0')",
        "gs:AddState('a', 'v', 't\\0')",
        "gs:SetState('a\\0', 'v')",
        "gs:SetState('a', '\\0', 't')",
        "CGameStateRecord():AddValue('x\\0y')",
    };
    for (const char* call : calls)
    {
        const std::string error = RunExpectingError(std::string("gs = CGameState('x')\n") + call);
        EXPECT_NE(error.find("NUL"), std::string::npos) << call << ": " << error;
        Run("stored = gs:HasState('a') or gs:HasState('a', 't')");
        EXPECT_FALSE(Bool("stored")) << call;
    }
}
