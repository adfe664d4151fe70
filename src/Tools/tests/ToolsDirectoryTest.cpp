// Scanning tool folders: which files make a tool, the fallbacks, and the cache.
#include "src/Tools/ToolsDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Brackwen::ScanToolsDirectory;

namespace {

// Makes <folder>/<tool>/<file> below the working folder (the test's own) for
// every "tool/file" given; a name without "/" is a plain file in the folder.
// Returns the folder as scripts name it, relative to the working folder.
std::string MakeToolsFolder(const std::string& folder, std::initializer_list<const char*> files)
{
    const std::filesystem::path root = folder;
    // Removing the folder first keeps files from an earlier run out of this one; every file gets
    // one byte, as only the names matter.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const char* file : files)
    {
        const std::filesystem::path path = root / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    return root.string();
}

// Tools are looked up by name because directory listing order is unspecified; null when no tool
// has the name.
const Brackwen::SToolInfo* Find(const std::vector<Brackwen::SToolInfo>& tools, const std::string& name)
{
    for (const auto& tool : tools)
        if (tool.toolName == name)
            return &tool;
    return nullptr;
}

} // namespace

TEST(ToolsDirectory, AFolderWithBothPicturesIsATool)
{
    // Two tools: Rope is dropped because the stem "InvIconRope_WndIc" ends with neither picture
    // name, and "loose_InvIcon.png" lies in the folder itself, not in a sub-folder.
    const std::string root = MakeToolsFolder("data/tools_basic", {"Key/Key_InvIcon.png", "Key/Key_WndIcon.png",
                                                             "Lamp.old/lamp_invicon.png", "Lamp.old/LAMP_WNDICON.jpg",
                                                             "Lamp.old/Lamp_InvGrayIcon.png",
                                                             "Lamp.old/Lamp_EmptyIcon.png",
                                                             "Rope/Rope_InvIcon.png", "Rope/InvIconRope_WndIc.png",
                                                             "loose_InvIcon.png"});
    const auto& tools = ScanToolsDirectory(root, "InvIcon", "WndIcon", "EmptyIcon");
    ASSERT_EQ(tools.size(), 2u);

    const auto* key = Find(tools, "Key");
    ASSERT_TRUE(key);
    // Paths use the folder text with backslashes, whatever separator the platform uses.
    EXPECT_EQ(key->toolInvPath, "data\\tools_basic\\Key\\Key_InvIcon.png");
    EXPECT_EQ(key->toolWindowPath, "data\\tools_basic\\Key\\Key_WndIcon.png");
    EXPECT_EQ(key->toolInvGrayPath, key->toolInvPath);
    EXPECT_EQ(key->toolInvShadowPath, key->toolInvPath);
    EXPECT_EQ(key->toolEmptyPath, "");
    EXPECT_EQ(key->toolUsePath, "");

    const auto* lamp = Find(tools, "Lamp");
    ASSERT_TRUE(lamp);
    // Matching ignores case, and the tool name drops ".old" from its folder's name.
    EXPECT_EQ(lamp->toolInvPath, "data\\tools_basic\\Lamp.old\\lamp_invicon.png");
    EXPECT_EQ(lamp->toolInvGrayPath, "data\\tools_basic\\Lamp.old\\Lamp_InvGrayIcon.png");
    EXPECT_EQ(lamp->toolInvShadowPath, lamp->toolInvGrayPath);
    EXPECT_EQ(lamp->toolEmptyPath, "data\\tools_basic\\Lamp.old\\Lamp_EmptyIcon.png");
}

TEST(ToolsDirectory, TheSameFolderTextIsScannedOnce)
{
    const std::string root = MakeToolsFolder("tools_cached", {"Key/Key_Inv.png", "Key/Key_Wnd.png"});
    // Short endings work too: the stem "Key_Inv" ends with "Inv".
    const auto& first = ScanToolsDirectory(root, "Inv", "Wnd", "EmptyIcon");
    ASSERT_EQ(first.size(), 1u);
    std::filesystem::remove_all(root);
    // Though the folder is gone and the names differ, the same text returns the very same cached
    // list.
    const auto& second = ScanToolsDirectory(root, "InvIcon", "WndIcon", "EmptyIcon");
    EXPECT_EQ(&first, &second);
    // A trailing slash makes other text: it is not cached, so it is scanned, and the folder no
    // longer exists.
    EXPECT_THROW(ScanToolsDirectory(root + "/", "Inv", "Wnd", "EmptyIcon"), std::runtime_error);
}

TEST(ToolsDirectory, AMissingFolderFailsAndIsNotCached)
{
    const std::string root = "tools_later";
    std::filesystem::remove_all(root);
    // The failure caches nothing, so once the folder exists the same text is scanned and finds
    // Key.
    EXPECT_THROW(ScanToolsDirectory(root, "InvIcon", "WndIcon", "EmptyIcon"), std::runtime_error);
    MakeToolsFolder("tools_later", {"Key/Key_InvIcon.png", "Key/Key_WndIcon.png"});
    EXPECT_EQ(ScanToolsDirectory(root, "InvIcon", "WndIcon", "EmptyIcon").size(), 1u);
}
