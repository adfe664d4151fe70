// The settings file: a cached line list, classified line by line on each use.
#include "platform/ini/IniFile.h"

#include "platform/files/Files.h"
#include "platform/text/AsciiCase.h"

#include <sys/stat.h>

namespace platform {
namespace {

enum class LineKind { Blank, Comment, Section, Key, Malformed };

// The views point into the string given to Classify, so an SLine must not outlive the line it came
// from.
struct SLine
{
    LineKind kind = LineKind::Blank;
    std::string_view name;   // section or key name
    std::string_view value;  // key value, blanks removed
};

// The UTF-8 byte-order mark, which Content strips from the first line only.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Malformed lines are listed one by one up to this many, then counted.
constexpr int kListedMalformedLines = 3;

bool IsBlank(char c)
{
    // Newline is not listed because Load has already split the text at '\n'.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Checks run in a fixed order: blank, then ';' comment, then '[' section, then key. Text after ']'
// is ignored ("[a] x" is section "a"). The first '=' splits the key, so "a=b=c" gives name "a" and
// value "b=c". A line such as "# note" with no '=' is Malformed.
SLine Classify(std::string_view text)
{
    SLine line;
    text = Trim(text);
    if (text.empty())
        return line;
    if (text.front() == ';')
    {
        line.kind = LineKind::Comment;
        return line;
    }
    if (text.front() == '[')
    {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
        {
            line.kind = LineKind::Malformed;
            return line;
        }
        line.kind = LineKind::Section;
        line.name = Trim(text.substr(1, close - 1));
        return line;
    }
    size_t equals = text.find('=');
    // A line with no name before '=', such as "=x", is Malformed.
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty())
    {
        line.kind = LineKind::Malformed;
        return line;
    }
    line.kind = LineKind::Key;
    line.name = Trim(text.substr(0, equals));
    line.value = Trim(text.substr(equals + 1));
    return line;
}

// The line without the byte-order mark that may open the file.
std::string_view Content(const std::vector<std::string>& lines, size_t i)
{
    std::string_view content = lines[i];
    if (i == 0 && content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        content.remove_prefix(kByteOrderMark.size());
    return content;
}

std::string_view Unquote(std::string_view value)
{
    // Strips one pair of matching outer quotes: "\"x\"" gives x, while "'x\"" and a lone quote
    // stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool IniFile::SStamp::operator==(const SStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size
        && seconds == other.seconds && nanoseconds == other.nanoseconds;
}

IniFile::IniFile(std::string path) : m_path(std::move(path))
{
}

// If stat fails, the stamp keeps exists false and *regular is left untouched, so callers must set
// it beforehand. stat follows links, so the stamp describes the target.
IniFile::SStamp IniFile::StampOf(const std::string& path, bool* regular)
{
    SStamp stamp;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
    {
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = static_cast<unsigned long long>(info.st_size);
        stamp.seconds = info.st_mtim.tv_sec;
        stamp.nanoseconds = info.st_mtim.tv_nsec;
        if (regular)
            *regular = S_ISREG(info.st_mode);
    }
    return stamp;
}

// The file is reloaded only on the first call or when its stamp changes. A missing file leaves no
// lines but stays writable, so Write can create it.
void IniFile::Refresh()
{
    std::string resolved = ResolvePath(m_path);
    bool regular = false;
    SStamp stamp = StampOf(resolved, &regular);
    if (m_loaded && stamp == m_stamp)
        return;

    m_loaded = true;
    m_stamp = stamp;
    m_lines.clear();
    m_writable = true;
    if (!stamp.exists)
        return;

    std::string text;
    // Something that exists but is not a regular file, or cannot be read, is marked unwritable, so
    // Write never replaces what it could not read.
    if (!regular || !ReadWholeFile(resolved, text, ReadLimit::Settings))
    {
        m_writable = false;
        m_problems.push_back("Can't read settings file " + m_path + "; defaults are used");
        return;
    }
    Load(text);
}

void IniFile::Load(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
    {
        m_writable = false;
        m_problems.push_back("Settings file " + m_path + " is not a text file; defaults are used and it is not written");
        return;
    }

    size_t firstEnd = text.find('\n');
    // The newline style comes from the first line only: "a\r\nb\n" gives "\r\n", and text with no
    // newline gives "\n".
    m_newline = (firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r') ? "\r\n" : "\n";

    size_t start = 0;
    // The loop ends when start reaches the size, so "a\nb\n" yields two lines and no empty third
    // one; empty text yields none.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Only one trailing '\r' is removed; Trim later treats any others as blank.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_lines.push_back(std::move(line));
        start = end + 1;
    }

    int malformed = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (Classify(Content(m_lines, i)).kind != LineKind::Malformed)
            continue;
        // The first three bad lines are named with 1-based numbers; with five, the other two are
        // reported in one summary line.
        if (++malformed <= kListedMalformedLines)
            m_problems.push_back("Settings file " + m_path + ", line " + std::to_string(i + 1)
                                 + ": neither a section, a key nor a comment; ignored");
    }
    if (malformed > kListedMalformedLines)
        m_problems.push_back("Settings file " + m_path + ": " + std::to_string(malformed - kListedMalformedLines)
                             + " more such lines ignored");
}

// Names are matched case-insensitively, and the first match wins. A section that appears twice is
// searched in both places. Keys placed before any section header are never found.
long IniFile::FindKeyLine(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        SLine line = Classify(Content(m_lines, i));
        if (line.kind == LineKind::Section)
            inSection = EqualNoCase(line.name, section);
        else if (inSection && line.kind == LineKind::Key && EqualNoCase(line.name, key))
            return static_cast<long>(i);
    }
    return -1;
}

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key)
{
    // Refresh runs first, so edits made to the file by other programs are seen.
    Refresh();
    long at = FindKeyLine(section, key);
    if (at < 0)
        return std::nullopt;
    return std::string(Unquote(Classify(Content(m_lines, static_cast<size_t>(at))).value));
}

bool IniFile::Write(std::string_view section, std::string_view key, std::string_view value)
{
    Refresh();
    if (!m_writable)
    {
        m_problems.push_back("Settings file " + m_path + " is not written: it cannot be read as text");
        return false;
    }
    // The value is cut at the first CR or LF so that it stays a single line.
    value = value.substr(0, value.find_first_of("\r\n"));

    // Changes are made to a copy, and m_lines is replaced only after the write succeeds, so a
    // failed write leaves the cache matching the file.
    std::vector<std::string> lines = m_lines;
    long at = FindKeyLine(section, key);
    if (at >= 0)
    {
        size_t index = static_cast<size_t>(at);
        std::string_view content = Content(lines, index);
        // On the first line this keeps the byte-order mark; the old spacing and quotes around the
        // value are not kept.
        std::string mark = lines[index].substr(0, lines[index].size() - content.size());
        // The key keeps the spelling the file gave it.
        lines[index] = mark + std::string(Classify(content).name) + "=" + std::string(value);
    }
    else
    {
        std::string entry = std::string(key) + "=" + std::string(value);
        // The entry goes after the last non-blank line of the first matching section, so "[a]",
        // "x=1", "", "[b]" puts it before the blank line. With no such section, a new one is
        // appended.
        size_t insertAt = lines.size();
        bool found = false;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            SLine line = Classify(Content(lines, i));
            if (!found)
            {
                if (line.kind == LineKind::Section && EqualNoCase(line.name, section))
                {
                    found = true;
                    insertAt = i + 1;
                }
                continue;
            }
            if (line.kind == LineKind::Section)
                break;
            if (line.kind != LineKind::Blank)
                insertAt = i + 1;
        }
        if (found)
            lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
        else
        {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }

    std::string text;
    for (const std::string& line : lines)
        text += line + m_newline;
    if (!WriteFileAtomically(m_path, text))
    {
        m_problems.push_back("Can't write settings file " + m_path);
        return false;
    }
    // The new file's stamp, so that the next read does not load it again.
    m_lines = std::move(lines);
    m_stamp = StampOf(ResolvePath(m_path), nullptr);
    return true;
}

std::vector<std::string> IniFile::TakeProblems()
{
    std::vector<std::string> problems;
    // The swap empties m_problems, so each message is returned once.
    problems.swap(m_problems);
    return problems;
}

} // namespace platform
