// A key of the per-user settings for reading and writing named string values.
#pragma once

#include "platform/settings/SettingsKey.h"

#include <string>

// Opens the key, creating it when missing. A key that could not be opened
// reads every value as empty and refuses every write; nothing throws. Both
// failures are written to the game log.
class CRegistryKey
{
public:
    explicit CRegistryKey(const std::string& path);

    bool IsOpen() const;
    bool WasCreated() const;

    // Values of up to 254 characters; a longer one reads as empty.
    std::string ReadString(const std::string& name) const;
    bool WriteString(const std::string& name, const std::string& value);

private:
    std::string m_path;
    platform::SettingsKey m_key;
};
