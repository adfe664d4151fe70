// The picture on the user's desktop, set through the settings tool of the running desktop.
#pragma once

#include <string>

namespace platform {

// Makes the picture file (an absolute path) the wallpaper of the user's desktop. GNOME and the
// desktops built on its settings take it through gsettings, KDE Plasma through
// plasma-apply-wallpaperimage; the desktop is told by XDG_CURRENT_DESKTOP. False when the
// running desktop is neither, the tool is missing or it refused the picture.
bool SetDesktopWallpaper(const std::string& imagePath);

// The file: URI of an absolute path, every byte outside the unreserved characters and "/"
// written as "%" and two hexadecimal digits.
std::string FileUri(const std::string& absolutePath);

} // namespace platform
