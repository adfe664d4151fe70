// Brackwen::CConsole: the command history file, kept between runs.
#include "Brackwen/GUI/Console/Console.h"

#include "Brackwen/Core/GameLog.h"
#include "platform/files/Files.h"

#include <sstream>

namespace Brackwen {

// Line 1 the cursor, then one command per line, oldest first. The file is written with CR LF
// line ends, as earlier versions of the game wrote it; either ending is read.
bool ParseConsoleHistory(const std::string& contents, std::uint32_t& cursor, std::vector<std::string>& history)
{
    std::istringstream in(contents);
    std::string first;
    if (!std::getline(in, first))
        return false;
    if (!first.empty() && first.back() == '\r')
        first.pop_back();
    std::istringstream number(first);
    std::uint32_t read = 0;
    // A negative number would wrap into a huge cursor; it counts as no number.
    if (first.empty() || first.front() == '-' || !(number >> read))
        return false;
    cursor = read;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        history.push_back(line);
    }
    return true;
}

void CConsole::LoadHistory()
{
    std::string contents;
    if (platform::ReadWholeFile(m_historyPath, contents, platform::ReadLimit::Settings))
        ParseConsoleHistory(contents, m_historyCursor, m_history);
}

void CConsole::SaveHistory() const
{
    std::string contents = std::to_string(m_historyCursor) + "\r\n";
    for (const std::string& command : m_history)
        contents += command + "\r\n";
    if (!platform::WriteFileAtomically(m_historyPath, contents))
        GetGameLog()->Error("(CConsole) The command history could not be written to " + m_historyPath + ".");
}

} // namespace Brackwen
