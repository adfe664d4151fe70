// The edition that Constants.lua chooses decides the save folder and the title; the string table's
// title key replaces the whole title. Init stops at the engine core here, before the game manager.
// The string table is a resource, read from beside the program: the test writes it there and
// removes it again.
#include "src/Base/GameApp/tests/GameAppTestSupport.h"

#include "Brackwen/Core/ScriptHost.h"

#include <lua.hpp>
#include "engine/TextBuffer.h"

#include <gmock/gmock.h>

namespace {

struct SEditionCase
{
    const char* constants;
    const char* strings;
    const char* title;
    const char* saveFolderEnd;
    bool constantsFail = false;
};

const SEditionCase kEditionCases[] = {
    {"IS_COLLECTORS_EDITION = false", "OTHER=\"x\"", "Quendral: Velmarch", "Quendral - Velmarch\\SE\\"},
    {"", "OTHER=\"x\"", "Quendral: Velmarch", "Quendral - Velmarch\\SE\\"},
    {"IS_COLLECTORS_EDITION = true", "OTHER=\"x\"", "Quendral: Velmarch Collector's Edition",
     "Quendral - Velmarch\\CE\\"},
    {"IS_COLLECTORS_EDITION = 1", "TITLE_CE=\"Quendral \xC3\xA9" "dition\"", "Quendral \xC3\xA9" "dition",
     "Quendral - Velmarch\\CE\\"},
    {"IS_COLLECTORS_EDITION = false", "TITLE_SE=\"Velmarch\"\nTITLE_CE=\"Wrong\"", "Velmarch",
     "Quendral - Velmarch\\SE\\"},
    // A broken Constants.lua is reported and the standard edition is kept; the start ends before
    // the engine starts.
    {"IS_COLLECTORS_EDITION = = true", "OTHER=\"x\"", "Quendral: Velmarch", "Quendral - Velmarch\\SE\\", true},
};

TEST(GameAppEdition, ConstantsChooseSaveFolderAndTitle)
{
    const std::string install = GameAppScratch("gameapp_edition");
    std::string stringsFile;
    for (const SEditionCase& c : kEditionCases)
    {
        EnterInstallation(install);
        WriteFile("data/Scripts/Constants.lua", std::string("IS_COLLECTORS_EDITION = nil\n") + c.constants);
        CShellORB orb;
        orb.initiateResult = false;
        stringsFile = orb.Resource_MakePath("data\\text\\strings.txt");
        std::filesystem::create_directories(std::filesystem::path(stringsFile).parent_path());
        WriteFile(stringsFile, std::string("[ORBSTRINGTABLE]\n") + c.strings + "\n");
        {
            CTestGameApp app(install + "/save/");
            EXPECT_THAT(app.foundSaveFolder, testing::EndsWith(c.saveFolderEnd)) << c.constants;
            EXPECT_FALSE(app.Init()) << c.constants;
            EXPECT_EQ(c.title, Utf16ToUtf8(app.GetTitle().c_str())) << c.constants;
            const auto started = testing::Contains(std::string("Production name: ") + c.title +
                                                   " ( version: build Oct 16 2012 )");
            if (c.constantsFail)
                EXPECT_THAT(orb.logLines, testing::Not(started)) << c.constants;
            else
                EXPECT_THAT(orb.logLines, started) << c.constants;
            EXPECT_FALSE(app.AreScriptsReady());
        }
    }
    std::filesystem::remove(stringsFile);
}

TEST(GameAppEdition, ScreenSizeAndBitwiseFunctionsExistBeforeConstantsRun)
{
    EnterInstallation(GameAppScratch("gameapp_bitwise"));
    WriteFile("data/Scripts/Constants.lua",
              "seen = SCR_W .. 'x' .. SCR_H\n"
              "results = { bitwise_and(12, 10), bitwise_or(12, 10), bitwise_xor(12, 10), bitwise_not(0),\n"
              "            bitwise_and(-1, 255), bitwise_not(2147483647), bitwise_or(4294967296 + 5, 0),\n"
              "            bitwise_and(2147483648, -1), bitwise_xor(7.9, 0), bitwise_and(0/0, -1) }\n"
              "results = table.concat(results, ' ')\n");
    CShellORB orb;
    CTestGameApp app(GameAppScratch("gameapp_bitwise/save/"));

    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, "seen");
    lua_getglobal(L, "results");
    // 32-bit signed results; numbers beyond 32 bits wrap as their low 32 bits, NaN counts as 0.
    EXPECT_STREQ("1024x768", lua_tostring(L, -2));
    EXPECT_STREQ("8 14 6 -1 255 -2147483648 5 -2147483648 7 0", lua_tostring(L, -1));
    lua_pop(L, 2);
}

} // namespace

namespace {

TEST(GameAppMessages, BeforeTheScriptsAreReadyMessagesAreMessageBoxes)
{
    EnterInstallation(GameAppScratch("gameapp_messages"));
    WriteFile("data/Scripts/Constants.lua", "shown = 0\nfunction DisplayMessage() shown = shown + 1 end\n");
    CShellORB orb;
    CTestGameApp app(GameAppScratch("gameapp_messages/save/"));
    app.ShowMessage("WARNING", "Cannot switch");

    EXPECT_THAT(orb.Boxes(), testing::ElementsAre(testing::HasSubstr("Cannot switch")));
    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, "shown");
    EXPECT_EQ(0, lua_tointeger(L, -1));
    lua_pop(L, 1);
}

} // namespace
