// The per-user settings store, in the shape of a registry key: keys named by
// paths like "Control Panel\Desktop", each holding named string values.
#pragma once

#include <string>

namespace platform {

// The store is one text file, $XDG_CONFIG_HOME/quendral/settings.ini (the
// config folder defaults to ~/.config): a "[key path]" line starts each key,
// "name=value" lines follow. Key paths and value names compare without regard
// to letter case, as registry names do. "%", line ends, "=" and "[" in names
// and "]" in key paths are written as "%" and two hexadecimal digits.
class SettingsKey
{
public:
    // Opens the key, creating it (and the file) when missing.
    explicit SettingsKey(const std::string& path);

    bool IsOpen() const { return m_open; }
    bool WasCreated() const { return m_created; }

    // The value, or empty when the key is not open or has no such value.
    std::string ReadString(const std::string& name) const;
    // False when the key is not open or the file cannot be written.
    bool WriteString(const std::string& name, const std::string& value);

private:
    std::string m_path;
    bool m_open = false;
    bool m_created = false;
};

// Where the store lives: a folder of the player's own below the XDG config folder; empty when
// the user has no home folder.
std::string SettingsFilePath();

} // namespace platform
