// Scanning a tools folder into tool records, with the process-wide cache.
#include "src/Tools/ToolsDirectory.h"

#include "Brackwen/Core/PathHelpers.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace Brackwen {

// Definitions for the header's extern declarations; ScanTool tests the gray and shadow names
// itself, while the inventory, window and empty names reach it as arguments.
const char* const INV_ICON_NAME = "InvIcon";
const char* const WND_ICON_NAME = "WndIcon";
const char* const EMPTY_ICON_NAME = "EmptyIcon";
const char* const USE_ICON_NAME = "UseIcon";
const char* const INV_GRAY_ICON_NAME = "InvGrayIcon";
const char* const INV_SHADOW_ICON_NAME = "InvShadowIcon";

namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& ending)
{
    // Needed because std::equal with three iterators reads as many characters of text as ending
    // has.
    if (ending.size() > text.size())
        return false;
    // Compares backwards from both ends, ignoring case: "lamp_invicon" ends with "InvIcon". The
    // cast to unsigned char keeps tolower's argument in its defined range.
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Builds a backslash path from the folder text: "data/tools_basic" and "Key" give
// "data\tools_basic\Key"; an empty folder gives the name alone.
std::string NativeJoin(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + name;
}

SToolInfo ScanTool(const std::filesystem::path& toolFolder, const std::string& toolPath,
                   const std::string& invIconName, const std::string& wndIconName,
                   const std::string& emptyIconName)
{
    SToolInfo tool;
    std::error_code error;
    // With the error_code overloads a failed listing ends the loop quietly, keeping whatever
    // pictures were found; sub-folders and other non-files are skipped.
    for (std::filesystem::directory_iterator it(toolFolder, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        const std::string fileName = it->path().filename().string();
        // Matching is on the stem, so the extension does not matter: "LAMP_WNDICON.jpg" is a
        // window picture.
        const std::string stem = GetFileStem(fileName);
        const std::string path = NativeJoin(toolPath, fileName);
        // The first matching ending wins: "InvGrayIcon" is tested before the
        // window and empty names, and a caller's inventory name comes first.
        if (EndsWithIgnoringCase(stem, invIconName))
            tool.toolInvPath = path;
        else if (EndsWithIgnoringCase(stem, INV_GRAY_ICON_NAME))
            tool.toolInvGrayPath = path;
        else if (EndsWithIgnoringCase(stem, INV_SHADOW_ICON_NAME))
            tool.toolInvShadowPath = path;
        else if (EndsWithIgnoringCase(stem, wndIconName))
            tool.toolWindowPath = path;
        else if (EndsWithIgnoringCase(stem, emptyIconName))
            tool.toolEmptyPath = path;
    }
    // The fallbacks chain: gray takes the inventory picture, then shadow takes gray, so a tool
    // with only its inventory picture has it in all three.
    if (tool.toolInvGrayPath.empty())
        tool.toolInvGrayPath = tool.toolInvPath;
    if (tool.toolInvShadowPath.empty())
        tool.toolInvShadowPath = tool.toolInvGrayPath;
    return tool;
}

} // namespace

const std::vector<SToolInfo>& ScanToolsDirectory(const std::string& folder, const std::string& invIconName,
                                                 const std::string& wndIconName, const std::string& emptyIconName)
{
    // Lives for the process. std::map never moves its elements, so returned references stay valid
    // as other folders are added.
    static std::map<std::string, std::vector<SToolInfo>> cache;
    auto cached = cache.find(folder);
    if (cached != cache.end())
        return cached->second;

    std::error_code error;
    // The folder is resolved only for listing; the stored paths are built from the folder text as
    // given.
    std::filesystem::directory_iterator it(platform::ResolvePath(folder), error);
    if (error)
        throw std::runtime_error("Cannot list the tools folder \"" + folder + "\": " + error.message());

    std::vector<SToolInfo> tools;
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
    {
        if (!it->is_directory(error))
            continue;
        const std::string folderName = it->path().filename().string();
        SToolInfo tool = ScanTool(it->path(), NativeJoin(folder, folderName), invIconName, wndIconName,
                                  emptyIconName);
        // A folder without both an inventory and a window picture is no tool.
        if (tool.toolInvPath.empty() || tool.toolWindowPath.empty())
            continue;
        // The stem drops the last extension: "Lamp.old" is the tool "Lamp".
        tool.toolName = GetFileStem(folderName);
        tools.push_back(tool);
    }
    // A failure part-way through the listing also throws, before anything is cached.
    if (error)
        throw std::runtime_error("Cannot list the tools folder \"" + folder + "\": " + error.message());
    return cache.emplace(folder, std::move(tools)).first->second;
}

} // namespace Brackwen
