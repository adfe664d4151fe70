// Log.html: the run block with its system report, the carried-over runs, and entries.
#include "Brackwen/Core/GameLog.h"

#include "platform/files/Files.h"
#include "platform/text/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kHead =
    "<html>\n<head>\n<title>Game log</title></head>\n<body>\n\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n\t\t\t\t<TBODY>\n";

const char* const kFooter = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

const char* const kMarker = "Computername:";

// The run prefix, split around the run stamp.
const char* const kRunPrefixBeforeStamp =
    "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">"
    "@rule@"
    "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">";
const char* const kRunPrefixAfterStamp =
    "</FONT></STRONG></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n"
    "\t\t\t\t\t<TR>\n\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">"
    "@rule@"
    "</FONT>\n\t\t\t</TD></TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">";

const char* const kOsLeadIn =
    "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">OS: ";
const char* const kLanguageLeadIn =
    "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Language: ";
const char* const kProcessorLeadIn =
    "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Processor: ";
const char* const kVideoLeadIn =
    "</FONT></P>\n\t\t\t\t</TD>\n</TR>\n\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Video: ";
const char* const kMemoryLeadIn =
    "</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
    "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: ";
const char* const kRunEnd =
    "\t\t\t\t\t</FONT></P>\n\t\t\t\t</TD>\n\t\t\t</TR>\n\t\t\t<TR>\n"
    "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">"
    "@rule@"
    "</FONT>\n\t\t\t\t</TD>\n\t\t\t</TR>\n";

const char* const kEntryBeforeTime =
    "<TR>\n\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
const char* const kEntryAfterTime =
    ":  \t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n\t<FONT color=\"black\" size=\"2\">\n";
const char* const kEntryEnd = "\t</FONT></TD>\n</TR>\n";

const char* const kInfoLabel = "\t\t<STRONG><FONT color=\"black\">Info:</FONT>\n\t\t</STRONG></FONT>";
const char* const kDebugLabel = "\t\t<STRONG><FONT color=\"green\">Debug:</FONT>\n\t\t</STRONG></FONT>";
const char* const kErrorLabel = "\t\t<STRONG><FONT color=\"red\">Error:</FONT>\n\t\t</STRONG></FONT>";
const char* const kWarningLabel = "\t\t<STRONG><FONT color=\"blue\">Warning:</FONT>\n\t\t</STRONG></FONT>";

// The rule of 224 hyphens that frames the run stamp.
std::string WithRules(const char* text)
{
    static const std::string rule(224, '-');
    std::string result = text;
    for (size_t at = result.find("@rule@"); at != std::string::npos; at = result.find("@rule@", at))
        result.replace(at, 6, rule);
    return result;
}

// The file keeps the line ends of the text mode it was first written in.
std::string ToFileLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string FromFileLineEnds(const std::string& bytes)
{
    std::string result;
    result.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            result += bytes[i];
    return result;
}

std::string Format(const std::tm& time, const char* format)
{
    char buffer[64];
    size_t n = std::strftime(buffer, sizeof(buffer), format, &time);
    return std::string(buffer, n);
}

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm result{};
    if (std::tm* local = std::localtime(&now))
        result = *local;
    return result;
}

// Writes one entry just in front of the footer, or over the row of `overSize` bytes at `over`
// when the file still ends with that row and the footer; returns where the entry starts in the
// file, or -1 when nothing was written. A file that does not end in the footer (cut short, or
// changed by hand) keeps what it has and gets the entry and a footer appended, rather than
// losing its last 70 bytes. The row written over is never longer than the new one: only the
// count of repeats rewrites a row, and it only grows.
long WriteEntryToFile(const std::string& path, const std::string& entry, long over = -1, size_t overSize = 0)
{
    // Never through a link: one in the log's place would have the entries written elsewhere.
    FILE* file = platform::OpenFileForWriting(path, platform::WriteOpen::Update);
    if (!file)
        return -1;
    const size_t footerLength = std::strlen(kFooter);
    long offset = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        long size = std::ftell(file);
        offset = size;
        char tail[128];
        if (size >= static_cast<long>(footerLength) &&
            std::fseek(file, size - static_cast<long>(footerLength), SEEK_SET) == 0 &&
            std::fread(tail, 1, footerLength, file) == footerLength &&
            std::memcmp(tail, kFooter, footerLength) == 0)
            offset = size - static_cast<long>(footerLength);
    }
    if (over >= 0 && offset == over + static_cast<long>(overSize))
        offset = over;
    bool written = false;
    if (offset >= 0 && std::fseek(file, offset, SEEK_SET) == 0)
    {
        std::string bytes = ToFileLineEnds(entry) + kFooter;
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return written ? offset : -1;
}

// A text past the limit is cut at a character, never inside a tag, and says how much is missing.
std::string CutEntryText(const std::string& text)
{
    if (text.size() <= CGameLog::kEntryLimit)
        return text;
    size_t end = platform::Utf8CharacterStart(text, CGameLog::kEntryLimit);
    const size_t tag = text.rfind('<', end - 1);
    if (tag != std::string::npos && text.find('>', tag) >= end)
        end = tag;
    return text.substr(0, end) + " [" + std::to_string(text.size() - end) + " more bytes not logged]";
}

// "Error" or "Warning" for an entry of that kind, else null.
const char* KindOf(const std::string& text)
{
    if (text.compare(0, std::strlen(kErrorLabel), kErrorLabel) == 0)
        return "Error";
    if (text.compare(0, std::strlen(kWarningLabel), kWarningLabel) == 0)
        return "Warning";
    return nullptr;
}

// A warning or an error that the file could not take goes to standard error, as plain text, so
// that a log in a folder that cannot be written still leaves a trace; other entries are dropped.
void ToStandardError(const std::string& text)
{
    const char* kind = KindOf(text);
    if (!kind)
        return;
    std::string plain;
    bool inTag = false;
    for (size_t i = std::strlen(kind[0] == 'E' ? kErrorLabel : kWarningLabel); i < text.size(); ++i)
    {
        const char c = text[i];
        if (inTag || c == '<')
        {
            inTag = c != '>';
            continue;
        }
        // The characters EscapeHtml turns into entities.
        static const struct { const char* entity; char character; } kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
        bool replaced = false;
        for (const auto& e : kEntities)
            if (c == '&' && text.compare(i, std::strlen(e.entity), e.entity) == 0)
            {
                plain += e.character;
                i += std::strlen(e.entity) - 1;
                replaced = true;
                break;
            }
        if (!replaced)
            plain += c;
    }
    std::fprintf(stderr, "%s: %s\n", kind, plain.c_str());
    std::fflush(stderr);
}

} // namespace

CGameLog::CGameLog()
    : CGameLog(&LocalNow, &GatherSystemReport)
{
}

CGameLog::CGameLog(Clock clock, ReportSource report)
    : m_clock(std::move(clock))
    , m_report(std::move(report))
    , m_runStamp(Format(m_clock(), "%d.%m.%Y, %H:%M"))
{
}

CGameLog::~CGameLog()
{
    FlushPending();
}

void CGameLog::SetFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_path = path;
    WriteSessionHeaderLocked();
}

void CGameLog::WriteSessionHeader()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    WriteSessionHeaderLocked();
}

std::string CGameLog::MakeHead() const
{
    return kHead;
}

void CGameLog::Info(const std::string& message)
{
    AppendEntry(kInfoLabel + message);
}

void CGameLog::Debug(const std::string& message)
{
    AppendEntry(kDebugLabel + message);
}

unsigned long CGameLog::Error(const std::string& message)
{
    return AddEntry(kErrorLabel + message, true);
}

void CGameLog::Warning(const std::string& message)
{
    AppendEntry(kWarningLabel + message);
}

void CGameLog::AppendEntry(const std::string& text)
{
    AddEntry(text, false);
}

unsigned long CGameLog::AddEntry(const std::string& text, bool error)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_stopped)
        return 0;
    const std::string kept = CutEntryText(text);
    if (const unsigned long repeats = CountRepeatLocked(kept))
        return repeats;
    const std::string time = CurrentTime();
    const std::vector<std::string> admitted = AdmitEntryLocked(kept, error);
    if (admitted.empty() || admitted.back() != kept)
        // Dropped: a repeat of it counts nothing.
        m_lastText.clear();
    for (const std::string& entry : admitted)
    {
        if (m_path.empty() || m_gatheringReport)
        {
            m_pending.push_back({time, entry, std::string()});
            if (m_path.empty() && !m_gatheringReport && !m_saveFolder.empty())
                NameFileInFolderLocked(m_saveFolder);
            continue;
        }
        if (WriteEntryToFile(m_path, MakeEntry(time, entry)) < 0)
            ToStandardError(entry);
    }
    return 0;
}

// A callback that fails every frame writes the same report every frame: one row counts them,
// rewritten in place, instead of a copy a frame.
unsigned long CGameLog::CountRepeatLocked(const std::string& text)
{
    if (text != m_lastText || m_lastText.empty())
    {
        m_lastText = text;
        m_repeats = 0;
        m_repeatRowAt = -1;
        m_repeatRowSize = 0;
        return 0;
    }
    ++m_repeats;
    const std::string row = MakeEntry(CurrentTime(), kInfoLabel + ("The entry above came " + std::to_string(m_repeats) +
                                                                   (m_repeats == 1 ? " more time." : " more times.")));
    if (!m_pending.empty() && m_pending.back().text == text)
    {
        m_pending.back().repeatRow = row;
        return m_repeats;
    }
    if (m_path.empty())
        return m_repeats;
    m_repeatRowAt = WriteEntryToFile(m_path, row, m_repeatRowAt, m_repeatRowSize);
    m_repeatRowSize = ToFileLineEnds(row).size();
    return m_repeats;
}

std::vector<std::string> CGameLog::AdmitEntryLocked(const std::string& text, bool error)
{
    const size_t size = MakeEntry(std::string(), text).size();
    if (!m_errorsOnly && m_runSize + size <= kRunLimit)
    {
        m_runSize += size;
        return {text};
    }
    std::vector<std::string> admitted;
    if (!m_errorsOnly)
    {
        m_errorsOnly = true;
        admitted.push_back(kWarningLabel + ("Only errors are logged from here: this run's entries have reached the limit of " +
                                            std::to_string(kRunLimit >> 20) + " MB."));
    }
    // A failed save after a chatty hour is still told; the room kept for errors bounds the file.
    if (!error)
        return admitted;
    if (m_errorRoomUsed + size <= kErrorRoom)
    {
        m_errorRoomUsed += size;
        admitted.push_back(text);
        return admitted;
    }
    m_stopped = true;
    admitted.push_back(kWarningLabel + ("The log stops here: this run's errors have filled the " +
                                        std::to_string(kErrorRoom >> 20) + " MB kept for them past the limit."));
    return admitted;
}

void CGameLog::SetSaveFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_saveFolder = folder;
}

void CGameLog::FlushPending()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pending.empty())
        return;
    if (m_path.empty())
    {
        // A program that stopped before it knew its save folder (a second copy of the game, or
        // one without its data) writes no log anywhere else.
        if (!m_saveFolder.empty())
            NameFileInFolderLocked(m_saveFolder);
        return;
    }
    // The file was named but its header could not be written: one last try. Standard error has
    // had their warnings and errors already.
    for (const SPendingEntry& entry : m_pending)
        WriteEntryToFile(m_path, MakeEntry(entry.time, entry.text) + entry.repeatRow);
    m_pending.clear();
}

void CGameLog::NameFileInFolderLocked(const std::string& folder)
{
    m_path = folder;
    if (!m_path.empty() && m_path.back() != '/' && m_path.back() != '\\')
        m_path += '/';
    m_path += "Log.html";
    WriteSessionHeaderLocked();
}

void CGameLog::WriteSessionHeaderLocked()
{
    if (m_path.empty() || m_gatheringReport)
        return;
    m_gatheringReport = true;
    SSystemReport report = m_report();
    m_gatheringReport = false;

    std::string oldBytes;
    platform::ReadWholeFile(m_path, oldBytes, platform::ReadLimit::Log);
    std::string text = MakeHead();
    text += CarryPreviousRuns(FromFileLineEnds(oldBytes));
    text += MakeRunBlock(report);
    size_t entriesSize = 0;
    for (const SPendingEntry& entry : m_pending)
    {
        const std::string written = MakeEntry(entry.time, entry.text) + entry.repeatRow;
        entriesSize += written.size();
        text += written;
    }
    text += kFooter;

    if (platform::WriteFileAtomically(m_path, ToFileLineEnds(text)))
        m_pending.clear();
    else
        // They stay waiting for a last try at the end, which will most likely fail as well.
        for (const SPendingEntry& entry : m_pending)
            ToStandardError(entry.text);
    // A new block: its own limit (the entries that waited for it count), and no row of the old
    // file to count repeats in.
    m_runSize = entriesSize;
    m_errorsOnly = false;
    m_errorRoomUsed = 0;
    m_stopped = false;
    m_lastText.clear();
    m_repeatRowAt = -1;
    m_repeatRowSize = 0;
}

// Keeps the last four run blocks of the old text with their entries. A block
// starts one run prefix before its "Computername:" marker; only markers that
// stand right behind a whole run prefix count, so that a message quoting the
// marker, or a damaged file, cannot make the cut land inside some entry.
std::string CGameLog::CarryPreviousRuns(const std::string& oldText) const
{
    const std::string before = WithRules(kRunPrefixBeforeStamp);
    const std::string after = WithRules(kRunPrefixAfterStamp);
    const size_t prefixLength = MakeRunPrefix().size();

    std::vector<size_t> starts;
    for (size_t at = oldText.find(kMarker); at != std::string::npos; at = oldText.find(kMarker, at + 1))
    {
        if (at < prefixLength)
            continue;
        size_t start = at - prefixLength;
        if (oldText.compare(start, before.size(), before) == 0 &&
            oldText.compare(at - after.size(), after.size(), after) == 0)
            starts.push_back(start);
    }
    if (starts.empty())
        return std::string();

    size_t from = starts[starts.size() > 4 ? starts.size() - 4 : 0];
    // Without its footer (a run that ended while writing) the old text is
    // carried to its end rather than dropped.
    size_t to = oldText.rfind(kFooter);
    if (to == std::string::npos || to < from)
        to = oldText.size();
    return oldText.substr(from, to - from);
}

std::string CGameLog::MakeRunPrefix() const
{
    return WithRules(kRunPrefixBeforeStamp) + m_runStamp + WithRules(kRunPrefixAfterStamp);
}

std::string CGameLog::MakeRunBlock(const SSystemReport& report) const
{
    return MakeRunPrefix() + "Computername: " + report.computerName + kOsLeadIn + report.os + kLanguageLeadIn +
           report.language + kProcessorLeadIn + report.processor + kVideoLeadIn + report.video + kMemoryLeadIn +
           report.memory + WithRules(kRunEnd);
}

std::string CGameLog::MakeEntry(const std::string& time, const std::string& text) const
{
    return kEntryBeforeTime + time + kEntryAfterTime + text + kEntryEnd;
}

std::string CGameLog::CurrentTime() const
{
    return Format(m_clock(), "%H:%M:%S");
}

CGameLog* GetGameLog()
{
    static CGameLog* log = [] {
        CGameLog* created = new CGameLog;
        std::atexit([] { GetGameLog()->FlushPending(); });
        return created;
    }();
    return log;
}
