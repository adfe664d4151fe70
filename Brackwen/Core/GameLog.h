// The HTML game log, Log.html: one block per run with a system report, the
// blocks of the previous four runs kept, and info/debug/error/warning entries.
#pragma once

#include "Brackwen/Core/SystemReport.h"

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Every operation may be called from any thread; entries never interleave.
// An entry made while the run block is being made (by a source of the system
// report) comes right behind the block.
//
// Entries made before the log has a file wait in memory. SetFile writes them
// behind the new run block. When the engine has told the save folder, the
// first entry names the file itself (save folder + "Log.html"). Entries that
// are still waiting when the process ends go to Log.html in the save folder,
// or in the working folder when none was told.
class CGameLog
{
public:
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
    void Error(const std::string& message);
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
    };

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
};

// The process-wide log, created on first use. It lives until the process
// ends, so that entries made during teardown still have a log to go to.
CGameLog* GetGameLog();
