// Desktop extras that scripts hand the player: a wallpaper fitted to the screen, a screen saver,
// and copies of installation files into the player's Documents, Music and Pictures folders.
#pragma once

#include "platform/files/Files.h"

#include <string>

namespace Brackwen {

// Which of the four wallpapers fits a screen of that size: 0 for a 4:3 screen exactly 1024
// wide, 1 for a narrower and 2 for a wider 4:3 screen, 3 for any other shape.
int ChooseWallpaper(int screenWidth, int screenHeight);

// The wallpaper file beside the executable named by the base name and the suffix of the
// screen's shape ("-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp").
bool SetSystemWallpaper(const std::string& baseName);
// The one of the four files beside the executable that fits the screen, in ChooseWallpaper's
// order.
bool SetSystemWallpaper(const std::string& file1024x768, const std::string& file800x600,
                        const std::string& file1280x960, const std::string& fileOtherShape);
// The first picture on a 4:3 screen, else the second, loaded as a texture (so any texture
// format and the resource packs serve), saved as a BMP file into the wallpaper folder and made
// the wallpaper.
bool SetSystemWallpaperConverted(const std::string& picture4x3, const std::string& pictureOtherShape);
// Where converted wallpapers go: the Documents folder, or the engine's save folder when
// Documents cannot be written. Ends in a separator.
std::string GetWallpaperFolder();

// Starts the file beside the executable when its extension is "exe"; any other existing file
// is recorded as the screen saver under "Control Panel\Desktop", value "SCRNSAVE.EXE".
void SetSystemScreenSaver(const std::string& file);

// Copies the file named relative to the game's folder to the special folder under the target
// name, replacing a file of that name. A source outside the game's folder (absolute, or leading
// out through "..") and a target that is not a plain file name (a separator, "." or "..") are
// refused with a warning that names the script's call. True when the copy was written.
bool SaveResourceIntoSpecialFolder(const std::string& resourceFile, const std::string& targetName,
                                   platform::SpecialFolder folder);

} // namespace Brackwen
