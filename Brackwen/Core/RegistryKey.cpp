// The settings key behind the registry helper.
#include "Brackwen/Core/RegistryKey.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"

CRegistryKey::CRegistryKey(const std::string& path)
    : m_path(path), m_key(path)
{
    if (!m_key.IsOpen())
        GetGameLog()->Error("The settings key \"" + EscapeHtml(path) + "\" cannot be opened in " +
                            EscapeHtml(platform::SettingsFilePath()) + "; nothing is kept in it.");
}

bool CRegistryKey::IsOpen() const
{
    return m_key.IsOpen();
}

bool CRegistryKey::WasCreated() const
{
    return m_key.WasCreated();
}

std::string CRegistryKey::ReadString(const std::string& name) const
{
    // Read as through the key's fixed buffer of 255 bytes, which keeps its last
    // byte for the terminating NUL: a longer value does not fit and reads as
    // empty, and a value ends at its first NUL.
    const size_t kBufferSize = 255;
    std::string value = m_key.ReadString(name);
    if (value.size() >= kBufferSize)
        return std::string();
    return value.substr(0, value.find('\0'));
}

bool CRegistryKey::WriteString(const std::string& name, const std::string& value)
{
    if (m_key.WriteString(name, value))
        return true;
    GetGameLog()->Error("The setting \"" + EscapeHtml(name) + "\" of the key \"" + EscapeHtml(m_path) +
                        "\" cannot be written to " + EscapeHtml(platform::SettingsFilePath()) + ".");
    return false;
}
