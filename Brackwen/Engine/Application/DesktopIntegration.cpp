// The desktop-integration functions and their Lua globals.
#include "Brackwen/Engine/Application/DesktopIntegration.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

bool SaveResourceIntoSpecialFolder(const std::string& resourceFile, const std::string& targetName,
                                   platform::SpecialFolder folder)
{
    const std::string folderPath = platform::SpecialFolderPath(folder);
    std::string contents;
    if (folderPath.empty() || !platform::ReadWholeFile(platform::ExecutableFolder() + resourceFile, contents))
        return false;
    return platform::WriteFileAtomically(folderPath + "/" + targetName, contents);
}

namespace {

void SaveResourceIntoMyDocumentsFolder(const std::string& resourceFile, const std::string& targetName)
{
    SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Documents);
}

void SaveResourceIntoMyMusicFolder(const std::string& resourceFile, const std::string& targetName)
{
    SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Music);
}

void SaveResourceIntoMyPicturesFolder(const std::string& resourceFile, const std::string& targetName)
{
    SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Pictures);
}

bool RegisterSystemFunctions()
{
    // "Documets" is the name the game's scripts call.
    luabind::module(GetScriptHost()->GetState())[
        luabind::def("SaveResourceIntoMyDocumetsFolder", &SaveResourceIntoMyDocumentsFolder),
        luabind::def("SaveResourceIntoMyMusicFolder", &SaveResourceIntoMyMusicFolder),
        luabind::def("SaveResourceIntoMyPicturesFolder", &SaveResourceIntoMyPicturesFolder)
    ];
    return true;
}

} // namespace

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::DesktopIntegration, &RegisterSystemFunctions);

} // namespace Brackwen
