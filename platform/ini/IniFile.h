// A settings file with the private-profile rules: "[section]" headers and
// "key=value" lines, both names matched without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads are served from a copy of the file that is taken again only when the
// file changed on disk, because some keys are read every frame. Writes change
// the one line they concern and keep every other line (comments, unknown and
// malformed lines) as it was; the new text goes to a temporary file that is
// renamed over the old one, so a failed write leaves the old file intact.
class IniFile
{
public:
    explicit IniFile(std::string path);

    const std::string& Path() const { return m_path; }

    // The value of the first such key in the first such section, without the
    // blanks around it and without one pair of enclosing quotes. Empty when
    // the key is absent or the file cannot be read.
    std::optional<std::string> Read(std::string_view section, std::string_view key);

    // Sets the key, in place when it exists, else after the last line of its
    // section, else in a new section at the end; creates the file when it
    // does not exist. A value is cut at its first line break, so it cannot add
    // lines of its own. False when the file cannot be written, or when it
    // exists but cannot be read as text (writing would lose what it holds).
    bool Write(std::string_view section, std::string_view key, std::string_view value);

    // The problems found since the last call, one text each, for the caller's
    // log. A problem of the file's contents is found once per change of the file.
    std::vector<std::string> TakeProblems();

private:
    struct SStamp
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long seconds = 0, nanoseconds = 0;
        bool operator==(const SStamp& other) const;
    };

    static SStamp StampOf(const std::string& path, bool* regular);
    void Refresh();
    void Load(const std::string& text);
    // Index of the line Read takes the key from, or -1.
    long FindKeyLine(std::string_view section, std::string_view key) const;

    std::string m_path;
    bool m_loaded = false;
    SStamp m_stamp;
    bool m_writable = true;           // false for a file that exists but is not readable text
    std::vector<std::string> m_lines; // without their line ends
    std::string m_newline = "\n";     // the file's own line end, kept on writing
    std::vector<std::string> m_problems;
};

} // namespace platform
