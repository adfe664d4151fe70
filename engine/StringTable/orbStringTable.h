// orbStringTable: key-value texts read from a "[ORBSTRINGTABLE]" file.
#pragma once

#include <string>
#include <unordered_map>

class ORB;

// The file is read through the engine's resource loader, so it may also come
// from a resource pack. A later entry with the same key replaces an earlier
// one, as does AddString.
class orbStringTable
{
public:
    static constexpr size_t kMaxKeyLength = 63;
    static constexpr size_t kMaxValueLength = 8191;

    explicit orbStringTable(const char* fileName);
    ~orbStringTable();
    orbStringTable(const orbStringTable&) = delete;
    orbStringTable& operator=(const orbStringTable&) = delete;

    // Null when the key is absent; keys compare byte-wise, case-sensitive.
    const char* GetString(const char* name) const;
    void AddString(const std::string& name, const std::string& value);

private:
    void Parse(ORB& orb, const std::string& fileName, const std::string& text);

    std::unordered_map<std::string, std::string> m_strings;
};
