// The desktop-integration functions and their Lua globals.
#include "Brackwen/Engine/Application/DesktopIntegration.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/RegistryKey.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/StringHelpers.h"
#include "ZemtaFramework/Display/SaveFolder.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Sprite/orbEngineReference.h"
#include "platform/desktop/Wallpaper.h"
#include "platform/image/BmpWriter.h"
#include "platform/system/Process.h"
#include "platform/window/Desktop.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// Indexed by ChooseWallpaper's result, so the order of these suffixes must match its numbers 0 to
// 3.
const char* const kWallpaperSuffixes[] = {"-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp"};

// The primary screen's current size; false when there is no screen to fit a wallpaper to.
bool GetScreenSize(int& width, int& height)
{
    platform::DisplayMode mode;
    // A zero size is refused here because 0x0 would pass IsFourByThree (0 == 0) and pick the
    // 800x600 picture.
    if (!platform::GetDesktopMode(mode) || mode.width <= 0 || mode.height <= 0)
        return false;
    width = mode.width;
    height = mode.height;
    return true;
}

bool IsFourByThree(int width, int height)
{
    // Cross-multiplied so no division is needed. For example, 1024x768 gives 3072 == 3072, while
    // 1280x800 gives 3840 against 3200 and counts as another shape.
    return 3 * width == 4 * height;
}

// A wallpaper file that does not exist is never handed to the desktop, which would show an
// empty background instead of the old picture.
bool SetExistingFileAsWallpaper(const std::string& path)
{
    return IsFileExists(path) && platform::SetDesktopWallpaper(platform::ResolvePath(path));
}

// The loaded picture's own size (not the padded surface) as a BMP file.
bool SaveTextureAsBmp(const orbEngineReference& orb, HTEXTURE texture, const std::string& target)
{
    // Nothing is read until the lock succeeds, and every path after a successful lock reaches the
    // unlock.
    std::uint32_t* pixels = orb->Texture_Lock(texture, true);
    if (!pixels)
        return false;
    platform::image::BmpSource source;
    source.pixels = pixels;
    source.width = orb->Texture_GetWidth(texture, true);
    source.height = orb->Texture_GetHeight(texture, true);
    // The row stride is the surface's width, which can exceed the picture's width, so the writer
    // skips the padding at each row's end.
    source.pitch = orb->Texture_GetWidth(texture, false);
    std::string error;
    const bool written = platform::image::WriteBmp(target, source, error);
    // Unlocked whether or not the write succeeded, so a failed write leaves no texture locked.
    orb->Texture_Unlock(texture);
    return written;
}

} // namespace

// 800x600 gives 1, 1024x768 gives 0, 1600x1200 gives 2 (the 1280x960 picture), and 1920x1080 gives
// 3.
int ChooseWallpaper(int screenWidth, int screenHeight)
{
    if (!IsFourByThree(screenWidth, screenHeight))
        return 3;
    if (screenWidth == 1024)
        return 0;
    return screenWidth < 1024 ? 1 : 2;
}

bool SetSystemWallpaper(const std::string& baseName)
{
    int width = 0, height = 0;
    if (!GetScreenSize(width, height))
        return false;
    // The chosen name is joined to the installation folder without a separator, so the base name
    // carries whatever the folder path needs.
    return SetExistingFileAsWallpaper(platform::InstallationFolder() + baseName +
                                      kWallpaperSuffixes[ChooseWallpaper(width, height)]);
}

bool SetSystemWallpaper(const std::string& file1024x768, const std::string& file800x600,
                        const std::string& file1280x960, const std::string& fileOtherShape)
{
    int width = 0, height = 0;
    if (!GetScreenSize(width, height))
        return false;
    // Pointers keep the four names in ChooseWallpaper's order without copying them, and the result
    // indexes them directly.
    const std::string* files[] = {&file1024x768, &file800x600, &file1280x960, &fileOtherShape};
    return SetExistingFileAsWallpaper(platform::InstallationFolder() + *files[ChooseWallpaper(width, height)]);
}

bool SetSystemWallpaperConverted(const std::string& picture4x3, const std::string& pictureOtherShape)
{
    // Fails early only when neither picture exists. If just the chosen one is missing, the load
    // below returns a null handle and the call returns false.
    if (!IsFileExists(picture4x3) && !IsFileExists(pictureOtherShape))
        return false;
    int width = 0, height = 0;
    if (!GetScreenSize(width, height))
        return false;
    const std::string& chosen = IsFourByThree(width, height) ? picture4x3 : pictureOtherShape;
    // The BMP goes into the wallpaper folder and not beside the source, since the source may sit
    // in a resource pack.
    const std::string target = GetWallpaperFolder() + ExtractFileName(chosen) + ".bmp";

    orbEngineReference orb;
    const HTEXTURE texture = orb->Texture_Load(chosen.c_str());
    if (!texture)
        return false;
    const bool saved = SaveTextureAsBmp(orb, texture, target);
    // Freed before the desktop is asked, because the desktop reads the BMP file and no longer
    // needs the texture.
    orb->Texture_Free(texture);
    // Only a desktop that took the picture counts as success.
    return saved && platform::SetDesktopWallpaper(platform::ResolvePath(target));
}

std::string GetWallpaperFolder()
{
    // Documents is used only after a write test passes there.
    const std::string documents = GetFolderPath(static_cast<int>(platform::SpecialFolder::Documents), "");
    if (!documents.empty() && WriteTest(documents))
        return documents;
    const ZemtaFramework::CEngine* engine = GetEngine();
    // With no engine the folder is empty, so the BMP's path is just the file name.
    return engine ? engine->GetSavePath() : std::string();
}

void SetSystemScreenSaver(const std::string& file)
{
    const std::string path = platform::InstallationFolder() + file;
    if (ExtractFileExtention(path) == "exe")
    {
        // The program gets its resolved path as the only item of its argument list, and nothing is
        // recorded.
        platform::StartProgram({platform::ResolvePath(path)});
        return;
    }
    // Only an existing file has a full path to record.
    if (!IsFileExists(path))
        return;
    CRegistryKey key("Control Panel\\Desktop");
    // A key that fails to open leaves the setting unchanged and reports nothing.
    if (key.IsOpen())
        key.WriteString("SCRNSAVE.EXE", platform::ResolvePath(path));
}

namespace {

// The names scripts call the copy by, for the warnings.
const char* CopyCallName(platform::SpecialFolder folder)
{
    switch (folder)
    {
    // Spelled as the registered script name, so the warning names what the script actually called.
    case platform::SpecialFolder::Documents: return "SaveResourceIntoMyDocumetsFolder";
    case platform::SpecialFolder::Music: return "SaveResourceIntoMyMusicFolder";
    case platform::SpecialFolder::Pictures: return "SaveResourceIntoMyPicturesFolder";
    default: return "SaveResourceIntoSpecialFolder";
    }
}

// Why the target name is not one file's name in the folder, or empty when it is: a separator
// or ".." would write elsewhere or make folders.
std::string WhyTargetIsNoFileName(const std::string& folderPath, const std::string& targetName)
{
    // Checked in order, and the first reason found is returned. An empty result means the name is
    // acceptable.
    if (targetName.empty() || targetName == "." || targetName == "..")
        return "it names no file";
    if (targetName.find_first_of("/\\") != std::string::npos)
        return "it holds a folder separator";
    // Only reached for a plain name without separators, so this asks the platform whether the
    // folder accepts that exact name.
    if (!platform::FileNameFits(folderPath, targetName))
        return "the folder cannot hold a file of that name";
    return std::string();
}

} // namespace

bool SaveResourceIntoSpecialFolder(const std::string& resourceFile, const std::string& targetName,
                                   platform::SpecialFolder folder)
{
    const std::string folderPath = platform::SpecialFolderPath(folder);
    // A folder the platform cannot name ends the copy with no warning.
    if (folderPath.empty())
        return false;
    // An absolute source, or one that climbs out with "..", would copy any file the player can read.
    std::string why = WhyPathLeavesItsFolder(resourceFile, "the game's folder");
    // The source is checked first, so a bad source is reported alone even when the target is also
    // bad. The else-if both assigns and tests the reason.
    if (!why.empty())
        why = "the source \"" + resourceFile + "\" is refused: " + why + ".";
    else if (!(why = WhyTargetIsNoFileName(folderPath, targetName)).empty())
        why = "the target name \"" + targetName + "\" is refused: " + why + ".";
    if (!why.empty())
    {
        // The names come from scripts, so the message is escaped before it reaches the log.
        GetGameLog()->Warning(EscapeHtml(std::string(CopyCallName(folder)) + ": " + why));
        return false;
    }
    std::string contents;
    // The source is read whole from the installation folder under the Text read limit, and a
    // failed read returns false without a warning.
    if (!platform::ReadWholeFile(platform::InstallationFolder() + resourceFile, contents, platform::ReadLimit::Text))
        return false;
    // The target is joined with "/" after WhyTargetIsNoFileName has ruled out separators, so the
    // file lands directly in the special folder.
    return platform::WriteFileAtomically(folderPath + "/" + targetName, contents);
}

namespace {

// Scripts get an answer from the two-picture form only.
void SetWallpaperByBaseName(const std::string& baseName)
{
    // The result is dropped because luabind binds a void function here.
    SetSystemWallpaper(baseName);
}

void SetWallpaperFromFour(const std::string& file1024x768, const std::string& file800x600,
                          const std::string& file1280x960, const std::string& fileOtherShape)
{
    SetSystemWallpaper(file1024x768, file800x600, file1280x960, fileOtherShape);
}

bool SaveResourceIntoMyDocumentsFolder(const std::string& resourceFile, const std::string& targetName)
{
    return SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Documents);
}

bool SaveResourceIntoMyMusicFolder(const std::string& resourceFile, const std::string& targetName)
{
    return SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Music);
}

bool SaveResourceIntoMyPicturesFolder(const std::string& resourceFile, const std::string& targetName)
{
    return SaveResourceIntoSpecialFolder(resourceFile, targetName, platform::SpecialFolder::Pictures);
}

// luabind picks among the three SetSystemWallpaper bindings by the arguments a script passes: one,
// four or two strings.
bool RegisterSystemFunctions()
{
    // "Documets" is the name the game's scripts call.
    luabind::module(GetScriptHost()->GetState())[
        luabind::def("SetSystemWallpaper", &SetWallpaperByBaseName),
        luabind::def("SetSystemWallpaper", &SetWallpaperFromFour),
        luabind::def("SetSystemWallpaper", &SetSystemWallpaperConverted),
        luabind::def("SetSystemScreenSaver", &SetSystemScreenSaver),
        luabind::def("SaveResourceIntoMyDocumetsFolder", &SaveResourceIntoMyDocumentsFolder),
        luabind::def("SaveResourceIntoMyMusicFolder", &SaveResourceIntoMyMusicFolder),
        luabind::def("SaveResourceIntoMyPicturesFolder", &SaveResourceIntoMyPicturesFolder)
    ];
    // Always returns true, since the deferred-call queue takes a bool-returning function.
    return true;
}

} // namespace

// Runs during static initialisation and only queues the registration, which happens later at the
// DesktopIntegration binding order, once the script host is expected to exist.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::DesktopIntegration, &RegisterSystemFunctions);

} // namespace Brackwen

// The docs are added during static initialisation as well, and the bool exists only so the call
// runs.
static bool Described = AddScriptDocs("Desktop", {
    {"SaveResourceIntoMyDocumetsFolder", "Copies the game's file (first, inside the game's folder) into the player's Documents folder under the name (second, a file name without folders), replacing a file of that name; true when copied."},
    {"SaveResourceIntoMyMusicFolder", "Copies the game's file (first, inside the game's folder) into the player's Music folder under the name (second, a file name without folders), replacing a file of that name; true when copied."},
    {"SaveResourceIntoMyPicturesFolder", "Copies the game's file (first, inside the game's folder) into the player's Pictures folder under the name (second, a file name without folders), replacing a file of that name; true when copied."},
    {"SetSystemScreenSaver", "Records the screen saver the game offers; a program ending in \".exe\" is started."},
    {"SetSystemWallpaper", "Sets the desktop's wallpaper from the game's picture, with optional style and colours; false when the desktop cannot."},
});
