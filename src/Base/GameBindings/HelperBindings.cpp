// The helper globals: paths and folders, strings and the string table, tools folders and spline keys.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "ZemtaFramework/Effector/AnimationEffector.h"
#include "ZemtaFramework/Effector/MakePositionKeysBySpline.h"
#include "src/Tools/ToolsDirectory.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace GameBindings {

namespace {

using StringList = std::vector<std::string>;
using ToolList = std::vector<Brackwen::SToolInfo>;

// An index out of range is a script error, not a read past the list.
std::string StringAt(const StringList& list, double index)
{
    // ScriptIndex checks the number against the size before indexing. The string is returned as a
    // copy, so changing it in the script leaves the list as it was.
    return list[ScriptIndex(index, list.size(), "vector_string:get")];
}

void EraseAt(StringList& list, double index)
{
    // The checked index is cast for iterator arithmetic. Erasing moves the later strings down:
    // erasing 0 from {"a", "b"} leaves "b" at 0.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(ScriptIndex(index, list.size(), "vector_string:erase")));
}

void PushBack(StringList& list, const std::string& text)
{
    // The text is copied onto the end of the list.
    list.push_back(text);
}

std::size_t StringCount(const StringList& list)
{
    return list.size();
}

Brackwen::SToolInfo ToolAt(const ToolList& list, double index)
{
    // Same check as for strings. The SToolInfo is returned as a copy.
    return list[ScriptIndex(index, list.size(), "vector_tool_info:get")];
}

std::size_t ToolCount(const ToolList& list)
{
    return list.size();
}

// A negative count from a script would wrap to some four billion keys.
void MakePositionKeysBySplineForScripts(ZemtaFramework::CAnimationEffector* effector, const orbVector& start,
                                        const orbVector& startControl, const orbVector& end,
                                        const orbVector& endControl, double count, float timeScale, float timeOffset)
{
    // ScriptInteger checks the count against 1 to kMaxSplineKeyCount before the cast, so only a
    // number in that range is turned into unsigned.
    const auto keys = static_cast<unsigned>(ScriptInteger(count, 1, kMaxSplineKeyCount, "MakePositionKeysBySpline"));
    // The two points, their control points and the time scale and offset are passed through
    // unchanged.
    MakePositionKeysBySpline(effector, start, startControl, end, endControl, keys, timeScale, timeOffset);
}

// Scripts pass the text first and the delimiter characters second.
StringList ExplodeStringForScripts(const std::string& text, const std::string& delimiters)
{
    // ExplodeString takes the delimiters first, so a script's ExplodeString("a,b", ",") becomes
    // ExplodeString(",", "a,b") here.
    return ExplodeString(delimiters, text);
}

const ToolList& ParseTools(const std::string& folder)
{
    // The reference comes straight from ScanToolsDirectory and is not copied here. The three icon
    // names are the Brackwen defaults.
    return Brackwen::ScanToolsDirectory(folder, Brackwen::INV_ICON_NAME, Brackwen::WND_ICON_NAME,
                                        Brackwen::EMPTY_ICON_NAME);
}

const ToolList& ParseToolsWithIcons(const std::string& folder, const std::string& invIcon, const std::string& wndIcon)
{
    // Only the inventory and window icon names come from the script; the empty icon keeps its
    // default.
    return Brackwen::ScanToolsDirectory(folder, invIcon, wndIcon, Brackwen::EMPTY_ICON_NAME);
}

std::string GetString(const std::string& key)
{
    // The one-argument lookup; the table itself handles a missing key.
    return GetStringTable()->Get(key);
}

std::string GetStringSaidAt(const std::string& key, const std::string& where)
{
    // The second argument is passed to the table as the place the key was asked for.
    return GetStringTable()->Get(key, where);
}

void SetStringTable(const std::string& path)
{
    // The path goes straight to the string table's Load, which returns nothing to the script.
    GetStringTable()->Load(path);
}

} // namespace

void BindHelpers(lua_State* L)
{
    using namespace luabind;
    // ParseToolsDirectory and GetString are each bound twice, and luabind chooses between the two
    // by argument count: one or three for ParseToolsDirectory, one or two for GetString.
    // vector_string and vector_tool_info register no constructor, so scripts only receive them
    // from C++. The ToolInfo fields are read-only.
    module(L)[
        class_<StringList>("vector_string")
            .def("push_back", &PushBack)
            .def("get", &StringAt)
            .def("size", &StringCount)
            .def("erase", &EraseAt),
        class_<Brackwen::SToolInfo>("ToolInfo")
            .def_readonly("toolName", &Brackwen::SToolInfo::toolName)
            .def_readonly("toolInvPath", &Brackwen::SToolInfo::toolInvPath)
            .def_readonly("toolWindowPath", &Brackwen::SToolInfo::toolWindowPath),
        class_<ToolList>("vector_tool_info")
            .def("get", &ToolAt)
            .def("size", &ToolCount),
        def("ParseToolsDirectory", &ParseTools),
        def("ParseToolsDirectory", &ParseToolsWithIcons),
        def("ExtractFileExtention", &ExtractFileExtention),
        def("ExtractFileName", &ExtractFileName),
        def("ExtractFilePath", &ExtractFilePath),
        def("IsFileExists", &IsFileExists),
        def("IsDirectory", &IsDirectory),
        def("ParseDirectory", &ParseDirectory),
        def("ExplodeString", &ExplodeStringForScripts),
        def("MakePositionKeysBySpline", &MakePositionKeysBySplineForScripts),
        def("GetString", &GetString),
        def("GetString", &GetStringSaidAt),
        def("SetStringTable", &SetStringTable)
    ];
}

} // namespace GameBindings

// As in the other binding files, these are descriptions only, with each key matching a def name in
// BindHelpers.
static bool Described = AddScriptDocs("Helpers", {
    {"ExplodeString", "The string split at every separator (second)."},
    {"ExtractFileExtention", "The file name's extension."},
    {"ExtractFileName", "The file name without its folder."},
    {"ExtractFilePath", "The folder of the file name."},
    {"GetString", "The string table's text of the key; a key the table lacks is said once, at the script line asking, or at the second argument (\"file:line\" and what there asked for it) when one is given."},
    {"IsDirectory", "Whether the path is a folder."},
    {"IsFileExists", "Whether the file exists."},
    {"MakePositionKeysBySpline", "Sets position keys on the effector along the spline through four points, from a start time for a duration, in this many steps."},
    {"ParseDirectory", "The files of the folder."},
    {"ParseToolsDirectory", "The tools of the folder (with the inventory and window picture suffixes)."},
    {"SetStringTable", "Reads the string table file; its texts replace those of the same keys."},
    {"ToolInfo", "A tool of a tools folder: its name and its two pictures."},
    {"ToolInfo:toolInvPath", "The picture shown in the inventory."},
    {"ToolInfo:toolName", "The tool's name."},
    {"ToolInfo:toolWindowPath", "The picture shown in the window."},
    {"vector_string", "A list of strings."},
    {"vector_string:erase", "Removes the string of this number (from 0)."},
    {"vector_string:get", "The string of this number (from 0)."},
    {"vector_string:push_back", "Adds a string at the end."},
    {"vector_string:size", "The number of strings."},
    {"vector_tool_info", "A list of tools."},
    {"vector_tool_info:get", "The tool of this number (from 0)."},
    {"vector_tool_info:size", "The number of tools."},
});
