// The settings key behind the registry helper.
#include "Brackwen/Core/RegistryKey.h"

CRegistryKey::CRegistryKey(const std::string& path)
    : m_key(path)
{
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
    return m_key.ReadString(name);
}

bool CRegistryKey::WriteString(const std::string& name, const std::string& value)
{
    return m_key.WriteString(name, value);
}
