// The HTML game log, Log.html: one block per run with a system report, the
// blocks of the previous four runs kept, and info/debug/error/warning entries.
#pragma once

#include <string>

class CGameLog
{
public:
    void SetFile(const std::string& path);
    void WriteSessionHeader();
    std::string MakeHead() const;

    void Info(const std::string& message);
    void Debug(const std::string& message);
    void Error(const std::string& message);
    void Warning(const std::string& message);
    void AppendEntry(const std::string& text);
};

// The process-wide log, created on first use.
CGameLog* GetGameLog();
