// The string table: engine or CSV file, built-in messages, lookups.
#include "Brackwen/Engine/StringTable/StringTable.h"

#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/StringTable/CSVData.h"
#include "engine/StringTable/orbStringTable.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <locale>

namespace {

// Converted from UTF-16 to UTF-8 by AddDefault when Load finds the key absent.
struct SBuiltInMessage
{
    const char* key;
    const char16_t* text;
};

// The application shell needs these even when the file is missing or old.
const SBuiltInMessage kBuiltInMessages[] = {
    {"NO_SOUND_CARD", u"Sound card not detected. The game will continue without audio."},
    {"WARNING", u"Warning!"},
    {"ERRORS", u"Error!"},
    {"RESOLUTION_NOT_SUPPORTED", u"Your screen resolution is not supported. The game will be closed."},
    {"FORCING_FULLSCREEN", u"Your screen resolution is not supported for windowed game mode.\n"
                           u"Game will be automatically switched to full screen."},
    {"FORCING_WINDOW", u"Your screen resolution is not supported for full screen game mode.\n"
                       u"Game will be automatically switched to window."},
    {"CANNOT_SWITCH_WINDOWED", u"The game cannot be switched to windowed mode\n"
                               u"because your screen resolution is not supported."},
    {"FULLSCREEN_NOT_SUPPORTED", u"Your screen resolution is not supported for full screen game mode."},
};

// Prefixed to the missing key itself, so "MENU_PLAY" reads as "$ NO STRING $MENU_PLAY".
const char kMissing[] = "$ NO STRING $";

} // namespace

CStringTable::CStringTable() = default;
CStringTable::~CStringTable() = default;

void CStringTable::Load(const std::string& path)
{
    // Both stores are emptied, so texts from an earlier Load or from Set do not survive into the
    // new table.
    m_map.clear();
    m_engineTable.reset();
    // Named in the reports of missing keys as the folders show it, whatever the separators.
    m_path = path;
    std::replace(m_path.begin(), m_path.end(), '\\', '/');
    {
        std::lock_guard<std::mutex> lock(m_reportedMutex);
        // Forgetting the reported keys lets each missing key be reported again, once, after every
        // Load.
        m_reportedMissing.clear();
    }

    // The extension is lowercased with the default locale, so "strings.CSV" is read as a CSV file.
    std::string extension = ExtractFileExtention(path);
    const std::locale locale;
    for (char& c : extension)
        c = std::tolower(c, locale);
    // Any other extension, or none, selects the engine store. From then on Has, Set and Lookup go
    // to m_engineTable and m_map stays empty.
    if (extension == "csv")
        LoadCsv(path);
    else
        m_engineTable = std::make_shared<orbStringTable>(path.c_str());

    // A built-in message is added only where the file lacks its key, so a file's own text for
    // "ERRORS" is kept. AddDefault writes into whichever store Load chose.
    for (const SBuiltInMessage& message : kBuiltInMessages)
        if (!Has(message.key))
            AddDefault(message.key, message.text);
}

void CStringTable::LoadCsv(const std::string& path)
{
    CCSVData csv;
    // The result is ignored: a missing file gives zero rows, leaving only the built-in messages.
    csv.Load(path);
    for (size_t row = 0; row < csv.GetRowCount(); ++row)
    {
        std::string key = csv.GetCell(row, 0);
        // Rows with an empty first cell or one starting with '#' are skipped. A row with only a
        // key gets empty text, cells after the second are ignored, and a later row with the same
        // key overwrites an earlier one through Set.
        if (key.empty() || key[0] == '#')
            continue;
        Set(key, csv.GetCell(row, 1));
    }
}

std::string CStringTable::Get(const std::string& key) const
{
    return Lookup(key, nullptr);
}

std::string CStringTable::Get(const std::string& key, const std::string& where) const
{
    return Lookup(key, &where);
}

std::string CStringTable::Lookup(const std::string& key, const std::string* where) const
{
    // Only the store chosen by Load is consulted. A null from the engine table counts as missing.
    if (m_engineTable)
    {
        if (const char* text = m_engineTable->GetString(key.c_str()))
            return text;
    }
    else
    {
        auto found = m_map.find(key);
        if (found != m_map.end())
            return found->second;
    }
    // The lookup does not add the key, so Has stays false after a miss.
    ReportMissing(key, where, true);
    return kMissing + key;
}

void CStringTable::ReportMissingOffConsole(const std::string& key) const
{
    ReportMissing(key, nullptr, false);
}

void CStringTable::ReportMissing(const std::string& key, const std::string* where, bool onConsole) const
{
    {
        std::lock_guard<std::mutex> lock(m_reportedMutex);
        // insert returns false for a key already recorded, so every miss after the first returns
        // here. The lock is released before the message is built and sent.
        if (!m_reportedMissing.insert(key).second)
            return;
    }
    // Without `where` the message is placed at the current script position. When no path is known,
    // the path and its space are left out.
    const std::string text = SaidAt(where ? *where : ScriptPosition(),
                                    "the string table " + (m_path.empty() ? std::string() : m_path + " ") +
                                        "has no key \"" + key + "\"; \"" + kMissing + key + "\" is shown in its place.");
    if (onConsole)
        ReportAuthorMistake(text, true);
    else
        ReportAuthorMistakeOffConsole(text, true);
}

bool CStringTable::Has(const std::string& key) const
{
    if (m_engineTable)
        return m_engineTable->GetString(key.c_str()) != nullptr;
    // Like Lookup, this looks only at the store in use.
    return m_map.count(key) != 0;
}

void CStringTable::Set(const std::string& key, const std::string& text)
{
    if (m_engineTable)
        m_engineTable->AddString(key, text);
    else
        m_map[key] = text;
}

void CStringTable::AddDefault(const std::string& key, const std::u16string& text)
{
    Set(key, WideToUtf8(text));
}

CStringTable* GetStringTable()
{
    // A function-local static, built on the first call, so every call returns the same pointer.
    static CStringTable table;
    return &table;
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string result;
    // utf16to8 appends through the back inserter; a lone surrogate throws, as the header states.
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    return result;
}
