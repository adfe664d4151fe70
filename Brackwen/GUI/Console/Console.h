// Brackwen::CConsole: the in-game Lua console: output lines, an input line with history and
// completion, and command files; what a command does is up to the scripts.
#pragma once

#include "Brackwen/Core/ConsoleSink.h"
#include "ZemtaFramework/Entity/Entity.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct orbInputEvent;
class ORB;

namespace Brackwen {

// One console per process, owned by the entity manager. While it lives it is the console sink
// that ConsolePrint and ShowConsole reach; before and after, the sink keeps the lines for the
// next one. Main thread only.
// The history file's text: the cursor, then the commands, oldest first. False, with both left
// as they were, when the first line holds no cursor.
bool ParseConsoleHistory(const std::string& contents, std::uint32_t& cursor, std::vector<std::string>& history);

class CConsole : public ZemtaFramework::CEntity, public IConsoleSink
{
public:
    static constexpr std::size_t MaxLines = 25;

    // Creates the console on the first call (loaded from the history file, hidden and paused,
    // the Lua global "Console" set, "RegisterConsoleCommands" called); null, with a game-log
    // error, while there is no entity manager to own it.
    static CConsole* GetInstance();

    // Saves the history, detaches from the console sink.
    ~CConsole() override;

    // With cheats on ([System] "CheatsEnabled" of the settings file) the grave-accent key shows
    // the console, the hidden flag the game set at start-up included, and hides it again; with
    // cheats off the key does nothing. Called once a frame; nothing happens before the console
    // exists.
    static void ToggleOnKey(ORB& orb);

    // Reads every pending input event while the console is visible.
    void Update(float dt) override;
    void Render() override;

    // The newest first; at most MaxLines rows. A text keeps to 20 rows of at most 3200 bytes
    // (saying how many are not shown), its lines wrapped into rows of the console's width.
    void AddLine(const std::string& text) override;
    // Visible and running; the hidden flag of the entity stays as it is.
    void Show() override;

    void Log(const std::string& text) { AddLine(text); }
    // Nine significant digits, as scripts have always seen single-precision numbers printed.
    void Log(float value);
    void RegisterCommand(const std::string& name);
    void ClearHistory();
    void SetHeight(std::uint32_t height) { m_height = height; }
    std::uint32_t GetHeight() const { return m_height; }
    float ElapsedTime() const { return 0.0f; }
    // Every line that is neither empty nor a comment (";") goes to the command processing,
    // untrimmed. False, with an error line, when the file cannot be read.
    bool RunFile(const std::string& path);

    // Holds the calling script (at `source`, `line`) in a nested frame loop in which only the
    // console updates, until the player enters "y". Returns at once when the console cannot be
    // seen (hidden by the game) or there is no engine to run frames.
    void BlockExecution(const std::string& source, int line);

    // One key-down event as the keyboard delivers it: the key handler, else the character.
    void HandleKeyDown(const orbInputEvent& event);
    // A trimmed line as if entered: history, then "ProcessConsoleCommand".
    void ProcessCommand(const std::string& line);

    const std::deque<std::string>& GetLines() const { return m_lines; }
    const std::string& GetInputLine() const { return m_inputLine; }
    const std::vector<std::string>& GetHistory() const { return m_history; }
    std::uint32_t GetHistoryCursor() const { return m_historyCursor; }
    const std::vector<std::string>& GetCommands() const { return m_commands; }
    const std::string& GetHistoryPath() const { return m_historyPath; }
    bool IsBlocked() const { return m_blocked; }

private:
    explicit CConsole(const std::string& historyPath);

    static bool BlockedFrame();
    bool HandleKey(int key, bool ctrl);
    void HandleCharacter(int character);
    void Complete();
    float LineHeight() const;
    void LoadHistory();
    void SaveHistory() const;

    bool m_blocked = false;
    std::string m_inputLine;
    std::string m_completionPrefix;
    std::vector<std::string> m_history;
    std::deque<std::string> m_lines;
    std::vector<std::string> m_commands;
    std::uint32_t m_historyCursor = 0;
    std::uint32_t m_height = 100;
    std::string m_historyPath;
};

} // namespace Brackwen
