// The settings store: one text file of keys and values under the XDG config folder.
#include "platform/settings/SettingsKey.h"
#include "platform/text/AsciiCase.h"

#include "platform/files/Files.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// One "name=value" line. The name keeps the spelling of its first writer, since later writes only
// replace the value.
struct SValue
{
    std::string name;
    std::string value;
};

// One "[path]" line and the value lines after it, kept in file order so Save writes the keys back
// in the order Load found them.
struct SKey
{
    std::string path;
    std::vector<SValue> values;
};

// Keys of every object share one file; the lock keeps read-modify-write whole.
std::mutex& StoreMutex()
{
    // A function-local static, made on first use, so it exists even when a SettingsKey is built
    // during static initialization.
    static std::mutex mutex;
    return mutex;
}

// Bytes in special, plus '%', '\n' and '\r', become '%' and two upper-case hex digits, high nibble
// first. '=' (0x3D) becomes "%3D" and '%' becomes "%25", so "%41" in a value is saved as "%2541"
// and read back unchanged.
std::string Escape(const std::string& text, const char* special)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text)
    {
        bool escape = c == '%' || c == '\n' || c == '\r';
        for (const char* s = special; *s && !escape; ++s)
            escape = c == static_cast<unsigned char>(*s);
        if (escape)
        {
            result += '%';
            result += digits[c >> 4];
            result += digits[c & 0xF];
        }
        else
            result += static_cast<char>(c);
    }
    return result;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes only '%' followed by two hex digits. Any other '%', including one too near the end, as
// in "%4", is copied as it stands.
std::string Unescape(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int high = -1, low = -1;
        if (text[i] == '%' && i + 2 < text.size())
        {
            high = HexDigit(text[i + 1]);
            low = HexDigit(text[i + 2]);
        }
        if (high >= 0 && low >= 0)
        {
            result += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
            result += text[i];
    }
    return result;
}

std::vector<SKey> Load()
{
    std::vector<SKey> keys;
    std::string contents;
    ReadWholeFile(SettingsFilePath(), contents, ReadLimit::Settings);
    std::istringstream lines(contents);
    std::string line;
    // The last line counts even without a line end. A stripped '\r' lets files with CRLF ends load
    // the same way.
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line that starts with '[' and ends with ']' opens a key, "[]" included, with an empty
        // path. Any other line with '=' splits at its first '=' and belongs to the latest key.
        // Lines before the first key, or without '=', are dropped and lost on the next Save.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            keys.push_back({Unescape(line.substr(1, line.size() - 2)), {}});
        else if (size_t equals = line.find('='); equals != std::string::npos && !keys.empty())
            keys.back().values.push_back({Unescape(line.substr(0, equals)), Unescape(line.substr(equals + 1))});
    }
    return keys;
}

bool Save(const std::vector<SKey>& keys)
{
    std::string contents;
    for (const SKey& key : keys)
    {
        // Names escape '=' so the first '=' on a line still ends the name, and '[' so a value line
        // cannot be read as a key header. Values need neither, because Load splits at the first
        // '='.
        contents += "[" + Escape(key.path, "]") + "]\n";
        for (const SValue& value : key.values)
            contents += Escape(value.name, "=[") + "=" + Escape(value.value, "") + "\n";
    }
    return WriteFileAtomically(SettingsFilePath(), contents);
}

// The first path that matches without regard to case wins. Later duplicates are kept on Save but
// never found.
SKey* Find(std::vector<SKey>& keys, const std::string& path)
{
    for (SKey& key : keys)
        if (EqualNoCase(key.path, path))
            return &key;
    return nullptr;
}

} // namespace

std::string SettingsFilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise the folder is ~/.config,
    // or no path at all when there is no home folder.
    std::string folder = config && config[0] == '/' ? std::string(config) : std::string();
    if (folder.empty())
    {
        const std::string home = HomeFolder();
        if (home.empty())
            return std::string();
        folder = home + "/.config";
    }
    folder += "/quendral";
    // The settings are the player's own, as the saves are.
    KeepFilesPrivate(folder);
    return folder + "/settings.ini";
}

// Loads and, when needed, saves under the lock, so two objects opening the same missing key in one
// process add it only once.
SettingsKey::SettingsKey(const std::string& path)
    : m_path(path)
{
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SKey> keys = Load();
    if (Find(keys, path))
    {
        m_open = true;
        return;
    }
    keys.push_back({path, {}});
    // A failed save leaves the key both closed and not created, so every later read or write is
    // refused.
    m_open = m_created = Save(keys);
}

std::string SettingsKey::ReadString(const std::string& name) const
{
    if (!m_open)
        return std::string();
    std::lock_guard<std::mutex> lock(StoreMutex());
    // Every read loads the whole file again, so a change made between calls, by this process or
    // another, is seen.
    std::vector<SKey> keys = Load();
    if (SKey* key = Find(keys, m_path))
        for (const SValue& value : key->values)
            if (EqualNoCase(value.name, name))
                return value.value;
    return std::string();
}

bool SettingsKey::WriteString(const std::string& name, const std::string& value)
{
    if (!m_open)
        return false;
    std::lock_guard<std::mutex> lock(StoreMutex());
    std::vector<SKey> keys = Load();
    SKey* key = Find(keys, m_path);
    if (!key)
    {
        // Another program took the key out of the file: put it back.
        keys.push_back({m_path, {}});
        key = &keys.back();
    }
    for (SValue& existing : key->values)
        if (EqualNoCase(existing.name, name))
        {
            existing.value = value;
            // Replaces the first value whose name matches without regard to case and saves the
            // whole file.
            return Save(keys);
        }
    key->values.push_back({name, value});
    return Save(keys);
}

} // namespace platform
