// The helper globals: paths and folders, strings and the string table, tools folders and spline keys.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/PathHelpers.h"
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
template <class List>
void CheckIndex(const List& list, std::size_t index)
{
    if (index >= list.size())
        throw std::out_of_range("index " + std::to_string(index) + " is not below the size " +
                                std::to_string(list.size()));
}

std::string StringAt(const StringList& list, std::size_t index)
{
    CheckIndex(list, index);
    return list[index];
}

void EraseAt(StringList& list, std::size_t index)
{
    CheckIndex(list, index);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void PushBack(StringList& list, const std::string& text)
{
    list.push_back(text);
}

std::size_t StringCount(const StringList& list)
{
    return list.size();
}

Brackwen::SToolInfo ToolAt(const ToolList& list, std::size_t index)
{
    CheckIndex(list, index);
    return list[index];
}

std::size_t ToolCount(const ToolList& list)
{
    return list.size();
}

// Scripts pass the text first and the delimiter characters second.
StringList ExplodeStringForScripts(const std::string& text, const std::string& delimiters)
{
    return ExplodeString(delimiters, text);
}

const ToolList& ParseTools(const std::string& folder)
{
    return Brackwen::ScanToolsDirectory(folder, Brackwen::INV_ICON_NAME, Brackwen::WND_ICON_NAME,
                                        Brackwen::EMPTY_ICON_NAME);
}

const ToolList& ParseToolsWithIcons(const std::string& folder, const std::string& invIcon, const std::string& wndIcon)
{
    return Brackwen::ScanToolsDirectory(folder, invIcon, wndIcon, Brackwen::EMPTY_ICON_NAME);
}

std::string GetString(const std::string& key)
{
    return GetStringTable()->Get(key);
}

void SetStringTable(const std::string& path)
{
    GetStringTable()->Load(path);
}

} // namespace

void BindHelpers(lua_State* L)
{
    using namespace luabind;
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
        def("MakePositionKeysBySpline", &MakePositionKeysBySpline),
        def("GetString", &GetString),
        def("SetStringTable", &SetStringTable)
    ];
}

} // namespace GameBindings
