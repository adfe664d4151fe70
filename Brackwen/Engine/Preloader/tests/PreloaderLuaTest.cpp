// The preloader's Lua class, its global and "IsPreloadManagerEnabled".
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "engine/testing/RecordingORB.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

// Reads a Lua global as a number; lua_tonumber gives 0 for a nil or non-numeric global, so an
// unset global reads 0.
double LuaNumber(const char* global)
{
    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, global);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

TEST(PreloaderLua, ScriptsListAndPreloadFolders)
{
    // The process-wide cache and preloader keep the engine they were made
    // with until the process ends.
    static RecordingORB* const engine = new RecordingORB;
    (void)engine;

    // Writes its files under the test's temporary folder, with a subfolder so that ParseFolder has
    // to look below the top level.
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/lua/Scene";
    std::filesystem::create_directories(folder + "/sub");
    // Sizes against the script's limits: the 4-byte PNG is under 5, the 2-byte JPEG is not under
    // 2, and the text file is of no listed kind.
    platform::WriteFileAtomically(folder + "/a.png", "1234");
    platform::WriteFileAtomically(folder + "/sub/b.jpg", "12");
    platform::WriteFileAtomically(folder + "/c.txt", "1");

    Brackwen::CResourcePreloadManager* preloader = Brackwen::GetResourcePreloadManager();
    // The limits are set through the Lua class before ParseFolder runs, so the listing uses the
    // script's sizes.
    GetScriptHost()->DoString(
        "enabled = IsPreloadManagerEnabled() and 1 or 0\n"
        "local m = GResourcePreloadManager\n"
        "m:SetMaxSizePNG(5) m:SetMaxSizeJPG(2) m:SetMaxSizeDDS(1)\n"
        "m:SetFPSThrashold(30) m:SetFPSBufferSize(0) m:SetDistanceToPurge(0)\n"
        "m:SetThreadResourceLoadDelay(1.5)\n"
        "local list = m:ParseFolder('" + folder + "')\n"
        "listed = #list\n"
        "m:PreloadTextures('" + folder + "', list)\n"
        "m:PreloadTextures('elsewhere', { 'x.png', 42, 'y.png' })\n"
        "m:PreloadTextures('nothing', {})\n"
        "done = 1\n");
    // done is set on the script's last line, so it reads 1 only when every call before it ran
    // through.
    EXPECT_EQ(LuaNumber("done"), 1);
    EXPECT_EQ(LuaNumber("enabled"), 1);
    EXPECT_EQ(LuaNumber("listed"), 1);  // the JPEG is not under 2 bytes

    std::vector<Brackwen::SPreloadFolder> folders = preloader->Folders();
    // The empty list under 'nothing' adds no folder, which leaves the scanned folder first and
    // 'elsewhere' second.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].name, MakeLowerNativePath(folder));
    ASSERT_EQ(folders[0].files.size(), 1u);
    EXPECT_EQ(folders[0].files[0].name, MakeLowerNativePath(folder + "/a.png"));
    ASSERT_EQ(folders[1].files.size(), 2u);  // only the strings of the list
    EXPECT_EQ(folders[1].files[1].name, "y.png");

    // Distance 0 counts as 1: the second purge drops both.
    preloader->PurgeFolders();
    preloader->PurgeFolders();
    EXPECT_TRUE(preloader->Folders().empty());
}

} // namespace
