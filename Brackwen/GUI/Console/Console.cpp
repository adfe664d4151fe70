// Brackwen::CConsole: creation, output lines, keyboard, command processing, completion, drawing.
#include "Brackwen/GUI/Console/Console.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/GUI/Console/ConsoleScript.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/DebugDraw.h"
#include "engine/Font/orbFont.h"
#include "engine/ORB.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"
#include "platform/window/Desktop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace Brackwen {

namespace {

constexpr int KeyTab = 9;
constexpr int KeyBackspace = 8;
constexpr int KeyEnter = 13;
constexpr int KeyUp = 38;
constexpr int KeyDown = 40;
constexpr int KeyV = 86;
constexpr int KeyGrave = 192;

constexpr float ConsoleWidth = 1024.0f;
constexpr std::uint32_t LineColor = 0xFF00CC00;
constexpr std::uint32_t PromptColor = 0xFFFFFFFF;
constexpr float LineScale = 0.7f;
constexpr float PromptScale = 0.9f;

// About as many characters as the console's width holds in its font.
constexpr std::size_t RowCharacters = 160;
// The width of a row: the console's, less the margin on either side.
constexpr float RowMargin = 10.0f;
constexpr float RowWidth = ConsoleWidth - 2 * RowMargin;
// What one printed text may take of the console: its beginning (where a script error says what
// and where), 20 rows, so that the rows before it stay in sight too; the rest is counted, as the
// game log counts what it cuts. No more than EntryLimit bytes of it are looked at: a row is drawn
// whole every frame, and one of a megabyte stopped the frames.
constexpr std::size_t EntryRows = 20;
constexpr std::size_t EntryLimit = EntryRows * RowCharacters;

CConsole* Instance = nullptr;

std::string Trim(const std::string& text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), isSpace).base();
    return std::string(first, last);
}

orbFont* SystemFont()
{
    CResourceManager* resources = GetResourceManager();
    return resources ? resources->GetFont("SystemFont", false).Get() : nullptr;
}

std::string HistoryPath()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return (engine ? engine->GetSavePath() : std::string()) + "ConsoleHistory.txt";
}

// Where the row of `entry` that starts at `row` ends, `end` at most: after as many whole
// characters as the rows' width holds, drawn in the console's font at their scale (one at
// least), or RowCharacters of them without a font. Measured, a row of wide letters or signs
// keeps within the screen, where a count of characters let its end (the key or the name an error
// says) run off it.
std::size_t RowEnd(const std::string& entry, std::size_t row, std::size_t end)
{
    std::vector<std::size_t> ends;  // of the row's first 1, 2, ... characters
    for (std::size_t at = row; at < end && ends.size() < 4 * RowCharacters;)
    {
        ++at;
        while (at < end && platform::IsUtf8Continuation(entry[at]))
            ++at;
        ends.push_back(at);
    }
    if (ends.empty())
        return end;
    orbFont* font = SystemFont();
    if (!font)
        return ends[std::min(ends.size(), RowCharacters) - 1];
    const float savedScale = font->GetScale();
    font->SetScale(LineScale);
    std::size_t fitting = 1, most = ends.size();
    while (fitting < most)
    {
        const std::size_t count = (fitting + most + 1) / 2;
        if (font->GetStringWidth(entry.substr(row, ends[count - 1] - row)) <= RowWidth)
            fitting = count;
        else
            most = count - 1;
    }
    font->SetScale(savedScale);
    return ends[fitting - 1];
}

} // namespace

CConsole* CConsole::GetInstance()
{
    if (Instance)
        return Instance;
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager)
    {
        // The console sink keeps the lines meanwhile; the console takes them when it is made.
        GetGameLog()->Error("(CConsole) There is no entity manager to own the console yet.");
        return nullptr;
    }
    auto* console = new CConsole(HistoryPath());
    Instance = console;
    manager->AddEntity(console);
    console->SetZ(10000.0f);
    console->SetLayer(100.0f);
    console->Stop();
    console->SetVisible(false);
    console->UpdateRenderList();
    SetConsoleGlobal(*console);
    // A game without console commands of its own is no script error.
    if (GetScriptHost()->FunctionExists("RegisterConsoleCommands"))
        GetScriptHost()->CallFunction("RegisterConsoleCommands");
    // Last: the kept lines and a pending show request arrive at a console that is set up.
    AttachConsole(console);
    return console;
}

CConsole::CConsole(const std::string& historyPath) : m_historyPath(historyPath)
{
    SetName("app_console");
    LoadHistory();
}

CConsole::~CConsole()
{
    DetachConsole(this);
    if (Instance == this)
        Instance = nullptr;
    SaveHistory();
}

void CConsole::ToggleOnKey(ORB& orb)
{
    if (!Instance || !orb.Input_KeyDown(KeyGrave) || orb.Ini_GetInt("System", "CheatsEnabled", 0) == 0)
        return;
    if (Instance->IsVisible())
    {
        // Back as the game keeps it: out of sight, reading no keys.
        Instance->Hide();
        Instance->SetVisible(false);
        Instance->Stop();
        return;
    }
    Instance->CEntity::Show();
    Instance->Show();
}

void CConsole::AddLine(const std::string& text)
{
    // Each line of a text that holds several (a script error with its candidates, a message that
    // ends in a newline) gets a row of its own: drawn as one, its rows would cover the prompt
    // and each other. A line wider than the console is wrapped here, once, not at every frame.
    const std::size_t bound = text.size() <= EntryLimit ? text.size() : platform::Utf8CharacterStart(text, EntryLimit);
    const auto add = [this](std::string row) {
        m_lines.push_front(std::move(row));
        if (m_lines.size() > MaxLines)
            m_lines.pop_back();
    };
    std::size_t start = 0, rows = 0;
    do
    {
        const std::size_t end = std::min(text.find('\n', start), bound);
        std::size_t row = start;
        do
        {
            const std::size_t rowEnd = RowEnd(text, row, end);
            add(text.substr(row, rowEnd - row));
            ++rows;
            row = rowEnd;
        } while (row < end && rows < EntryRows);
        // On past the line's newline, once the line is shown whole.
        start = row < end || end == text.size() || text[end] != '\n' ? row : end + 1;
    } while (start < bound && rows < EntryRows);
    if (start < text.size())
        add(" [" + std::to_string(text.size() - start) + " more bytes not shown]");
}

void CConsole::Show()
{
    SetVisible(true);
    UpdateRenderList();
    Go();
}

void CConsole::Log(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    AddLine(text);
}

void CConsole::RegisterCommand(const std::string& name)
{
    if (std::find(m_commands.begin(), m_commands.end(), name) == m_commands.end())
        m_commands.push_back(name);
}

void CConsole::ClearHistory()
{
    m_history.clear();
    m_historyCursor = 0;
}

void CConsole::Update(float dt)
{
    if (!IsVisible())
        return;
    ZemtaFramework::CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    if (!orb)
        return;
    orbInputEvent event{};
    while (orb->Input_GetEvent(&event))
        if (event.type == INPUT_KEYDOWN)
            HandleKeyDown(event);
}

void CConsole::HandleKeyDown(const orbInputEvent& event)
{
    if (!HandleKey(event.key, (event.flags & ORBINP_CTRL) != 0))
        HandleCharacter(event.chr);
}

bool CConsole::HandleKey(int key, bool ctrl)
{
    switch (key)
    {
    case KeyTab:
        Complete();
        return true;
    case KeyUp:
        if (ctrl)
        {
            // Kept at or above zero: the unsigned height would otherwise wrap far off screen.
            const float lowered = static_cast<float>(m_height) - LineHeight();
            m_height = lowered > 0.0f ? static_cast<std::uint32_t>(lowered) : 0;
            return true;
        }
        // A cursor loaded from the file may lie past the stored commands.
        m_historyCursor = std::min<std::uint32_t>(m_historyCursor, static_cast<std::uint32_t>(m_history.size()));
        if (m_historyCursor > 0)
        {
            --m_historyCursor;
            m_inputLine = m_history[m_historyCursor];
        }
        return true;
    case KeyDown:
        if (ctrl)
        {
            m_height = static_cast<std::uint32_t>(static_cast<float>(m_height) + LineHeight());
            return true;
        }
        ++m_historyCursor;
        if (m_historyCursor < m_history.size())
            m_inputLine = m_history[m_historyCursor];
        else
        {
            m_historyCursor = static_cast<std::uint32_t>(m_history.size());
            m_inputLine.clear();
        }
        return true;
    case KeyV:
        if (!ctrl)
            return false;
        m_inputLine += platform::GetClipboardText();
        return true;
    case KeyGrave:
        // The key that opens the console types nothing into it.
        return true;
    default:
        return false;
    }
}

void CConsole::HandleCharacter(int character)
{
    if (character == KeyBackspace)
    {
        if (!m_inputLine.empty())
            m_inputLine.pop_back();
        m_completionPrefix = m_inputLine;
    }
    else if (character == KeyEnter)
    {
        const std::string line = Trim(m_inputLine);
        m_inputLine.clear();
        m_completionPrefix.clear();
        ProcessCommand(line);
    }
    else if (character >= ' ' && character <= '}')
    {
        m_inputLine += static_cast<char>(character);
        m_completionPrefix = m_inputLine;
    }
}

void CConsole::ProcessCommand(const std::string& line)
{
    if (m_blocked)
    {
        if (line == "y")
            m_blocked = false;
        return;
    }
    if (line.empty())
        return;
    if (m_history.empty() || m_history.back() != line)
        m_history.push_back(line);
    m_historyCursor = static_cast<std::uint32_t>(m_history.size());
    const std::string result = CallProcessConsoleCommand(*this, line);
    if (!result.empty())
        AddLine(result);
}

void CConsole::Complete()
{
    if (m_inputLine.empty())
        return;
    std::vector<std::string> matches;
    for (const std::string& name : m_commands)
        if (name.compare(0, m_completionPrefix.size(), m_completionPrefix) == 0)
            matches.push_back(name);

    if (matches.empty())
    {
        std::string completed;
        if (CallGetAutocompletion(*this, m_completionPrefix, m_inputLine, completed))
            m_inputLine = completed;
        return;
    }

    std::string firstWord;
    std::istringstream(m_inputLine) >> firstWord;
    auto found = std::find(matches.begin(), matches.end(), firstWord);
    if (found != matches.end() && found + 1 != matches.end())
        m_inputLine = *(found + 1);
    else
        m_inputLine = matches.front();
    m_inputLine += ' ';
}

float CConsole::LineHeight() const
{
    const orbFont* font = SystemFont();
    return font ? font->GetHeight() : 0.0f;
}

bool CConsole::RunFile(const std::string& path)
{
    std::string text;
    if (!platform::ReadWholeFile(path, text, platform::ReadLimit::Text))
    {
        AddLine(std::string("Error") + ": " + std::strerror(errno) + "\n");
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // Command files are written on any system: a CR LF ending is the line's end, not text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';')
            continue;
        ProcessCommand(line);
    }
    return true;
}

void CConsole::Render()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    orbFont* font = SystemFont();
    if (!orb || !font)
        return;
    const float h = font->GetHeight();
    const float height = static_cast<float>(m_height);

    RenderRectFilled(*orb, {0.0f, 0.0f, ConsoleWidth, height + h});

    // The font is shared: its settings go back as they were.
    const float savedScale = font->GetScale();
    const std::uint32_t savedColor = font->GetColor();
    font->SetScale(LineScale);
    font->SetColor(LineColor);
    const float x = GetX() + RowMargin;
    const float y = GetY();
    int i = 1;
    for (const std::string& line : m_lines)
    {
        const float rowY = y + height - h * LineScale * static_cast<float>(i++);
        // The rows above are older still: all of them out of sight.
        if (rowY + h * LineScale < 0.0f)
            break;
        font->Render(x, rowY, ORBTEXT_LEFT, line);
    }
    font->SetScale(PromptScale);
    font->SetColor(PromptColor);
    font->Render(x, y + height, ORBTEXT_LEFT, "> " + m_inputLine + "_");
    font->SetScale(savedScale);
    font->SetColor(savedColor);
}

} // namespace Brackwen
