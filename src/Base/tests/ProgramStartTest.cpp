// The real program started as a player starts it: its options, a start without its data, and a
// second copy on the same save folder. Each run is a child process with its own output files.
#include "platform/files/FileLock.h"
#include "platform/testing/ChildProcess.h"
#include "platform/window/tests/PrivateDisplay.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <csignal>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A started copy of the program; its standard output and error go to files in the test's folder.
struct SRun
{
    pid_t pid = 0;
    fs::path out, err;
};

// The environment the program is started with: the test's own, with `changes` ("NAME=value")
// put in place of the variables they name; a change that is a name alone ("NAME") takes the
// variable away.
std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry = *variable;
        if (std::none_of(changes.begin(), changes.end(), [&](const std::string& c) { return nameOf(c) == nameOf(entry); }))
            result.push_back(entry);
    }
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(result),
                 [](const std::string& c) { return c.find('=') != std::string::npos; });
    return result;
}

SRun Start(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& workingFolder,
           const std::string& name, const std::vector<std::string>& environmentChanges = {})
{
    SRun run;
    run.out = fs::absolute(name + ".out");
    run.err = fs::absolute(name + ".err");
    std::vector<std::string> variables = Environment(environmentChanges);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    run.pid = platform::testenv::StartWritingTo(program.string(), arguments, fs::absolute(workingFolder).string(),
                                                run.out.string(), run.err.string(), envp.data());
    EXPECT_GT(run.pid, 0) << program;
    return run;
}

// A copy of the program run as another user, with only the environment given.
SRun StartAs(const passwd& user, const fs::path& program, const std::vector<std::string>& environment,
             const fs::path& workingFolder, const std::string& name)
{
    SRun run;
    run.out = fs::absolute(name + ".out");
    run.err = fs::absolute(name + ".err");
    const int out = open(run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> words = environment;
    std::vector<char*> env;
    for (std::string& word : words)
        env.push_back(word.data());
    env.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    run.pid = fork();
    if (run.pid == 0)
    {
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(workingFolder.c_str()) != 0 || setgid(user.pw_gid) != 0 || setuid(user.pw_uid) != 0)
            _exit(127);
        execve(path.c_str(), argv, env.data());
        _exit(127);
    }
    close(out);
    close(err);
    return run;
}

// The exit status, or -1 when the program did not end within the time or ended by a signal.
int Finish(const SRun& run, std::chrono::seconds limit = 60s)
{
    const int status = platform::testenv::WaitForChild(run.pid, limit);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The signal that ended the program, 0 when it exited, -1 when it was still running after the time.
template <class Duration>
int EndingSignal(const SRun& run, Duration limit)
{
    const int status = platform::testenv::WaitForChild(run.pid, limit);
    return status == -1 ? -1 : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool WaitUntil(const std::function<bool()>& test, std::chrono::seconds limit = 60s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!test())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

fs::path SaveFolder()
{
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Tovrel Game Studios" / "Quendral - Velmarch" / "SE";
}

// How many runs of the game the log holds: each start writes a new session block.
int StartsInLog(const fs::path& log)
{
    const std::string text = ReadText(log);
    int starts = 0;
    for (size_t at = text.find("Executable file path"); at != std::string::npos;
         at = text.find("Executable file path", at + 1))
        ++starts;
    return starts;
}

class Program : public ::testing::Test
{
protected:
    void SetUp() override { fs::remove_all(std::getenv("XDG_DATA_HOME")); }

    const fs::path program = QUENDRAL;
    const fs::path here = fs::current_path();
};

TEST_F(Program, HelpPrintsTheUsageAndAnUnknownOptionIsAnError)
{
    SRun help = Start(program, {"--help"}, here, "help");
    EXPECT_EQ(0, Finish(help));
    EXPECT_THAT(ReadText(help.out), testing::HasSubstr("Usage:"));
    EXPECT_THAT(ReadText(help.out), testing::HasSubstr("--startup-time"));
    EXPECT_THAT(ReadText(help.out), testing::HasSubstr("QUENDRAL_PLAIN_START=1"));

    SRun unknown = Start(program, {"--fullscreen"}, here, "unknown");
    EXPECT_EQ(2, Finish(unknown));
    EXPECT_THAT(ReadText(unknown.err), testing::HasSubstr("unknown option '--fullscreen'"));
    EXPECT_FALSE(fs::exists(SaveFolder())) << "neither starts the game";
}

// A copy of the program in a folder of its own, started from there: neither the working folder
// nor the program's folder holds the data.
TEST_F(Program, WithoutItsDataItSaysWhereItLookedAndFails)
{
    const fs::path alone = here / "alone";
    fs::remove_all(alone);
    fs::create_directories(alone);
    std::error_code error;
    fs::create_hard_link(program, alone / "quendral", error);
    if (error)
        fs::copy_file(program, alone / "quendral");

    SRun run = Start(alone / "quendral", {}, alone, "alone");
    EXPECT_EQ(1, Finish(run));
    const std::string said = ReadText(run.err);
    EXPECT_THAT(said, testing::HasSubstr("data/Scripts/GameInit.lua"));
    EXPECT_THAT(said, testing::HasSubstr(alone.string()));
    EXPECT_FALSE(fs::exists(SaveFolder()));
    EXPECT_FALSE(fs::exists(alone / "Log.html")) << "nothing is written beside it";
}

// Where nobody would see the game, it says that it cannot open a window and ends, before it makes
// anything for a player (the other tests ask for the driver that shows nothing, and get it).
TEST_F(Program, WithoutADisplayItSaysItCannotOpenAWindowAndFails)
{
    const struct
    {
        const char* how;
        std::vector<std::string> environment;
        std::string said;
    } cases[] = {
        {"no display named", {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"},
         "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)."},
        {"a display nobody serves", {"SDL_VIDEODRIVER", "DISPLAY=:437", "WAYLAND_DISPLAY"},
         "no display can be reached (DISPLAY=:437)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        SRun run = Start(program, {}, here, "no-display", c.environment);
        EXPECT_EQ(1, Finish(run, 30s)) << ReadText(run.err);
        EXPECT_THAT(ReadText(run.err), testing::HasSubstr("Quendral cannot start: It cannot open a window: " + c.said));
        EXPECT_FALSE(fs::exists(SaveFolder()));
    }
}

// A game of its own: a folder with its own data/, the program lying elsewhere. The demo's data is
// copied and given a picture and a text that only this folder has; its start-up script writes what
// it got and quits.
class GameFolder : public Program
{
protected:
    void SetUp() override
    {
        Program::SetUp();
        fs::remove_all(game);
        fs::create_directories(game);
        // As the README makes one: the built data and its settings, copied.
        fs::copy(fs::canonical(program.parent_path() / "data"), game / "data", fs::copy_options::recursive);
        fs::copy_file(game / "data/app.ini", game / "app.ini");
    }

    void Write(const fs::path& relative, const std::string& text) { std::ofstream(game / relative) << text; }

    const fs::path game = fs::absolute("game");
};

TEST_F(GameFolder, EveryDataFileComesFromTheGamesOwnFolder)
{
    fs::create_directories(game / "data/Texture/Author");
    fs::copy_file(game / "data/Resource/cursor.png", game / "data/Texture/Author/mark.png");
    std::ofstream(game / "data/text/strings.txt", std::ios::app) << "AUTHOR_ONLY = \"from the game folder\"\n";
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  local picture = CreateAnimationByTextureName('data/Texture/Author/mark.png')\n"
          "  local out = io.open('seen.txt', 'w')\n"
          "  out:write(GetString('AUTHOR_ONLY'), ' ', picture:GetWidth(), '\\n')\n"
          "  out:close()\n"
          "  DeleteAnimation(picture)\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    // The save folder's settings are copied from the game folder's, not from beside the program.
    std::ofstream(game / "app.ini", std::ios::app) << "; the game folder's own\n";
    SRun run = Start(program, {}, game, "game");
    EXPECT_EQ(0, Finish(run)) << ReadText(run.err);
    EXPECT_EQ("from the game folder 32\n", ReadText(game / "seen.txt")) << ReadText(run.err);
    EXPECT_THAT(ReadText(SaveFolder() / "app.ini"), testing::HasSubstr("; the game folder's own\n"));
    // The window's icon is one of the game folder's files too: no complaint that it is missing.
    EXPECT_THAT(ReadText(SaveFolder() / "app.log"), testing::Not(testing::HasSubstr("Window icon")));
}

// A start-up script that breaks off would leave a black window for ever: the program says why on
// standard error, with the script's file and line, and exits with status 1.
TEST_F(GameFolder, AStartUpScriptThatFailsEndsTheStartWithItsError)
{
    struct Case { const char* script; const char* said; } cases[] = {
        {"function StartApplication(\n", "data/Scripts/GameInit.lua:2: <name> or '...' expected near <eof>"},
        {"function StartApplication()\n  ShowFirstScreen()\nend\n",
         "data/Scripts/GameInit.lua:2: attempt to call global 'ShowFirstScreen' (a nil value) [callback "
         "StartApplication]\nstack traceback:\n"},
        // The forms in the reference's words, indented without a tab, which a message box shows as a
        // stray sign.
        {"function StartApplication()\n  LoadMusic('theme')\nend\n",
         "data/Scripts/GameInit.lua:2: LoadMusic: takes 2 arguments, got 1 [callback StartApplication]\nits forms:\n"
         "  LoadMusic(string, string) → boolean\n"},
    };
    for (const Case& c : cases)
    {
        Write("data/Scripts/GameInit.lua", c.script);
        SRun run = Start(program, {}, game, "broken");
        EXPECT_EQ(1, Finish(run)) << c.script;
        const std::string said = ReadText(run.err);
        EXPECT_THAT(said, testing::HasSubstr(std::string("Lua error: ") + c.said)) << said;
        EXPECT_THAT(said, testing::HasSubstr("The game cannot start: a start-up script failed.\n" +
                                             std::string(c.said).substr(0, std::string(c.said).find('\n'))))
            << said;
    }
}

// Mistakes in the game's data files and in what a start-up script asks for: the game starts, and
// each is said on standard error with the file and line to mend, once.
TEST_F(GameFolder, MistakesInTheGamesDataAreSaidOnStandardErrorWithTheirFileAndLine)
{
    // The line numbers the appended text gets: one line break first, in case the file lacks its last.
    const auto lineAfter = [&](const char* file) {
        const std::string text = ReadText(game / file);
        return std::to_string(std::count(text.begin(), text.end(), '\n') + 2);
    };
    const std::string parameterLine = std::to_string(std::stoi(lineAfter("data/Resource/main.res")) + 3);
    const std::string runawayLine = lineAfter("data/text/strings.txt");
    std::ofstream(game / "data/Resource/main.res", std::ios::app)
        << "\nSprite Broken\n{\n\ttexture = CursorTexture\n\ttextrue = CursorTexture\n}\n";
    std::ofstream(game / "data/text/strings.txt", std::ios::app)
        << "\nRUNAWAY = \"no end\nLATER = \"never read\"\nLAST = \"x\"\n";
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  App:SetCustomCursor('CursorHamer')\n"
          "  Log(GetString('LAST'))\n"
          "  Log(GetString('LAST'))\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    SRun run = Start(program, {}, game, "data");
    EXPECT_EQ(0, Finish(run));
    const std::string said = ReadText(run.err);
    for (const std::string& text : {
             "data/Resource/main.res:" + parameterLine +
                 ": Unsupported resource parameter 'textrue'. (in the block Sprite \"Broken\")",
             "data/text/strings.txt:" + runawayLine + ": the value of RUNAWAY begins here and runs on to line ",
             std::string("data/Scripts/GameInit.lua:2: the cursor \"CursorHamer\" has no animation"),
             std::string("data/Scripts/GameInit.lua:3: the string table data/text/strings.txt has no key \"LAST\""),
         })
        EXPECT_THAT(said, testing::HasSubstr(text)) << said;
    EXPECT_EQ(said.find("has no key \"LAST\""), said.rfind("has no key \"LAST\"")) << "said once";
}

// The displays a game is played on here: offscreen (the tests' own), and an X server of the test's
// own (offscreen only where Xvfb cannot be started).
std::vector<std::vector<std::string>> Displays(const PrivateDisplay& x)
{
    std::vector<std::vector<std::string>> displays{{}};
    if (!x.Name().empty())
        displays.push_back({"DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11"});
    return displays;
}

// However the game ends (a script's os.exit at any moment, before the first frame while the
// start-up's helpers still work beside it or later; the game's own end; a failed start), it ends
// at once with the status asked for.
TEST_F(GameFolder, TheGameEndsAtOnceWithTheStatusAskedForWhateverEndsIt)
{
    const std::string original = ReadText(game / "data/Scripts/GameInit.lua");
    const struct
    {
        const char* how;
        std::string script;
        int status;
    } cases[] = {
        {"os.exit in StartApplication", original + "\nfunction StartApplication() os.exit(7) end\n", 7},
        {"os.exit at the top of the start-up script", "os.exit(7)\n" + original, 7},
        {"os.exit three seconds into the intro",
         original + "\nlocal start = StartApplication\n"
                    "function StartApplication() start() GTimerDoString('os.exit(7)', 3) end\n",
         7},
        {"the game's own end before the first frame",
         original + "\nfunction StartApplication() GetGameApp():PerformExit() end\n", 0},
        {"a start-up script that fails", original + "\nfunction StartApplication() NoSuchFunction() end\n", 1},
    };
    const PrivateDisplay x;
    for (const std::vector<std::string>& display : Displays(x))
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.how) + (display.empty() ? " offscreen" : " on X"));
            Write("data/Scripts/GameInit.lua", c.script);
            const auto started = std::chrono::steady_clock::now();
            SRun run = Start(program, {}, game, "ending", display);
            EXPECT_EQ(c.status, Finish(run, 30s)) << ReadText(run.err);
            EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
        }
}

// The game reaches its first frame with the plain start (offscreen and under X) and on an X server
// without GLX.
TEST_F(Program, TheGameStartsWithThePlainStartAndWithoutGlx)
{
    const PrivateDisplay x, withoutGlx({"-extension", "GLX"});
    if (x.Name().empty() || withoutGlx.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    const std::string plain = "QUENDRAL_PLAIN_START=1";
    const struct
    {
        const char* how;
        std::vector<std::string> environment;
    } cases[] = {
        {"the plain start offscreen", {plain}},
        {"the plain start on X", {plain, "DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11"}},
        {"X without GLX", {"DISPLAY=" + withoutGlx.Name(), "SDL_VIDEODRIVER=x11"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        SRun run = Start(program, {"--startup-time"}, here, "first-frame", c.environment);
        EXPECT_EQ(0, Finish(run, 30s)) << ReadText(run.err);
        EXPECT_THAT(ReadText(run.out), testing::HasSubstr("first frame presented"));
    }
}

// The save folder and all the game writes in it are the player's alone, whatever the umask; a
// save folder an earlier version made readable by everyone is made the player's alone.
TEST_F(GameFolder, TheSaveFolderIsThePlayersAlone)
{
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  GM:AddPlayer('Ada'); GM:SetCurrPlayer('Ada')\n"
          "  GM:GetCurrPlayer().gameState:SetState('Step', 'seen')\n"
          "  GM:SavePlayers()\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    const mode_t before = umask(022);
    SRun first = Start(program, {}, game, "private");
    EXPECT_EQ(0, Finish(first)) << ReadText(first.err);
    // As an earlier version left it.
    fs::permissions(SaveFolder(), fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec, fs::perm_options::add);
    SRun second = Start(program, {}, game, "private-again");
    umask(before);
    EXPECT_EQ(0, Finish(second)) << ReadText(second.err);
    EXPECT_EQ(fs::status(SaveFolder()).permissions(), fs::perms::owner_all);
    const fs::path data = std::getenv("XDG_DATA_HOME");
    for (const fs::path& folder : {data / "Tovrel Game Studios", data / "Tovrel Game Studios" / "Quendral - Velmarch"})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
    int files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SaveFolder()))
    {
        const fs::perms expected =
            entry.is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
        EXPECT_EQ(entry.symlink_status().permissions(), expected) << entry.path();
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_GE(files, 6) << "app.ini, app.log, app.lock, Log.html, users.xml and the player's file";
}

// The save folder copied back from a drive that ignores case, its folders renamed in lower case:
// the players, their progress and the lock are all found in it, and saving goes on there.
TEST_F(GameFolder, ASaveFolderInAnotherCaseKeepsItsPlayers)
{
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  local out = io.open('seen.txt', 'w')\n"
          "  local player = GM:GetCurrPlayer()\n"
          "  local step = player and player.gameState:HasState('Step') and player.gameState:GetState('Step'):Get(0)\n"
          "  out:write(player and player.name or 'nobody', ' ', step or '-', '\\n')\n"
          "  if not player then GM:AddPlayer('Ada'); GM:SetCurrPlayer('Ada') end\n"
          "  GM:GetCurrPlayer().gameState:SetState('Step', 'seen')\n"
          "  out:write(tostring(GM:SavePlayers()), '\\n')\n"
          "  out:close()\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    SRun first = Start(program, {}, game, "cased-first");
    EXPECT_EQ(0, Finish(first)) << ReadText(first.err);
    EXPECT_EQ("nobody -\ntrue\n", ReadText(game / "seen.txt"));

    const fs::path data = std::getenv("XDG_DATA_HOME");
    fs::rename(data / "Tovrel Game Studios" / "Quendral - Velmarch", data / "Tovrel Game Studios" / "quendral - velmarch");
    fs::rename(data / "Tovrel Game Studios", data / "tovrel game studios");
    const fs::path cased = data / "tovrel game studios" / "quendral - velmarch" / "SE";
    SRun second = Start(program, {}, game, "cased-second");
    EXPECT_EQ(0, Finish(second)) << ReadText(second.err);
    EXPECT_EQ("Ada seen\ntrue\n", ReadText(game / "seen.txt"));
    EXPECT_FALSE(fs::exists(data / "Tovrel Game Studios")) << "no second save folder";
    EXPECT_TRUE(fs::exists(cased / "app.lock"));
    EXPECT_THAT(ReadText(cased / "Log.html"), testing::Not(testing::HasSubstr("cannot be locked")));
}

// Nothing in the save folder is reached through a link: a data/ folder that is a link to a folder
// elsewhere, and a player's file that is a link to a file elsewhere, are neither read nor written
// through, and what they lead to stays as it was. The game plays on.
TEST_F(GameFolder, LinksInTheSaveFolderAreNeverFollowed)
{
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  local out = io.open('seen.txt', 'w')\n"
          "  local player = GM:GetCurrPlayer()\n"
          "  out:write(player and player.name or 'nobody', '\\n')\n"
          "  if not player then GM:AddPlayer('Ada'); GM:SetCurrPlayer('Ada') end\n"
          "  GM:GetCurrPlayer().gameState:SetState('Step', 'later')\n"
          "  out:write(tostring(GM:SavePlayers()), '\\n')\n"
          "  out:close()\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    SRun first = Start(program, {}, game, "links-first");
    ASSERT_EQ(0, Finish(first)) << ReadText(first.err);
    ASSERT_EQ("nobody\ntrue\n", ReadText(game / "seen.txt"));

    const fs::path outside = here / "outside";
    fs::remove_all(outside);
    fs::create_directories(outside);
    const fs::path data = SaveFolder() / "data";
    fs::rename(data, outside / "data");
    fs::create_symlink(outside / "data", data);
    const auto snapshot = [&] {
        std::string all;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside))
            all += entry.path().string() + "=" + (entry.is_regular_file() ? ReadText(entry.path()) : "") + "\n";
        return all;
    };
    const std::string before = snapshot();
    SRun linkedFolder = Start(program, {}, game, "links-folder");
    EXPECT_EQ(0, Finish(linkedFolder)) << ReadText(linkedFolder.err);
    EXPECT_EQ("nobody\nfalse\n", ReadText(game / "seen.txt")) << "the players elsewhere are not read, nor written";
    EXPECT_EQ(before, snapshot());
    EXPECT_TRUE(fs::is_symlink(data));

    // The folder back, and the player's file a link to a copy elsewhere.
    fs::remove(data);
    fs::rename(outside / "data", data);
    fs::copy_file(data / "Ada_state.xml", outside / "Ada_state.xml");
    fs::remove(data / "Ada_state.xml");
    fs::create_symlink(outside / "Ada_state.xml", data / "Ada_state.xml");
    const std::string copied = ReadText(outside / "Ada_state.xml");
    SRun linkedFile = Start(program, {}, game, "links-file");
    EXPECT_EQ(0, Finish(linkedFile)) << ReadText(linkedFile.err);
    EXPECT_EQ(copied, ReadText(outside / "Ada_state.xml"));
}

// Without HOME the saves were kept under /tmp, where another user who made the folders first could
// read and replace them. The home comes from the user database instead; a user without one (as
// "nobody", whose home does not exist) has no folder of their own, nor is the game's folder theirs,
// and the game says so and ends.
TEST_F(Program, WithoutAHomeFolderOfItsOwnTheGameSaysSoAndEnds)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody || fs::exists(nobody->pw_dir))
        GTEST_SKIP() << "runs only as the administrator, as a user without a home folder";
    const passwd user = *nobody;
    const fs::path data = fs::temp_directory_path() / ".local" / "share" / "Tovrel Game Studios";
    const bool madeBefore = fs::exists(data);
    SRun run = StartAs(user, program, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "NO_MESSAGE_BOXES=1"},
                       program.parent_path(), "homeless");
    EXPECT_EQ(1, Finish(run));
    EXPECT_THAT(ReadText(run.err), testing::HasSubstr("No folder of the player's own can hold the game's saves."));
    // Nor is the game's own folder, where the saves go when no application-data folder will do.
    EXPECT_THAT(ReadText(run.err), testing::HasSubstr(program.parent_path().string() + " belongs to another user"));
    EXPECT_EQ(madeBefore, fs::exists(data)) << "no save folder under /tmp";
}

// Where none of the application-data folders can be made, the saves go to the game's own folder
// when it is the player's: the log says "Unable to find suitable folder to save data." and the
// game plays and saves there. Run as "nobody", who may not make a folder in /var/lib.
TEST_F(GameFolder, WithoutAnApplicationDataFolderTheSavesGoToTheGamesOwnFolder)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "runs only as the administrator, as a user who cannot write /var/lib";
    const passwd user = *nobody;
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  GM:AddPlayer('Ada'); GM:SetCurrPlayer('Ada')\n"
          "  local out = io.open('seen.txt', 'w')\n"
          "  out:write(tostring(GM:SavePlayers()), '\\n')\n"
          "  out:close()\n"
          "  GetGameApp():PerformExit()\n"
          "end\n");
    std::ofstream(game / "blocked") << "a file, where the application-data folders should be made";
    fs::create_directories(game / "config");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
        ASSERT_EQ(0, lchown(entry.path().c_str(), user.pw_uid, user.pw_gid)) << entry.path();
    ASSERT_EQ(0, chown(game.c_str(), user.pw_uid, user.pw_gid));
    SRun run = StartAs(user, program,
                       {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "NO_MESSAGE_BOXES=1",
                        "HOME=" + (game / "blocked").string(), "XDG_DATA_HOME=" + (game / "blocked" / "data").string(),
                        "XDG_STATE_HOME=" + (game / "blocked" / "state").string(),
                        "XDG_CONFIG_HOME=" + (game / "config").string()},
                       game, "fallback");
    EXPECT_EQ(0, Finish(run)) << ReadText(run.err);
    EXPECT_EQ("true\n", ReadText(game / "seen.txt")) << ReadText(run.err);
    EXPECT_TRUE(fs::is_regular_file(game / "data" / "users.xml"));
    EXPECT_TRUE(fs::is_regular_file(game / "data" / "Ada_state.xml"));
    EXPECT_TRUE(fs::is_regular_file(game / "app.lock"));
    EXPECT_THAT(ReadText(game / "Log.html"), testing::HasSubstr("Unable to find suitable folder to save data."));
    // What the game makes there is the player's alone, as in any save folder.
    for (const char* made : {"app.log", "app.ini", "Log.html", "data/users.xml", "data/Ada_state.xml"})
        EXPECT_EQ(fs::status(game / made).permissions(), fs::perms::owner_read | fs::perms::owner_write) << made;
}

// A script that never returns would freeze the start for ever: it is ended after five seconds at
// the line it ran, and the start fails as for any other error of a start-up script.
TEST_F(GameFolder, AnEndlessLoopInAStartUpScriptEndsTheStartWithItsLine)
{
    const std::string stopped =
        "the script was stopped: it ran for longer than 5 seconds without returning to the game";
    struct Case { const char* script; std::string said; } cases[] = {
        {"function StartApplication()\n  while true do end\nend\n",
         "data/Scripts/GameInit.lua:2: " + stopped + " [callback StartApplication]"},
        {"local i = 1\nwhile i < 10 do end\n", "data/Scripts/GameInit.lua:2: " + stopped},
    };
    for (const Case& c : cases)
    {
        Write("data/Scripts/GameInit.lua", c.script);
        SRun run = Start(program, {}, game, "endless");
        EXPECT_EQ(1, Finish(run, 30s)) << c.script;
        const std::string said = ReadText(run.err);
        EXPECT_THAT(said, testing::HasSubstr("Lua error: " + c.said)) << said;
        EXPECT_THAT(said, testing::HasSubstr("The game cannot start: a start-up script failed.\n" + c.said)) << said;
    }
}

// A callback that never returns is ended the same way, and the game plays on: the next timer runs.
TEST_F(GameFolder, AnEndlessLoopInACallbackIsEndedAndTheGameGoesOn)
{
    Write("data/Scripts/GameInit.lua",
          "function StartApplication()\n"
          "  GTimerDoString('local items = {1, 2}\\nlocal i = 1\\nwhile i <= #items do end', 0.1)\n"
          "  GTimerDoString('io.open(\"went-on.txt\", \"w\"):close() GetGameApp():PerformExit()', 0.2)\n"
          "end\n");
    SRun run = Start(program, {}, game, "callback");
    EXPECT_EQ(0, Finish(run, 30s));
    const std::string said = ReadText(run.err);
    EXPECT_THAT(said, testing::HasSubstr(":3: the script was stopped: it ran for longer than 5 seconds")) << said;
    EXPECT_TRUE(fs::exists(game / "went-on.txt")) << said;
}

// A finalizer that never ends would keep the closed game running for ever: after its save, the
// scripts' closing has a deadline, which says what it cut, and the game ends with its status.
TEST_F(GameFolder, AFinalizerThatNeverEndsDoesNotKeepTheGameRunning)
{
    Write("data/Scripts/GameInit.lua",
          "Kept = setmetatable({}, {__gc = function() while true do end end})\n"
          "function StartApplication()\n"
          "  GM:AddPlayer('Ada') GM:SetCurrPlayer('Ada')\n"
          "  GTimerDoString('GetGameApp():PerformExit()', 0.1)\n"
          "end\n");
    SRun run = Start(program, {}, game, "finalizer");
    EXPECT_EQ(0, Finish(run, 30s));
    const std::string said = ReadText(run.err);
    EXPECT_THAT(said, testing::HasSubstr("The game ends without waiting for the scripts to close")) << said;
    EXPECT_THAT(ReadText(SaveFolder() / "data" / "users.xml"), testing::HasSubstr("Name=\"Ada\""));
}

// What a game that a signal ends writes: the players' progress, as when the window is closed.
class SignalledGame : public GameFolder
{
protected:
    // Starts the game with the script as GameInit.lua, and waits until StartApplication has run
    // (it writes "ready"); false when it never did.
    bool StartUntilReady(const std::string& script, SRun& run, const std::vector<std::string>& environment = {})
    {
        Write("data/Scripts/GameInit.lua",
              "function StartApplication()\n"
              "  GM:AddPlayer('Ada') GM:SetCurrPlayer('Ada')\n"
              "  io.open('ready', 'w'):close()\n" + script + "end\n");
        fs::remove(game / "ready");
        run = Start(program, {}, game, "signalled", environment);
        return WaitUntil([&] { return fs::exists(game / "ready"); }, 30s);
    }

    std::string Players() { return ReadText(SaveFolder() / "data" / "users.xml"); }
};

// SIGINT also when the game was started with it ignored (a job started in the background), and
// SIGHUP when the terminal it runs in is closed: each ends the game as SIGTERM does.
TEST_F(SignalledGame, EachSignalEndsTheGameWithItsExitSave)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        fs::remove_all(SaveFolder());
        std::signal(SIGINT, SIG_IGN);
        SRun run;
        const bool ready = StartUntilReady("", run);
        std::signal(SIGINT, SIG_DFL);
        ASSERT_TRUE(ready) << ReadText(run.err);
        std::this_thread::sleep_for(300ms);
        kill(run.pid, signal);
        EXPECT_EQ(signal, EndingSignal(run, 5s)) << ReadText(run.err);
        EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Ada\"")) << signal;
    }
}

// Stuck in a script, the game ends within a moment of the signal, long before the script's limit.
TEST_F(SignalledGame, ASignalEndsAGameStuckInAScript)
{
    SRun run;
    ASSERT_TRUE(StartUntilReady("  GTimerDoString('while true do end', 0.1)\n", run)) << ReadText(run.err);
    std::this_thread::sleep_for(500ms);
    const auto sent = std::chrono::steady_clock::now();
    kill(run.pid, SIGTERM);
    EXPECT_EQ(SIGTERM, EndingSignal(run, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
    EXPECT_THAT(ReadText(run.err), testing::HasSubstr(":1: the script was stopped: the game is closing"));
    EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Ada\""));
}

// Nobody is there to close a box: the failed exit save is said on standard error and in the log.
TEST_F(SignalledGame, AnExitSaveThatFailsIsSaidWithoutABox)
{
    SRun run;
    ASSERT_TRUE(StartUntilReady("", run)) << ReadText(run.err);
    // A folder where the list of players goes cannot be replaced by it.
    fs::create_directories(SaveFolder() / "data" / "users.xml" / "in the way");
    kill(run.pid, SIGTERM);
    EXPECT_EQ(SIGTERM, EndingSignal(run, 5s));
    EXPECT_THAT(ReadText(run.err), testing::HasSubstr("The players' progress could not be saved."));
    EXPECT_THAT(ReadText(SaveFolder() / "Log.html"), testing::HasSubstr("The players' progress could not be saved."));
}

// On a slow disk (each file's fsync takes 1.5 s, the save's three files longer than the backstop in
// all) the exit save is waited for whole: the players' list and the player's file are written, no
// temporary file is left, and nothing is said of a cut.
TEST_F(SignalledGame, ASlowExitSaveIsWaitedForWhole)
{
    SRun run;
    ASSERT_TRUE(StartUntilReady("", run, {"LD_PRELOAD=" SLOW_FSYNC, "SLOW_FSYNC_MS=1500"})) << ReadText(run.err);
    // The start's own writes are through first.
    std::this_thread::sleep_for(4s);
    ASSERT_THAT(Players(), testing::Not(testing::HasSubstr("Name=\"Ada\"")));
    const auto sent = std::chrono::steady_clock::now();
    kill(run.pid, SIGTERM);
    EXPECT_EQ(SIGTERM, EndingSignal(run, 60s)) << ReadText(run.err);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    std::printf("the slow exit save ended the game %lld ms after the signal\n", static_cast<long long>(took.count()));
    EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Ada\""));
    EXPECT_TRUE(fs::exists(SaveFolder() / "data" / "Ada_state.xml"));
    for (const auto& entry : fs::recursive_directory_iterator(SaveFolder()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
    EXPECT_THAT(ReadText(run.err), testing::Not(testing::HasSubstr("cut"))) << ReadText(run.err);
}

// On a disk slower still (each file's fsync takes 4 s, the save's files 20 s in all), the exit save
// is cut once, 10 s after it began: the files it wrote are whole and new, the one it was writing
// keeps its old contents, no temporary file is left, and standard error names the file it cut.
TEST_F(SignalledGame, AnExitSaveTooSlowIsCutAtOneBoundForAllItsFiles)
{
    SRun run;
    const fs::path slow = game / "slow";
    fs::remove(slow);
    ASSERT_TRUE(StartUntilReady("  for _, name in ipairs({'Bea', 'Cy', 'Dot'}) do GM:AddPlayer(name) end\n"
                                "  GM:SavePlayers()\n",
                                run, {"LD_PRELOAD=" SLOW_FSYNC, "SLOW_FSYNC_MS=4000", "SLOW_FSYNC_FROM=" + slow.string()}))
        << ReadText(run.err);
    std::this_thread::sleep_for(500ms);
    const fs::path players = SaveFolder() / "data";
    ASSERT_EQ(std::distance(fs::directory_iterator(players), fs::directory_iterator()), 5);
    std::ofstream(slow).put('\n');
    const auto sent = std::chrono::steady_clock::now();
    kill(run.pid, SIGTERM);
    EXPECT_EQ(SIGTERM, EndingSignal(run, 60s)) << ReadText(run.err);
    const auto took = std::chrono::steady_clock::now() - sent;
    std::printf("the exit save was cut %lld ms after the signal\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_LT(took, 12s);
    // The settings first, then two players' files in the ten seconds: the second player's is cut.
    EXPECT_THAT(ReadText(run.err),
                testing::HasSubstr("The save was cut: it had not ended 10 seconds after it began. Not written: " +
                                   (players / "Bea_state.xml").string() +
                                   " and the rest of the save; every file is whole, old or new.\n"));
    for (const auto& entry : fs::directory_iterator(players))
        EXPECT_THAT(ReadText(entry.path()), testing::HasSubstr("</")) << entry.path() << " is not whole";
    EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Dot\""));
    for (const fs::path& folder : {game, SaveFolder()})
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".tmp")) << entry.path();
}

// Destroys every window that is shown on the display, from a client of its own (as xdotool
// windowclose does); how many it destroyed.
int DestroyShownWindows(const std::string& display)
{
    Display* other = XOpenDisplay(display.c_str());
    if (other == nullptr)
        return 0;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int destroyed = 0;
    if (XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(other, children[i], &attributes) && attributes.map_state == IsViewable)
            {
                XDestroyWindow(other, children[i]);
                ++destroyed;
            }
        }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(other);
    return destroyed;
}

// Another client destroys the window while a script of the demo holds a frame: the frames that
// follow are never drawn into the window that is gone (the software driver would draw with what
// its failed requests left, corrupting the heap), and the close saves and ends with status 0,
// every time, with the start-up and with the plain start.
TEST_F(GameFolder, AWindowDestroyedDuringALongFrameEndsTheGameWithItsSave)
{
    const PrivateDisplay x;
    if (x.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    std::ofstream(game / "data/Scripts/GameInit.lua", std::ios::app)
        << "local startApplication = StartApplication\n"
           "function StartApplication()\n"
           "  startApplication()\n"
           "  GTimerDoString('io.open(\"holding\", \"w\"):close() "
           "local t = os.clock() while os.clock() < t + 2.5 do end', 1)\n"
           "end\n";
    for (const bool plain : {false, true})
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(std::string(plain ? "the plain start" : "the start") + ", round " + std::to_string(round));
            fs::remove_all(SaveFolder());
            fs::remove(game / "holding");
            std::vector<std::string> environment{"DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11"};
            if (plain)
                environment.push_back("QUENDRAL_PLAIN_START=1");
            SRun run = Start(program, {}, game, "held-frame", environment);
            ASSERT_TRUE(WaitUntil([&] { return fs::exists(game / "holding"); }, 60s)) << ReadText(run.err);
            EXPECT_EQ(1, DestroyShownWindows(x.Name()));
            EXPECT_EQ(0, Finish(run, 30s)) << ReadText(run.err);
            EXPECT_TRUE(fs::exists(SaveFolder() / "data" / "users.xml"));
            // The frames begun as the window went failed no render target.
            EXPECT_THAT(ReadText(SaveFolder() / "app.log"), testing::Not(testing::HasSubstr("Can't set render target")));
        }
}

// Kills the connection of the client that shows a window on the display, as xdotool windowkill
// does; whether there was one.
bool KillTheShowingClient(const std::string& display)
{
    Display* other = XOpenDisplay(display.c_str());
    if (other == nullptr)
        return false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool killed = false;
    if (XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && !killed; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(other, children[i], &attributes) && attributes.map_state == IsViewable)
            {
                XKillClient(other, children[i]);
                killed = true;
            }
        }
    if (children != nullptr)
        XFree(children);
    XCloseDisplay(other);
    return killed;
}

// The display lost (the game's connection killed, the X server ended): the save needs no display,
// so the game writes it, says why it ends, and ends with status 1.
TEST_F(SignalledGame, ALostDisplayEndsTheGameAfterItsSave)
{
    for (const bool serverEnds : {false, true})
    {
        SCOPED_TRACE(serverEnds ? "the X server ended" : "the connection killed");
        auto x = std::make_unique<PrivateDisplay>();
        if (x->Name().empty())
            GTEST_SKIP() << "Xvfb could not be started";
        fs::remove_all(SaveFolder());
        SRun run;
        ASSERT_TRUE(StartUntilReady("", run, {"DISPLAY=" + x->Name(), "SDL_VIDEODRIVER=x11"})) << ReadText(run.err);
        std::this_thread::sleep_for(300ms);
        if (serverEnds)
            x.reset();
        else
            EXPECT_TRUE(KillTheShowingClient(x->Name()));
        EXPECT_EQ(1, Finish(run, 30s)) << ReadText(run.err);
        EXPECT_THAT(ReadText(run.err), testing::HasSubstr("The connection to the display was lost"));
        EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Ada\""));
    }
}

// Another program destroys the window while a callback loops: the script is stopped at once, as a
// close stops it, said as one, and the game saves and ends with status 0.
TEST_F(SignalledGame, AWindowDestroyedWhileAScriptLoopsStopsItAsACloseDoes)
{
    const PrivateDisplay x;
    if (x.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    SRun run;
    ASSERT_TRUE(StartUntilReady("  GTimerDoString('io.open(\"looping\", \"w\"):close() while true do end', 0.1)\n", run,
                                {"DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11"}))
        << ReadText(run.err);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(game / "looping"); }, 30s)) << ReadText(run.err);
    std::this_thread::sleep_for(300ms);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(1, DestroyShownWindows(x.Name()));
    EXPECT_EQ(0, Finish(run, 30s)) << ReadText(run.err);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
    const std::string said = ReadText(run.err);
    EXPECT_THAT(said, testing::HasSubstr(":1: the script was stopped: the game is closing")) << said;
    EXPECT_THAT(said, testing::Not(testing::HasSubstr("longer than 5 seconds"))) << said;
    EXPECT_THAT(Players(), testing::HasSubstr("Name=\"Ada\""));
}

TEST_F(Program, ASecondCopyOnTheSameSaveFolderSaysSoAndWritesNothing)
{
    // The first copy plays from a working folder without data: it finds the data beside itself,
    // and the second does too, so a log it wrote without a save folder would be there.
    const fs::path installation = program.parent_path();
    fs::remove(installation / "Log.html");
    SRun first = Start(program, {}, here, "first");
    const fs::path lock = SaveFolder() / "app.lock";
    ASSERT_TRUE(WaitUntil([&] {
        return fs::exists(lock) &&
               platform::FileLock(lock.string()).GetState() == platform::FileLock::State::HeldElsewhere &&
               StartsInLog(SaveFolder() / "Log.html") == 1;
    })) << ReadText(first.err);
    // The first copy goes on writing to its logs; a second start would empty the engine log and
    // add a session to the game log.
    const std::string engineLog = ReadText(SaveFolder() / "app.log");
    ASSERT_FALSE(engineLog.empty());

    // Not a file made and removed again (a write test) either. The first copy goes on saving, so
    // what is made in the folder meanwhile is told apart by name: its temporary files carry the
    // process number of their writer.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(watch, SaveFolder().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    SRun second = Start(program, {}, here, "second");
    EXPECT_EQ(1, Finish(second));
    EXPECT_THAT(ReadText(second.err), testing::HasSubstr("already running"));
    std::vector<std::string> made;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t size; (size = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + size; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            made.push_back(reinterpret_cast<inotify_event*>(at)->name);
    close(watch);
    const std::string secondsMark = ".tmp" + std::to_string(second.pid) + "-";
    for (const std::string& name : made)
        EXPECT_TRUE(name != "writetest.dat" && name.find(secondsMark) == std::string::npos)
            << name << ": the second copy wrote into the save folder";
    EXPECT_EQ(engineLog, ReadText(SaveFolder() / "app.log").substr(0, engineLog.size()));
    EXPECT_EQ(1, StartsInLog(SaveFolder() / "Log.html"));
    EXPECT_EQ("", ReadText(lock));
    EXPECT_FALSE(fs::exists(installation / "Log.html"));

    // The save folder deleted while the first copy plays: a copy started then makes the folder
    // anew, and is refused all the same.
    fs::remove_all(SaveFolder());
    SRun third = Start(program, {}, here, "third");
    EXPECT_EQ(1, Finish(third));
    EXPECT_THAT(ReadText(third.err), testing::HasSubstr("already running"));

    // A copy that dies leaves no lock behind.
    kill(first.pid, SIGKILL);
    waitpid(first.pid, nullptr, 0);
    EXPECT_EQ(platform::FileLock::State::Held, platform::FileLock(lock.string()).GetState());
}

} // namespace
