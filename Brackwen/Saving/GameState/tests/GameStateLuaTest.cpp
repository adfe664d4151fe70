// The Lua classes "CGameState" and "CGameStateRecord" as scripts use them.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "platform/files/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

class GameStateLua : public ScriptFixture
{
protected:
    GameStateLua()
    {
        fs::remove_all(root);
        fs::create_directories(root / "folder");
    }

    const fs::path root = fs::path(std::getenv("ORB_TEST_TMP")) / "lua_state";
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
    EXPECT_EQ(String("path"), "no such file.xml");
    EXPECT_EQ(String("tag"), "Default");
    EXPECT_TRUE(Bool("own"));
}

// A path is taken as the script gives it: absolute, relative to the game's folder (the working
// folder), climbing with "..", in either separator. GetPath gives it back unchanged; Save and Load
// leave it as it was.
TEST_F(GameStateLua, PathsAreTakenAsGiven)
{
    const std::string installation = platform::InstallationFolder();
    platform::SetInstallationFolder(fs::current_path().string());
    const std::string absolute = (root / "absolute_state.xml").string();
    const std::string climbing = (root / "folder" / ".." / "climbing_state.xml").string();
    const std::string relative = fs::relative(root, fs::current_path()).string() + "\\folder\\relative_state.xml";
    struct Case { std::string path; fs::path file; };
    const Case cases[] = {
        {absolute, root / "absolute_state.xml"},
        {climbing, root / "climbing_state.xml"},
        {relative, root / "folder" / "relative_state.xml"},
    };
    for (const Case& c : cases)
    {
        std::string quoted;
        for (char ch : c.path)
            quoted += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        Run("local gs = CGameState('made.xml')\n"
            "gs:AddState('a', '1', 't')\n"
            "saved = gs:Save('" + quoted + "')\n"
            "savedKeeps = gs:GetPath()\n"
            "local other = CGameState('" + quoted + "')\n"
            "madePath = other:GetPath()\n"
            "value = other:GetState('a', 't'):Get(0)\n"
            "local third = CGameState('third.xml')\n"
            "loaded = third:Load('" + quoted + "')\n"
            "loadedKeeps = third:GetPath()\n"
            "missing = third:Load('nowhere.xml')");
        EXPECT_TRUE(Bool("saved")) << c.path;
        EXPECT_TRUE(fs::is_regular_file(c.file)) << c.path;
        EXPECT_EQ(String("savedKeeps"), "made.xml");
        EXPECT_EQ(String("madePath"), c.path);
        EXPECT_EQ(String("value"), "1") << c.path;
        EXPECT_TRUE(Bool("loaded")) << c.path;
        EXPECT_EQ(String("loadedKeeps"), "third.xml");
        EXPECT_FALSE(Bool("missing"));
    }
    platform::SetInstallationFolder(installation);
}

// What a save may replace: a missing name or a regular file of the user's own, never a link (its
// file outside stays as it was), a FIFO or a folder, whatever path the script gives.
TEST_F(GameStateLua, ASaveReplacesOnlyARegularFileOfTheUsersOwn)
{
    std::ofstream(root / "outside.xml") << "the player's own text";
    fs::create_symlink(root / "outside.xml", root / "link_state.xml");
    ASSERT_EQ(0, mkfifo((root / "fifo_state.xml").c_str(), 0600));
    std::ofstream(root / "own_state.xml") << "old";
    struct Case { const char* name; bool saved; fs::file_type after; };
    const Case cases[] = {
        {"own_state.xml", true, fs::file_type::regular},
        {"link_state.xml", false, fs::file_type::symlink},
        {"fifo_state.xml", false, fs::file_type::fifo},
        {"folder", false, fs::file_type::directory},
    };
    for (const Case& c : cases)
    {
        Run("local gs = CGameState('x')\n"
            "gs:AddState('a', '1')\n"
            "saved = gs:Save('" + (root / c.name).string() + "')");
        EXPECT_EQ(Bool("saved"), c.saved) << c.name;
        EXPECT_EQ(fs::symlink_status(root / c.name).type(), c.after) << c.name;
    }
    std::ifstream in(root / "outside.xml");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's own text");
}

// Paths no file system can hold, or that lead to what is no state file, fail the call; none
// takes the stack (folders are made without recursion), blocks or fills the memory.
TEST_F(GameStateLua, SavingOrLoadingWhereNoStateFileCanBeFails)
{
    Run("local deep = '" + (root / "deep").string() + "' .. string.rep('/d', 100000) .. '/state.xml'\n"
        "local gs = CGameState('x')\n"
        "gs:AddState('a', '1')\n"
        "deepSaved = gs:Save(deep)\n"
        "zeroLoaded = gs:Load('/dev/zero')\n"
        "folderLoaded = gs:Load('" + (root / "folder").string() + "')\n"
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
