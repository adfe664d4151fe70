// The HTML game log, Log.html: one block per run with a system report, the
// blocks of the previous four runs kept, and info/debug/error/warning entries.
#pragma once

#include "Brackwen/Core/SystemReport.h"

#include <cstddef>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Every operation may be called from any thread; entries never interleave.
// An entry made while the run block is being made (by a source of the system
// report) comes right behind the block.
//
// A run writes at most kRunLimit bytes of entries: at the entry that would pass the limit, one
// entry says that only errors are logged from there on, and later entries of the other kinds are
// dropped. Errors go on into kErrorRoom bytes more, kept for them (a failed save is still told
// after a chatty run); past that room one entry says that the log stops, and every later entry
// is dropped. An entry that repeats the one before it, word for word, is not written again: one
// row behind it counts the repeats. A text longer than kEntryLimit is cut and says how much was
// left out.
//
// A warning or an error that the file cannot take (its folder is read-only, the disk is full)
// goes to standard error as plain text, so that it is not lost without a trace.
//
// Entries made before the log has a file wait in memory. SetFile writes them
// behind the new run block. When the engine has told the save folder, the
// first entry names the file itself (save folder + "Log.html"). Entries that
// are still waiting when the process ends go to Log.html in the save folder,
// or in the working folder when none was told.
class CGameLog
{
public:
    static constexpr std::size_t kRunLimit = 4u << 20;
    static constexpr std::size_t kErrorRoom = 1u << 20;
    static constexpr std::size_t kEntryLimit = 64u << 10;

    using Clock = std::function<std::tm()>;  // the local date and time
    using ReportSource = std::function<SSystemReport()>;

    CGameLog();  // the local time and this machine's report
    CGameLog(Clock clock, ReportSource report);
    ~CGameLog();  // writes waiting entries as at the end of the process
    CGameLog(const CGameLog&) = delete;
    CGameLog& operator=(const CGameLog&) = delete;

    void SetFile(const std::string& path);
    void WriteSessionHeader();
    std::string MakeHead() const;

    void Info(const std::string& message);
    void Debug(const std::string& message);
    // How often the entry has now come again right behind itself (see above): 0 when it is new.
    // The log owns the count, so that the other places an error is said count as it does.
    unsigned long Error(const std::string& message);
    void Warning(const std::string& message);
    void AppendEntry(const std::string& text);

    // The folder, ending in a separator or not, in which the log names its
    // own file when an entry comes before SetFile.
    void SetSaveFolder(const std::string& folder);

    // Writes the entries still waiting for a file (see above); with neither a file nor a save
    // folder they stay unwritten.
    void FlushPending();

private:
    struct SPendingEntry
    {
        std::string time;
        std::string text;
        std::string repeatRow;  // the row counting its repeats; empty when it did not repeat
    };

    // How often the text has now repeated the last entry (counted), 0 when it does not repeat it.
    unsigned long CountRepeatLocked(const std::string& text);
    // The count of CountRepeatLocked; 0 for an entry the log no longer takes.
    unsigned long AddEntry(const std::string& text, bool error);
    // What is written for the entry: itself, or nothing when the run's limit drops it, preceded
    // or replaced by the entry that says so when it is the first to pass a limit.
    std::vector<std::string> AdmitEntryLocked(const std::string& text, bool error);

    void WriteSessionHeaderLocked();
    void NameFileInFolderLocked(const std::string& folder);
    std::string MakeRunBlock(const SSystemReport& report) const;
    std::string MakeRunPrefix() const;
    std::string MakeEntry(const std::string& time, const std::string& text) const;
    std::string CarryPreviousRuns(const std::string& oldText) const;
    std::string CurrentTime() const;

    // Recursive: the report's sources may write entries while the header is
    // being made; those wait with the other pending entries.
    std::recursive_mutex m_mutex;
    bool m_gatheringReport = false;
    Clock m_clock;
    ReportSource m_report;
    std::string m_path;
    std::string m_runStamp;
    std::string m_saveFolder;
    std::vector<SPendingEntry> m_pending;

    // What this run has written: the text of the last entry, how often it came again since, and
    // where the row that says so stands in the file (-1: not written there).
    std::string m_lastText;
    unsigned long m_repeats = 0;
    long m_repeatRowAt = -1;
    std::size_t m_repeatRowSize = 0;
    std::size_t m_runSize = 0;
    std::size_t m_errorRoomUsed = 0;
    bool m_errorsOnly = false;
    bool m_stopped = false;
};

// The process-wide log, created on first use. It lives until the process
// ends, so that entries made during teardown still have a log to go to.
CGameLog* GetGameLog();
