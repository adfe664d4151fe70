// CConsole: output lines, typing and command entry through the script host, history navigation
// and its file, completion, command files, scripts held until the player answers, and the Lua
// class "Console".
#include "Brackwen/GUI/Console/Console.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "ZemtaFramework/Entity/Entity.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "engine/Font/orbFont.h"
#include "engine/ORB.h"
#include "platform/files/Files.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iterator>

#include <cstdio>
#include <string>
#include <vector>

using Brackwen::CConsole;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr int UpKey = 38;
constexpr int DownKey = 40;
constexpr int KeyTab = 9;

class Console : public GUIFixture
{
protected:
    Console()
    {
        std::remove("ConsoleHistory.txt");
        Run("seen = ''\n"
            "function RegisterConsoleCommands() end\n"
            "function ProcessConsoleCommand(console, line) seen = seen .. line .. ';' return 'ran ' .. line end");
    }

    CConsole& Open()
    {
        CConsole* console = CConsole::GetInstance();
        EXPECT_NE(console, nullptr);
        console->Show();
        Frame();
        return *console;
    }

    // Key-downs as the keyboard sends them: the key with the character it types.
    void Type(const std::string& text)
    {
        PushTyped(text);
        Frame();
    }
    void PushTyped(const std::string& text)
    {
        for (char c : text)
        {
            const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            orb.Window().PushKey(true, key, false, static_cast<char32_t>(c));
        }
    }
    void Enter(const std::string& text) { Type(text + "\r"); }
    void Key(int key, bool ctrl = false)
    {
        orb.Window().modifiers = ctrl ? ORBINP_CTRL : 0;
        orb.Window().PushKey(true, key);
        Frame();
        orb.Window().modifiers = 0;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::string contents;
        platform::ReadWholeFile(path, contents, platform::ReadLimit::Text);
        return contents;
    }
};

TEST_F(Console, KeepsTheNewestTwentyFiveLinesNewestFirst)
{
    CConsole& console = Open();
    for (int i = 1; i <= 26; ++i)
        console.AddLine("line " + std::to_string(i));
    ASSERT_EQ(console.GetLines().size(), 25u);
    EXPECT_EQ(console.GetLines().front(), "line 26");
    EXPECT_EQ(console.GetLines().back(), "line 2");
}

TEST_F(Console, EachLineOfAPrintedTextGetsARowOfItsOwn)
{
    CConsole& console = Open();
    console.AddLine("No matching overload found, candidates:\nvoid Log(std::string const&)");
    console.AddLine("Error: no such file\n");  // a closing newline adds no empty row
    console.AddLine("");
    const std::vector<std::string> newestFirst(console.GetLines().begin(), console.GetLines().begin() + 4);
    EXPECT_EQ(newestFirst, (std::vector<std::string>{"", "Error: no such file", "void Log(std::string const&)",
                                                      "No matching overload found, candidates:"}));
    EXPECT_EQ(console.GetLines().size(), 4u);
}

// One script error of a megabyte: the console keeps and draws about a screenful of it, wrapped
// once into rows of its width (a character is never split), the message's beginning first and
// the count of what is not shown last, with the row printed before it still in sight.
TEST_F(Console, AnOverLongTextIsCutAndWrappedIntoRowsOfItsWidth)
{
    CConsole& console = Open();
    for (const std::string character : {"x", "\xC3\xA9"})
    {
        console.AddLine("before");
        std::string message = "file.lua:1: ";
        for (int i = 0; i < (1 << 20); ++i)
            message += character;
        console.AddLine(message);

        const std::deque<std::string>& rows = console.GetLines();
        ASSERT_LE(rows.size(), CConsole::MaxLines);
        const auto before = std::find(rows.begin(), rows.end(), "before");
        ASSERT_NE(before, rows.end()) << character;
        std::string shown;  // the rows of the message, oldest first
        for (auto row = std::make_reverse_iterator(before); row != rows.rend(); ++row)
        {
            EXPECT_LE(row->size(), 160 * character.size()) << character;
            EXPECT_NE(static_cast<unsigned char>(row->front()) & 0xC0u, 0x80u) << character;
            shown += *row;
        }
        const std::size_t cut = shown.find(" [");
        ASSERT_NE(cut, std::string::npos) << character;
        EXPECT_LE(cut, 3200u);
        EXPECT_EQ(shown.substr(0, cut), message.substr(0, cut));
        EXPECT_EQ(shown.substr(cut), " [" + std::to_string(message.size() - cut) + " more bytes not shown]");

        std::size_t vertices = 0;
        for (const auto& draw : Draw(console).draws)
            vertices += draw.vertices.size();
        EXPECT_LT(vertices, 40000u) << character;
    }
}

// A long line is wrapped where the console's width ends in its font, whatever its letters: a row
// of wide ones keeps within the screen (where a count of characters let the end of an error, the
// name it says, run off it), and one of narrow ones fills the width.
TEST_F(Console, ALongLineIsWrappedWhereTheConsolesWidthEnds)
{
    CConsole& console = Open();
    orbFont* font = Brackwen::GetResourceManager()->GetFont("SystemFont", false).Get();
    ASSERT_NE(font, nullptr);
    constexpr float kRowWidth = 1024 - 2 * 10;  // the console's width less its margins
    for (const std::string character : {"W", "i", "\xC3\xA9"})
    {
        std::string line;
        for (int i = 0; i < 400; ++i)
            line += character;
        console.AddLine("before");
        console.AddLine(line);
        const std::deque<std::string>& rows = console.GetLines();
        const auto before = std::find(rows.begin(), rows.end(), "before");
        ASSERT_NE(before, rows.end()) << character;
        const std::vector<std::string> oldestFirst(std::make_reverse_iterator(before), rows.rend());
        const float savedScale = font->GetScale();
        font->SetScale(0.7f);  // the rows' own
        std::string joined;
        for (std::size_t i = 0; i < oldestFirst.size(); ++i)
        {
            joined += oldestFirst[i];
            EXPECT_LE(font->GetStringWidth(oldestFirst[i]), kRowWidth) << character << " row " << i;
            if (i + 1 < oldestFirst.size())  // a row but the last is full
            {
                EXPECT_GT(font->GetStringWidth(oldestFirst[i] + character), kRowWidth) << character << " row " << i;
            }
        }
        font->SetScale(savedScale);
        EXPECT_EQ(joined, line) << character;
        EXPECT_GT(oldestFirst.size(), 1u) << character;
    }
}

TEST_F(Console, LinesPrintedBeforeItExistsArriveAndAShowRequestIsKept)
{
    ConsolePrint("early line");
    ShowConsole();
    CConsole* console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetLines().front(), "early line");
    EXPECT_TRUE(console->IsVisible());
    ConsolePrint("later line");
    EXPECT_EQ(console->GetLines().front(), "later line");
}

TEST_F(Console, StartsHiddenAndPausedAndReadsNoKeysUntilShown)
{
    CConsole* console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetName(), "app_console");
    EXPECT_FALSE(console->IsVisible());
    EXPECT_TRUE(console->IsPaused());
    Frame();
    Type("abc");
    EXPECT_EQ(console->GetInputLine(), "");
    // A console hidden by the game stays out of sight when shown.
    console->Hide();
    console->Show();
    Type("abc");
    EXPECT_EQ(console->GetInputLine(), "");
}

TEST_F(Console, TheGraveKeyShowsAndHidesItWhenCheatsAreOn)
{
    CConsole* console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    console->Hide();  // as the game keeps it from its start
    // The key as a frame of the game reads it: the entities first, then the application.
    auto pressGrave = [&] {
        orb.Window().PushKey(true, 192, false, U'`');
        orb.RunFrame([&] {
            engine.FrameFunc();
            manager.Update(0.02f);
            CConsole::ToggleOnKey(orb);
        });
    };
    const std::string settings = std::filesystem::absolute("console-cheats.ini").string();
    orb.System_SetStateString(ORB_INIFILE, settings.c_str());
    for (bool cheats : {false, true})
    {
        orb.Ini_SetInt("System", "CheatsEnabled", cheats ? 1 : 0);
        pressGrave();
        EXPECT_EQ(console->IsVisible(), cheats) << "cheats " << cheats;
        Type("editor");
        EXPECT_EQ(console->GetInputLine(), cheats ? "editor" : "") << "cheats " << cheats;
        pressGrave();
        EXPECT_FALSE(console->IsVisible()) << "cheats " << cheats;
        EXPECT_EQ(console->GetInputLine(), cheats ? "editor" : "") << "the key types nothing";
    }
    // Hidden again as the game keeps it: a script error shows nothing.
    ShowConsole();
    EXPECT_FALSE(console->IsVisible());
    orb.System_SetStateString(ORB_INIFILE, nullptr);
}

TEST_F(Console, AnEnteredLineIsTrimmedSentToTheScriptsAndItsAnswerPrinted)
{
    CConsole& console = Open();
    Enter("  speed 3  ");
    EXPECT_EQ(String("seen"), "speed 3;");
    EXPECT_EQ(console.GetLines().front(), "ran speed 3");
    EXPECT_EQ(console.GetInputLine(), "");
    EXPECT_THAT(console.GetHistory(), ElementsAre("speed 3"));
}

TEST_F(Console, EmptyAnswersPrintNothingAndScriptErrorsAreShownOnTheConsole)
{
    CConsole& console = Open();
    Run("function ProcessConsoleCommand(console, line)\n"
        "  if line == 'quiet' then return '' end\n"
        "  if line == 'none' then return nil end\n"
        "  error('bad command ' .. line)\n"
        "end");
    const std::size_t before = console.GetLines().size();
    Enter("quiet");
    Enter("none");
    EXPECT_EQ(console.GetLines().size(), before);
    Enter("boom");
    EXPECT_THAT(console.GetLines(), Contains(HasSubstr("bad command boom")));
    Run("ProcessConsoleCommand = nil");
    Enter("missing");  // reported by the host; the console goes on
    EXPECT_EQ(console.GetHistory().back(), "missing");
}

TEST_F(Console, TypingKeepsPrintableCharactersOnly)
{
    CConsole& console = Open();
    Type("ab~");
    orb.Window().PushKey(true, 192, false, U'`');
    Frame();
    EXPECT_EQ(console.GetInputLine(), "ab");
    Type("\b");
    EXPECT_EQ(console.GetInputLine(), "a");
    Type("\b\b");
    EXPECT_EQ(console.GetInputLine(), "");
}

TEST_F(Console, RepeatedCommandsAreStoredOnceInARow)
{
    struct SCase
    {
        std::vector<std::string> entered;
        std::vector<std::string> stored;
    };
    const SCase cases[] = {
        {{"a", "a"}, {"a"}},
        {{"a", "b", "a"}, {"a", "b", "a"}},
        {{"", "a", "  "}, {"a"}},
    };
    CConsole& console = Open();
    for (const SCase& c : cases)
    {
        console.ClearHistory();
        for (const std::string& line : c.entered)
            Enter(line);
        EXPECT_EQ(console.GetHistory(), c.stored);
        EXPECT_EQ(console.GetHistoryCursor(), c.stored.size());
    }
}

TEST_F(Console, UpAndDownWalkTheHistoryWithinItsEnds)
{
    CConsole& console = Open();
    Enter("a");
    Enter("b");
    struct SStep
    {
        int key;
        const char* line;
        std::uint32_t cursor;
    };
    const SStep steps[] = {
        {UpKey, "b", 1}, {UpKey, "a", 0}, {UpKey, "a", 0}, {DownKey, "b", 1}, {DownKey, "", 2},
    };
    for (const SStep& step : steps)
    {
        Key(step.key);
        EXPECT_EQ(console.GetInputLine(), step.line);
        EXPECT_EQ(console.GetHistoryCursor(), step.cursor);
    }
}

TEST_F(Console, TabCyclesThroughTheRegisteredNamesThatMatchThePrefix)
{
    CConsole& console = Open();
    for (const char* name : {"speed", "spawn", "stop", "speed"})
        console.RegisterCommand(name);
    EXPECT_THAT(console.GetCommands(), ElementsAre("speed", "spawn", "stop"));
    Type("sp");
    const char* expected[] = {"speed ", "spawn ", "speed "};
    for (const char* line : expected)
    {
        Key(KeyTab);
        EXPECT_EQ(console.GetInputLine(), line);
    }
}

TEST_F(Console, WithoutAMatchTabAsksTheScriptsForACompletion)
{
    CConsole& console = Open();
    Key(KeyTab);
    EXPECT_EQ(console.GetInputLine(), "");
    Type("zz");
    Key(KeyTab);  // no GetAutocompletion: nothing changes
    EXPECT_EQ(console.GetInputLine(), "zz");
    Run("function GetAutocompletion(console, prefix, line) return prefix .. '|' .. line .. 'top' end");
    Key(KeyTab);
    EXPECT_EQ(console.GetInputLine(), "zz|zztop");
}

TEST_F(Console, TheHistoryIsWrittenAtTheEndAndReadBackWithItsCursor)
{
    {
        CConsole& console = Open();
        Enter("a");
        Enter("b");
        console.Destroy();
        Frame();
    }
    EXPECT_EQ(ReadFile("ConsoleHistory.txt"), "2\r\na\r\nb\r\n");

    ASSERT_TRUE(platform::WriteFileAtomically("ConsoleHistory.txt", "7\r\nx\r\n\r\nz\r\n"));
    CConsole& console = Open();
    EXPECT_THAT(console.GetHistory(), ElementsAre("x", "", "z"));
    EXPECT_EQ(console.GetHistoryCursor(), 7u);
    // The cursor from the file lies past the commands; Up still lands on the newest.
    Key(UpKey);
    EXPECT_EQ(console.GetInputLine(), "z");
}

TEST_F(Console, AHistoryThatCannotBeWrittenIsReportedInTheGameLog)
{
    GetGameLog()->SetFile("history_log.html");
    // A folder where the history file goes: the write fails.
    std::filesystem::create_directory("ConsoleHistory.txt");
    {
        CConsole& console = Open();
        Enter("a");
        console.Destroy();
        Frame();
    }
    std::filesystem::remove("ConsoleHistory.txt");
    GetGameLog()->FlushPending();
    EXPECT_THAT(ReadFile("history_log.html"), HasSubstr("The command history could not be written"));
}

TEST_F(Console, AnUnreadableHistoryGivesAnEmptyOne)
{
    for (const char* contents : {"abc\r\nx\r\n", "-1\r\nx\r\n", ""})
    {
        ASSERT_TRUE(platform::WriteFileAtomically("ConsoleHistory.txt", contents));
        CConsole& console = Open();
        EXPECT_TRUE(console.GetHistory().empty()) << contents;
        EXPECT_EQ(console.GetHistoryCursor(), 0u) << contents;
        console.Destroy();
        Frame();
    }
}

TEST_F(Console, CtrlUpAndDownMoveThePromptByOneLineAndNeverAboveTheTop)
{
    CConsole& console = Open();
    const float line = Brackwen::GetResourceManager()->GetFont("SystemFont", false).Get()->GetHeight();
    Key(DownKey, true);
    EXPECT_EQ(console.GetHeight(), static_cast<std::uint32_t>(100.0f + line));
    console.SetHeight(1);
    Key(UpKey, true);
    EXPECT_EQ(console.GetHeight(), 0u);
}

TEST_F(Console, ACommandFileRunsItsCommandsAndSkipsCommentsAndEmptyLines)
{
    CConsole& console = Open();
    ASSERT_TRUE(platform::WriteFileAtomically("commands.txt", "; a comment\r\n\r\na\r\n"));
    Run("ok = Console:RunFile('commands.txt')");
    EXPECT_TRUE(Bool("ok"));
    EXPECT_EQ(String("seen"), "a;");
    EXPECT_THAT(console.GetHistory(), ElementsAre("a"));

    Run("ok = Console:RunFile('no_such_file.txt')");
    EXPECT_FALSE(Bool("ok"));
    EXPECT_EQ(console.GetLines().front(), "Error: No such file or directory");
}

TEST_F(Console, ScriptsPrintRegisterAndReadThroughTheGlobal)
{
    Run("function RegisterConsoleCommands() Console:RegisterCommand('spawn') end");
    CConsole& console = Open();
    EXPECT_THAT(console.GetCommands(), ElementsAre("spawn"));
    Run("Console:Log('text'); Console:Log(0.1); Console:Log(0.5)\n"
        "visible = Console:IsVisible(); elapsed = Console:ElapsedTime(); Console:SetHeight(40)");
    EXPECT_THAT(console.GetLines(), ::testing::IsSupersetOf({"0.5", "0.100000001", "text"}));
    EXPECT_EQ(console.GetLines().front(), "0.5");
    EXPECT_TRUE(Bool("visible"));
    EXPECT_EQ(Number("elapsed"), 0.0);
    EXPECT_EQ(console.GetHeight(), 40u);
}

TEST_F(Console, DrawsItsBackgroundAndTextOnlyWhileShownAndRestoresTheFont)
{
    CConsole& console = Open();
    orbFont* font = Brackwen::GetResourceManager()->GetFont("SystemFont", false).Get();
    font->SetScale(1.5f);
    font->SetColor(0xFF123456);
    console.AddLine("hello");
    SDrawn drawn = Draw(console);
    ASSERT_FALSE(drawn.draws.empty());
    EXPECT_EQ(drawn.draws.front().vertices.at(0).color, 0xAA00000Fu);
    EXPECT_FLOAT_EQ(font->GetScale(), 1.5f);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);
    font->SetScale(1.0f);
    font->SetColor(0xFFFFFFFF);
}

// An entity of the game that counts its updates.
class CCountingEntity : public ZemtaFramework::CEntity
{
public:
    explicit CCountingEntity(int& updates) : m_updates(updates) {}
    void Update(float) override { ++m_updates; }

private:
    int& m_updates;
};

int Renders = 0;

bool CountRender()
{
    ++Renders;
    return false;
}

// A script held by the console inside a game frame, while the player types answers.
class ConsoleHold : public Console
{
protected:
    ConsoleHold() : savedRender(orb.System_GetStateFunc(ORB_RENDERFUNC))
    {
        orb.System_SetStateFunc(ORB_RENDERFUNC, &CountRender);
        Renders = 0;
        // Entities join the manager on its next update.
        manager.AddEntity(new CCountingEntity(gameUpdates));
        manager.Update(0.0f);
        gameUpdates = 0;
    }
    ~ConsoleHold() override
    {
        orb.Window().beforePoll = nullptr;
        orb.System_SetStateFunc(ORB_RENDERFUNC, savedRender);
    }

    // One game frame that runs the script file; while the script is held, the player types one
    // answer a frame (each ended with Enter). Records whether the console was blocked before each
    // answer. A hold that outlasts the answers is a failure; the window is then closed, which
    // ends any frame loop, so that a broken hold cannot hang the run.
    void HoldWhileAnswering(const std::string& script, const std::vector<std::string>& answers)
    {
        ASSERT_TRUE(platform::WriteFileAtomically("held.lua", script));
        std::size_t next = 0;
        // The first answer comes after the first held frame has been drawn.
        int answeredAfterRender = 0;
        int idleFrames = 0;
        orb.Window().beforePoll = [&] {
            if (orb.Window().Pending() != 0 || Renders == answeredAfterRender)
                return;
            answeredAfterRender = Renders;
            CConsole* console = CConsole::GetInstance();
            blockedBeforeAnswer.push_back(console && console->IsBlocked());
            if (next < answers.size())
                PushTyped(answers[next++] + "\r");
            else if (++idleFrames == 50)
            {
                ADD_FAILURE() << "the script is still held after every answer";
                orb.Window().PushClose();
            }
        };
        orb.RunFrame([&] {
            ++gameFrames;
            manager.Update(0.02f);
            const orbCallback frameBefore = orb.System_GetStateFunc(ORB_FRAMEFUNC);
            Run("dofile('held.lua')");
            frameRestored = orb.System_GetStateFunc(ORB_FRAMEFUNC) == frameBefore;
        });
        orb.Window().beforePoll = nullptr;
    }

    orbCallback savedRender;
    int gameUpdates = 0;
    int gameFrames = 0;
    bool frameRestored = false;
    std::vector<bool> blockedBeforeAnswer;
};

TEST_F(ConsoleHold, AScriptWaitsInFramesOfItsOwnUntilThePlayerEntersY)
{
    CConsole* console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    // Only a trimmed "y" answers; the other lines are neither stored nor sent to the scripts.
    HoldWhileAnswering("before = true\nConsole:BlockExecution()\nafter = true\n",
                       {"yes", "Y", "n", "", "  y  "});
    EXPECT_THAT(blockedBeforeAnswer, ElementsAre(true, true, true, true, true));
    EXPECT_TRUE(Bool("after"));
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_TRUE(console->IsVisible());
    EXPECT_EQ(console->GetLines().front(), "Script execution blocked at @held.lua line: 2. Continue?");
    EXPECT_TRUE(console->GetHistory().empty());
    EXPECT_EQ(String("seen"), "");

    // The game stood still while drawing went on, and its frame function is back.
    EXPECT_EQ(gameFrames, 1);
    EXPECT_EQ(gameUpdates, 1);
    EXPECT_GE(Renders, 4);
    EXPECT_TRUE(frameRestored);
    Frame();
    EXPECT_EQ(gameUpdates, 2);

    // Unblocked, "y" is an ordinary command.
    Enter("y");
    EXPECT_EQ(String("seen"), "y;");
    EXPECT_THAT(console->GetHistory(), ElementsAre("y"));
}

TEST_F(ConsoleHold, TheScriptContinuesAtOnceWhenTheGameHasHiddenTheConsole)
{
    CConsole* console = CConsole::GetInstance();
    ASSERT_NE(console, nullptr);
    console->Hide();
    HoldWhileAnswering("Console:BlockExecution()\nafter = true\n", {});
    EXPECT_TRUE(Bool("after"));
    EXPECT_FALSE(console->IsBlocked());
    EXPECT_EQ(Renders, 0);
    EXPECT_EQ(console->GetLines().front(), "Script execution blocked at @held.lua line: 1. Continue?");
}

} // namespace
