// The Lua classes "CGameState" and "CGameStateRecord" as scripts use them.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"

#include <cstdlib>

using GameStateLua = ScriptFixture;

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
    EXPECT_EQ(String("path"), "no such file.xml");
    EXPECT_EQ(String("tag"), "Default");
    EXPECT_TRUE(Bool("own"));
}

TEST_F(GameStateLua, ScriptsSaveAndLoadStateFiles)
{
    const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/lua_state.xml";
    Run("local gs = CGameState('x')\n"
        "gs:AddState('a', '1', 't')\n"
        "gs:Save('" + path + "')\n"
        "local other = CGameState('y')\n"
        "loaded = other:Load('" + path + "')\n"
        "value = other:GetState('a', 't'):Get(0)\n"
        "missing = other:Load('nowhere.xml')");
    EXPECT_TRUE(Bool("loaded"));
    EXPECT_EQ(String("value"), "1");
    EXPECT_FALSE(Bool("missing"));
}

// Paths no file system can hold, or that lead to what is no state file, fail the call; none
// takes the stack (folders are made without recursion), blocks or fills the memory.
TEST_F(GameStateLua, SavingOrLoadingWhereNoStateFileCanBeFails)
{
    const std::string root = std::string(std::getenv("ORB_TEST_TMP")) + "/lua_state_hostile";
    Run("local deep = '" + root + "' .. string.rep('/d', 100000) .. '/state.xml'\n"
        "local gs = CGameState('x')\n"
        "gs:AddState('a', '1')\n"
        "deepSaved = gs:Save(deep)\n"
        "zeroLoaded = gs:Load('/dev/zero')\n"
        "folderLoaded = gs:Load('" + root + "')\n"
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
