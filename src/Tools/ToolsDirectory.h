// Tool folders: one sub-folder per inventory tool with its pictures, scanned once per folder.
#pragma once

#include <string>
#include <vector>

namespace Brackwen {

struct SToolInfo
{
    std::string toolName;
    std::string toolInvPath;
    std::string toolWindowPath;
    std::string toolEmptyPath;
    std::string toolUsePath;  // no picture is ever assigned to it
    std::string toolInvGrayPath;
    std::string toolInvShadowPath;
};

extern const char* const INV_ICON_NAME;         // "InvIcon"
extern const char* const WND_ICON_NAME;         // "WndIcon"
extern const char* const EMPTY_ICON_NAME;       // "EmptyIcon"
extern const char* const USE_ICON_NAME;         // "UseIcon"
extern const char* const INV_GRAY_ICON_NAME;    // "InvGrayIcon"
extern const char* const INV_SHADOW_ICON_NAME;  // "InvShadowIcon"

// The tools of `folder`, cached under the folder text exactly as given: a
// later call for the same text returns the same list whatever icon names it
// passes. Throws std::runtime_error, caching nothing, when the folder cannot
// be listed. The Lua functions "ParseToolsDirectory" and the classes
// "ToolInfo" and "vector_tool_info" belong to the game's global script API.
const std::vector<SToolInfo>& ScanToolsDirectory(const std::string& folder, const std::string& invIconName,
                                                 const std::string& wndIconName, const std::string& emptyIconName);

} // namespace Brackwen
