// The "[ORBSTRINGTABLE]" reader: header, key = "value" entries, ";" comments.
#include "engine/StringTable/orbStringTable.h"

#include "engine/DataComplaint.h"
#include "engine/ORB.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

const char kHeader[] = "[ORBSTRINGTABLE]";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Walks the file text; every read stops at the end, so a cut file never
// reads past its last byte.
class CReader
{
public:
    explicit CReader(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    size_t Position() const { return m_pos; }
    // The line number (from 1) of a position of the text.
    int LineAt(size_t position) const
    {
        const auto end = m_text.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_text.size()));
        return 1 + static_cast<int>(std::count(m_text.begin(), end, '\n'));
    }
    char Peek() const { return m_text[m_pos]; }
    void Skip(size_t count = 1) { m_pos += count; }
    bool StartsWith(const char* prefix) const { return m_text.compare(m_pos, std::strlen(prefix), prefix) == 0; }

    void SkipSpaces()
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++m_pos;
    }

    void SkipLine()
    {
        while (!AtEnd() && Peek() != '\n')
            ++m_pos;
    }

    std::string ReadKey()
    {
        size_t start = m_pos;
        while (!AtEnd() && Peek() != '=' && !IsSpace(Peek()))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    // After the opening quote: the value up to the closing quote. False when
    // the text ended first.
    bool ReadValue(std::string& value)
    {
        while (!AtEnd())
        {
            char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c == '\\')
            {
                if (AtEnd())
                    return false;
                char escaped = m_text[m_pos++];
                value += escaped == 'n' ? '\n' : escaped;
            }
            else if (c == '\r' || c == '\n')
            {
                // A value written over several lines reads as one line. Every
                // white space before the break goes, an escaped line feed too.
                while (!value.empty() && IsSpace(value.back()))
                    value.pop_back();
                SkipSpaces();
                value += ' ';
            }
            else
                value += c;
        }
        return false;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

// Cuts before the UTF-8 character that would not fit whole.
void CutUtf8(std::string& text, size_t length)
{
    text.resize(platform::Utf8CharacterStart(text, length));
}

} // namespace

// The engine is held only while the file is read: a table kept in a process-wide static
// would otherwise release into an engine that went before it.
orbStringTable::orbStringTable(const char* fileName)
{
    ORB* orb = orbCreate();
    std::string name = fileName ? fileName : "";
    std::uint32_t size = 0;
    if (void* data = orb->Resource_Load(name.c_str(), &size))
    {
        std::string text(static_cast<const char*>(data), size);
        orb->Resource_Free(data);
        Parse(*orb, name, text);
    }
    orb->Release();
}

orbStringTable::~orbStringTable() = default;

const char* orbStringTable::GetString(const char* name) const
{
    auto found = m_strings.find(name ? name : "");
    return found == m_strings.end() ? nullptr : found->second.c_str();
}

void orbStringTable::AddString(const std::string& name, const std::string& value)
{
    m_strings.insert_or_assign(name, value);
}

void orbStringTable::Parse(ORB& orb, const std::string& fileName, const std::string& text)
{
    CReader reader(text);
    if (reader.StartsWith(kByteOrderMark))
        reader.Skip(3);
    if (!reader.StartsWith(kHeader))
    {
        orb.System_Log("String table %s has incorrect format.", fileName.c_str());
        ComplainAboutData(orb, fileName + ":1: a string table begins with the line " + kHeader + "; no key is read.");
        return;
    }
    reader.Skip(sizeof(kHeader) - 1);
    if (!reader.AtEnd())
        reader.Skip();  // the line break after the header, whatever it is

    // The last value read: a value may run over several lines, so one whose closing quote is
    // missing takes the lines after it up to the next quote, and the reading stops soon after,
    // where the author must be told to look back.
    std::string lastKey;
    int lastValueLine = 0, lastValueEndLine = 0;
    // The game names its table with backslashes; an author reads the path as the folders show it.
    std::string shownName = fileName;
    std::replace(shownName.begin(), shownName.end(), '\\', '/');
    const auto position = [&](int line) { return shownName + ":" + std::to_string(line) + ": "; };
    // The entry that no longer reads as one begins at `entryStart`.
    const auto stop = [&](size_t entryStart) {
        orb.System_Log("String table %s has incorrect format.", fileName.c_str());
        const int line = reader.LineAt(entryStart);
        if (lastValueEndLine > lastValueLine)
            ComplainAboutData(orb, position(lastValueLine) + "the value of " + lastKey +
                                       " begins here and runs on to line " + std::to_string(lastValueEndLine) +
                                       "; the reading of the string table stops at line " + std::to_string(line) +
                                       ": is the value's closing quote missing? No key after it is read.");
        else
            ComplainAboutData(orb, position(line) + "the reading of the string table stops here: an entry is "
                                   "KEY = \"text\". No key after it is read.");
    };

    for (;;)
    {
        reader.SkipSpaces();
        if (reader.AtEnd())
            return;
        if (reader.Peek() == ';')
        {
            reader.SkipLine();
            continue;
        }
        const size_t entryStart = reader.Position();
        std::string key = reader.ReadKey();
        if (reader.AtEnd())
            return;
        reader.SkipSpaces();
        if (reader.AtEnd() || reader.Peek() != '=')
        {
            stop(entryStart);
            return;
        }
        reader.Skip();
        reader.SkipSpaces();
        if (reader.AtEnd() || reader.Peek() != '"')
        {
            stop(entryStart);
            return;
        }
        const int line = reader.LineAt(reader.Position());
        reader.Skip();
        std::string value;
        if (!reader.ReadValue(value))
            ComplainAboutData(orb, position(line) + "the value of " + key +
                                       " has no closing quote; it runs to the end of the file.");
        if (key.size() > kMaxKeyLength)
        {
            ComplainAboutData(orb, position(line) + "key " + key + " is longer than " +
                                       std::to_string(kMaxKeyLength) + " bytes and was cut.");
            CutUtf8(key, kMaxKeyLength);
        }
        if (value.size() > kMaxValueLength)
        {
            ComplainAboutData(orb, position(line) + "the value of " + key + " is longer than " +
                                       std::to_string(kMaxValueLength) + " bytes and was cut.");
            CutUtf8(value, kMaxValueLength);
        }
        lastKey = key;
        lastValueLine = line;
        lastValueEndLine = reader.LineAt(reader.Position() > 0 ? reader.Position() - 1 : 0);
        AddString(key, value);
    }
}
