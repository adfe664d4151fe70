// The wallpaper through GNOME's gsettings or KDE Plasma's plasma-apply-wallpaperimage.
#include "platform/desktop/Wallpaper.h"

#include "platform/system/Process.h"

#include <cstdlib>
#include <sstream>

namespace platform {
namespace {

// A settings tool that does not answer within this time is given up (and killed), so that a
// desktop without its settings service never hangs the game.
constexpr double kToolTimeoutSeconds = 10.0;

// XDG_CURRENT_DESKTOP is a ":"-separated list, e.g. "ubuntu:GNOME".
bool DesktopIs(const std::string& name)
{
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (!desktops)
        return false;
    std::istringstream list(desktops);
    std::string entry;
    while (std::getline(list, entry, ':'))
        if (entry == name)
            return true;
    return false;
}

bool SetGnomeWallpaper(const std::string& imagePath)
{
    const std::string uri = FileUri(imagePath);
    if (!RunProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}, kToolTimeoutSeconds))
        return false;
    // The dark style has a picture of its own; older versions lack the key, which is no failure.
    RunProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}, kToolTimeoutSeconds);
    return true;
}

} // namespace

std::string FileUri(const std::string& absolutePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : absolutePath)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain)
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0F];
        }
    }
    return uri;
}

bool SetDesktopWallpaper(const std::string& imagePath)
{
    if (DesktopIs("KDE"))
        return RunProgram({"plasma-apply-wallpaperimage", imagePath}, kToolTimeoutSeconds);
    if (DesktopIs("GNOME") || DesktopIs("Unity"))
        return SetGnomeWallpaper(imagePath);
    return false;
}

} // namespace platform
