// The demo game played from start to finish by a scripted player: the real game application on
// the demo data, drawn by OpenGL offscreen, with mouse clicks that arrive as window events.
// Every run of the game is a child process of this test (a restart is a new process), started
// from this same program with "--play PHASE"; the test then reads what the game left behind.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Saving/GameState/GameState.h"
#include "Brackwen/Saving/Player/StateFile.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/ORB_Impl.h"
#include "platform/files/Files.h"
#include "platform/image/Image.h"
#include "platform/window/SdlWindow.h"
#include "src/Base/GameApp/GameApp.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Base/tests/DocBlocks.h"
#include "src/Credits/CreditsText.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <luabind/luabind.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- The child: the game with a scripted player ----

// A mouse event as the display server would send it, at a point of the window.
void PushWindowMouse(const std::string& kind, float x, float y)
{
    SDL_Event event{};
    if (kind == "move") {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<int>(x);
        event.motion.y = static_cast<int>(y);
    } else {
        event.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&event);
}

// The same at a point of the game's 1024 x 768 screen, where the engine shows it.
void PushMouse(const std::string& kind, float x, float y)
{
    if (auto* orb = dynamic_cast<ORB_Impl*>(GetEngine()->GetORB()))
        orb->Input_VirtualToScreen(&x, &y);
    PushWindowMouse(kind, x, y);
}

// A right click at a point of the game's screen.
void PushRightClick(float x, float y)
{
    if (auto* orb = dynamic_cast<ORB_Impl*>(GetEngine()->GetORB()))
        orb->Input_VirtualToScreen(&x, &y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_RIGHT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
        SDL_PushEvent(&event);
    }
}

// The window gets another size, as a player dragging its corner gives it.
void ResizeWindow(int width, int height)
{
    auto* window = static_cast<platform::Window*>(GetEngine()->GetORB()->System_GetStateHwnd(ORB_HWND));
    if (auto* sdl = dynamic_cast<platform::SdlWindow*>(window))
        SDL_SetWindowSize(sdl->Handle(), width, height);
}

// A key pressed and released, as the display server sends it; the name as SDL names keys.
void PushKey(const std::string& name)
{
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
        event.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
        SDL_PushEvent(&event);
    }
}

// Alt+Enter as a quick player types it: Alt down, Return down and up, Alt up, all before the
// next frame; each key event carries the modifiers held as it was sent.
void PushAltEnter()
{
    const struct { Uint32 type; SDL_Keycode key; Uint16 mod; } keys[] = {
        {SDL_KEYDOWN, SDLK_LALT, KMOD_LALT},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT},
        {SDL_KEYUP, SDLK_RETURN, KMOD_LALT},
        {SDL_KEYUP, SDLK_LALT, KMOD_NONE},
    };
    for (const auto& key : keys) {
        SDL_Event event{};
        event.type = key.type;
        event.key.state = key.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key.key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key.key);
        event.key.keysym.mod = key.mod;
        SDL_PushEvent(&event);
    }
}

// The window's close button, as the display server reports it.
void CloseWindow()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The window minimized, or out of focus, as the display server reports it; first the focus it
// has had since it opened, which the offscreen display never reports.
void PushWindowEvent(const std::string& kind)
{
    for (Uint8 change : {SDL_WINDOWEVENT_FOCUS_GAINED,
                         kind == "minimized" ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_FOCUS_LOST}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        SDL_PushEvent(&event);
    }
}

// How many credits scrollers the entity manager holds.
int CountCredits()
{
    int count = 0;
    for (const auto& entity : GetEngine()->GetEntityManager()->GetEntities())
        count += dynamic_cast<const CCreditsText*>(entity.get()) != nullptr;
    return count;
}

// Text as an input method sends it, without key presses of its own.
void PushText(const std::string& text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text.c_str());
    SDL_PushEvent(&event);
}

void Snapshot(const std::string& path)
{
    GetEngine()->GetORB()->System_Snapshot(path.c_str());
}

// The player takes one step every frame, before the game's own update, told the frame's game
// time so that its waits last as long in the game on any machine.
class CPlayedGame : public GameApp
{
public:
    bool Update(float dt) override
    {
        lua_State* state = GetScriptHost()->GetState();
        luabind::globals(state)["PlayerFrameTime"] = dt;
        GetScriptHost()->CallFunction("PlayerStep");
        return GameApp::Update(dt);
    }
};

int PlayPhase(const std::string& phase)
{
    // The working folder holds the game's data, so it is the folder the game plays from, as the
    // program chooses it: every file, the resource script's pictures too, is read from there.
    platform::SetInstallationFolder(fs::current_path().string());
    CPlayedGame game;
    luabind::module(GetScriptHost()->GetState())[
        luabind::def("TestMouse", &PushMouse),
        luabind::def("TestKey", &PushKey),
        luabind::def("TestAltEnter", &PushAltEnter),
        luabind::def("TestRightClick", &PushRightClick),
        luabind::def("TestCloseWindow", &CloseWindow),
        luabind::def("TestWindowEvent", &PushWindowEvent),
        luabind::def("TestCountCredits", &CountCredits),
        luabind::def("TestWindowMouse", &PushWindowMouse),
        luabind::def("TestResizeWindow", &ResizeWindow),
        luabind::def("TestType", &PushText),
        luabind::def("TestSnapshot", &Snapshot)
    ];
    if (!game.Init())
        return 1;
    GetScriptHost()->DoFile(std::string(PLAYTHROUGH_SCRIPTS) + "/Player.lua");
    GetScriptHost()->DoFile(std::string(PLAYTHROUGH_SCRIPTS) + "/" + phase + ".lua");
    game.Run();
    return 0;
}

// ---- The test: runs the phases and reads their results ----

// key=value lines that the player writes at its end.
std::map<std::string, std::string> ReadResults(const std::string& path)
{
    std::map<std::string, std::string> results;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            results[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return results;
}

pid_t StartPhase(const std::string& phase)
{
    const std::string self = fs::read_symlink("/proc/self/exe");
    const std::string flag = "--play";
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()),
                    const_cast<char*>(phase.c_str()), nullptr};
    pid_t child = 0;
    return posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) == 0 ? child : -1;
}

int ExitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunPhase(const std::string& phase)
{
    const pid_t child = StartPhase(phase);
    if (child < 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return ExitStatus(status);
}

// The game ran on after its window was closed, and was killed.
constexpr int kRanOnAfterClose = -2;

// For a phase whose player closes the window once it has written its results: the game must
// end within `seconds` of that (wall-clock time, for the game's own time stands still while the
// window is out of focus), or it is killed and kRanOnAfterClose says so.
int RunPhaseClosingWithin(const std::string& phase, const fs::path& results, int seconds)
{
    const pid_t child = StartPhase(phase);
    if (child < 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> closedAt;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (!closedAt && fs::exists(results))
            closedAt = Clock::now();
        if (closedAt && Clock::now() - *closedAt > std::chrono::seconds(seconds)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return kRanOnAfterClose;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ExitStatus(status);
}

std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path FindStateFile(const std::string& player)
{
    for (const auto& entry : fs::recursive_directory_iterator(std::getenv("HOME")))
        if (entry.path().filename() == player + "_state.xml")
            return entry.path();
    return {};
}

platform::image::Image Load(const fs::path& path)
{
    platform::image::Image image;
    std::string error;
    EXPECT_TRUE(platform::image::DecodeFile(path.string(), image, error)) << path << ": " << error;
    return image;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The share of the probe points at which the two pictures agree within the tolerance.
double Agreement(const platform::image::Image& shot, const platform::image::Image& expected,
                 const std::vector<std::pair<int, int>>& probes, int tolerance)
{
    int agreeing = 0;
    for (auto [x, y] : probes) {
        const std::uint32_t a = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
        const std::uint32_t b = expected.pixels[static_cast<std::size_t>(y) * expected.width + x];
        bool near = true;
        for (int shift : {0, 8, 16})
            near = near && std::abs(Channel(a, shift) - Channel(b, shift)) <= tolerance;
        agreeing += near;
    }
    return static_cast<double>(agreeing) / static_cast<double>(probes.size());
}

class DemoPlaythrough : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A first start: no save folder, no players.
        fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")));
        // The working folder is laid out as the installation: the demo data beside the program.
        fs::remove_all("data");
        fs::create_directory_symlink(DEMO_DATA, "data");
        fs::copy_file(std::string(DEMO_DATA) + "/app.ini", "app.ini", fs::copy_options::overwrite_existing);
        for (const char* left : {"first.txt", "second.txt", "repaired.txt", "names.txt", "hostile.txt", "hostile_exit.txt", "kitchen.bmp", "credits.bmp",
                                 "kitchen_again.bmp", "resized.bmp", "closed.txt", "profiles.bmp",
                                 "deleted.txt", "asked.txt", "burst.txt"})
            fs::remove(left);
    }
};

TEST_F(DemoPlaythrough, FirstLevelPlayedToTheEndOpensTheSecondAndARestartContinues)
{
    // First run: a new profile, the whole kitchen, then two finds in the workshop and quit.
    ASSERT_EQ(RunPhase("First"), 0);
    auto first = ReadResults("first.txt");
    ASSERT_EQ(first["error"], "") << "the player stopped early";
    EXPECT_EQ(first["profile_screen"], "1");
    // No click reaches what lies under a dialog: Play under the question whether to delete the
    // player, Exit under the options.
    EXPECT_EQ(first["under_delete"], "CConfirm");
    EXPECT_EQ(first["kept_player"], "Tester");
    EXPECT_EQ(first["under_options"], "COptions");
    // Six fast clicks on Play: the clicks after the first reach nothing in the scene it opens.
    EXPECT_EQ(first["fast_clicks_found"], "0");
    EXPECT_EQ(first["fast_clicks_misses"], "0");
    EXPECT_EQ(first["credits_shown"], "1");
    // Five seconds into the credits, rolling up from the maker's logo on their frame's bottom
    // edge, their first heading reads in its pale yellow inside the frame (x 212 to 812, y 230
    // to 630): the demo's logos are small enough for text to come within seconds.
    const auto credits = Load("credits.bmp");
    ASSERT_EQ(credits.width, 1024);
    int headingPixels = 0;
    for (int y = 230; y < 630; ++y)
        for (int x = 212; x < 812; ++x) {
            const std::uint32_t pixel = credits.pixels[static_cast<std::size_t>(y) * credits.width + x];
            headingPixels += Channel(pixel, 16) > 220 && Channel(pixel, 8) > 220 && Channel(pixel, 0) < 190;
        }
    EXPECT_GT(headingPixels, 50);
    EXPECT_EQ(first["message_above"], "1") << "a message over the options is drawn above them";
    // (The player then closes the message and the options with one Escape each, or stops early.)
    // Clicks on the Menu button, Escape and a double click's second click (a fast one on the
    // flying object, a slow one where the object was) are no misses.
    EXPECT_EQ(first["escape"], "1");
    EXPECT_EQ(first["unfair_misses"], "0");
    // Four misses, each seen, rest the clicks: the pear clicked meanwhile is neither found nor missed.
    EXPECT_EQ(first["misses"], "4");
    EXPECT_EQ(first["miss_sign"], "1");
    EXPECT_EQ(first["resting"], "1");
    EXPECT_EQ(first["found_while_resting"], "0");
    EXPECT_EQ(first["misses_while_resting"], "0");
    EXPECT_EQ(first["all_items_found"], "1");
    EXPECT_EQ(first["found"], "14");
    EXPECT_EQ(first["tool_used"], "1");
    EXPECT_EQ(first["knocked_down"], "1");
    EXPECT_EQ(first["score_shown"], "1");
    EXPECT_EQ(first["workshop_finds"], "2");

    // The state file passes its check, and says what the player did.
    const fs::path statePath = FindStateFile("Tester");
    ASSERT_FALSE(statePath.empty());
    Brackwen::XMLDocument document("");
    document.Load(statePath.string());
    EXPECT_TRUE(CGameManager::VerifyChecksum(document, "Data"));
    Brackwen::CGameState state(statePath.string(), platform::PathMatch::Exact);
    ASSERT_TRUE(state.HasState("Unlocked"));
    EXPECT_EQ(state.GetState("Unlocked").Get(0), "2");
    EXPECT_TRUE(state.HasState("Kitchen.Completed"));
    ASSERT_TRUE(state.HasState("Workshop.Found"));
    EXPECT_EQ(state.GetState("Workshop.Found").GetSize(), 2u);

    // One changed letter in the saved progress fails the check.
    std::string text;
    {
        std::ifstream in(statePath);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = text.find("Workshop.Found");
    ASSERT_NE(at, std::string::npos);
    text[at + 13] = 't';
    const fs::path copy = statePath.parent_path() / "tampered.xml";
    std::ofstream(copy) << text;
    Brackwen::XMLDocument tampered("");
    tampered.Load(copy.string());
    EXPECT_FALSE(CGameManager::VerifyChecksum(tampered, "Data"));
    fs::remove(copy);

    // The kitchen as drawn, against the build's own picture of its room where nothing stands.
    const auto shot = Load("kitchen.bmp");
    const auto room = Load(std::string(DEMO_DATA) + "/Texture/Level1/back.png");
    ASSERT_EQ(shot.width, 1024);
    std::vector<std::pair<int, int>> wall;
    for (int x = 420; x < 600; x += 9)
        for (int y = 80; y < 160; y += 7)
            wall.emplace_back(x, y);  // the window and the wall round it
    for (int x = 20; x < 1000; x += 31)
        wall.emplace_back(x, 50);     // the top of the wall, below the counters and the Menu button
    EXPECT_GT(Agreement(shot, room, wall, 24), 0.95);
    // The floor between the things that lie on it, as the scene's title shows: the tips' band
    // covers none of it.
    std::vector<std::pair<int, int>> floor;
    for (int x : {160, 175, 190, 270, 285, 390, 405, 420, 525, 545, 565, 585})
        for (int y = 590; y < 632; y += 6)
            floor.emplace_back(x, y);
    EXPECT_GT(Agreement(shot, room, floor, 24), 0.95);

    // Second run: the same player continues in the workshop with its two finds kept.
    ASSERT_EQ(RunPhase("Second"), 0);
    auto second = ReadResults("second.txt");
    ASSERT_EQ(second["error"], "");
    EXPECT_EQ(second["profile_screen"], "0");
    EXPECT_EQ(second["level"], "Workshop");
    EXPECT_EQ(second["already_found"], "2");
    EXPECT_EQ(second["sought"], "11");
    EXPECT_EQ(second["double_click_misses"], "0") << "the second click of a double click on Continue";

    // In a wider window the picture keeps its shape between black bars, and a click where an
    // object is drawn there finds it. The offscreen display keeps its drawing surface at the
    // window's first size, so only the left bar and the picture left of x 1024 can be read back.
    EXPECT_EQ(second["found_after_resize"], "1");
    const auto resized = Load("resized.bmp");
    ASSERT_EQ(resized.width, 1280);
    ASSERT_EQ(resized.height, 720);
    int barPixels = 0, lit = 0;
    for (int y = 0; y < 720; y += 16)
        for (int x : {5, 80, 155})
            barPixels += (resized.pixels[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFF) == 0;
    for (int y = 8; y < 712; y += 16)
        for (int x = 170; x < 1024; x += 50)
            lit += (resized.pixels[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFF) != 0;
    EXPECT_EQ(barPixels, 3 * 45);
    EXPECT_GT(lit, 45 * 18 * 9 / 10);
}

// The save folder of the standard edition, as the game finds it under the test's XDG folders.
fs::path SaveFolder()
{
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Tovrel Game Studios" / "Quendral - Velmarch" / "SE";
}

// A player's state file as the game writes it, planted without running the game.
void PlantPlayer(const std::string& name, const std::string& stateName, const std::string& value)
{
    Brackwen::SPlayer player(name, (SaveFolder() / "data" / (name + "_state.xml")).string());
    player.gameState.AddState(stateName, value);
    ASSERT_TRUE(Brackwen::SavePlayerStateFile(player));
}

TEST_F(DemoPlaythrough, ADamagedListIsRebuiltAndTheProfileScreenSaysWhat)
{
    PlantPlayer("Tester", "Unlocked", "2");
    PlantPlayer("Bob", "Unlocked", "1");
    const fs::path data = SaveFolder() / "data";
    std::ofstream(data / "users.xml") << "<Players><Prof";
    std::ofstream(data / "Bob_state.xml") << "<GameState><Da";
    // Left by a copy of the game killed while it wrote (no process has that id).
    std::ofstream(data / "users.xml.tmp999999999-0") << "<Players>";
    std::ofstream(SaveFolder() / "app.ini.tmp999999999-1") << "[SYSTEM]";

    ASSERT_EQ(RunPhase("Repaired"), 0);
    auto repaired = ReadResults("repaired.txt");
    ASSERT_EQ(repaired["error"], "");
    EXPECT_EQ(repaired["profile_screen"], "1");
    // Rebuilt from the state files; the player whose file is damaged stays listed, afresh.
    EXPECT_EQ(repaired["players"], "Bob,Tester");
    EXPECT_THAT(repaired["message"], testing::HasSubstr("rebuilt"));
    EXPECT_THAT(repaired["message"], testing::HasSubstr("kept aside: Bob"));
    EXPECT_EQ(repaired["message_again"], "0") << "told once";

    EXPECT_EQ(ReadFileText(data / "users.xml.damaged"), "<Players><Prof");
    EXPECT_EQ(ReadFileText(data / "Bob_state.xml.damaged"), "<GameState><Da");
    EXPECT_FALSE(fs::exists(data / "users.xml.tmp999999999-0"));
    EXPECT_FALSE(fs::exists(SaveFolder() / "app.ini.tmp999999999-1"));
    Brackwen::CGameState tester((data / "Tester_state.xml").string(), platform::PathMatch::Exact);
    EXPECT_EQ(tester.GetState("Unlocked").Get(0), "2") << "the player's progress is kept";
}

TEST_F(DemoPlaythrough, ANameInSeveralScriptsComesThroughWhole)
{
    const std::string name = "Zo\u00eb \u03a9\u03bc\u03ad\u03b3\u03b1 \u0416\u0443\u043a";
    ASSERT_EQ(RunPhase("Names"), 0);
    auto names = ReadResults("names.txt");
    ASSERT_EQ(names["error"], "");
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "\u0416";
    EXPECT_EQ(names["russian"], sixteen) << "the limit counts letters, not bytes";
    EXPECT_EQ(names["russian_count"], "16 of 16 letters");
    EXPECT_EQ(names["cjk_text"], "") << "a letter no font draws shows as a box like any other";
    EXPECT_EQ(names["cjk_said"], "The game's letters cannot show that character.");
    EXPECT_EQ(names["slash_text"], "ab");
    EXPECT_EQ(names["slash_said"], "\u201c/\u201d cannot be part of a name.");
    EXPECT_EQ(names["less_text"], "");
    EXPECT_EQ(names["less_said"], "That character cannot be part of a name.") << "a \"<\" would open a colour tag";
    EXPECT_EQ(names["blanks_text"], "") << "blanks alone are no name and leave the field";
    EXPECT_EQ(names["blanks_said"], "Please type a name first.");
    EXPECT_EQ(names["typed"], name);
    EXPECT_EQ(names["player"], name);
    EXPECT_EQ(names["listed"], name);
    EXPECT_EQ(names["taken"], "That name is taken.");
    EXPECT_EQ(names["changed"], "") << "what was said of the name stayed after it changed";
    EXPECT_EQ(names["question"], "Delete \u201c" + name + "\u201d and all of their progress?");
    EXPECT_EQ(names["played"], "Ann") << "Play starts the player whose name is typed";
    EXPECT_EQ(names["returned"], "Bo") << "Return after a typed name does not do what Play does";

    // A name wider than a row of the list shows whole over its row while the mouse is on it.
    EXPECT_EQ(names["long_name_hovered"], std::string(16, 'W'));
    EXPECT_EQ(names["long_name_left"], "");
    // The selection bar lies inside the list's box (x 532 to 820, its border 3 pixels wide) and
    // is centred in it.
    const auto shot = Load("profiles.bmp");
    ASSERT_EQ(shot.width, 1024);
    int left = shot.width, right = -1;
    for (int y = 312; y < 452; ++y)
        for (int x = 500; x < 860; ++x) {
            const std::uint32_t pixel = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
            if (std::abs(Channel(pixel, 16) - 0x7a) <= 6 && std::abs(Channel(pixel, 8) - 0x4f) <= 6 &&
                std::abs(Channel(pixel, 0) - 0x26) <= 6) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    ASSERT_GE(right, 0) << "no selection bar drawn";
    EXPECT_GE(left, 535);
    EXPECT_LE(right, 817);
    EXPECT_NEAR((left + right) / 2.0, 676.0, 1.5) << "the bar is not centred in the box";
    EXPECT_EQ(names["look_alike"], "That name is taken.") << "\"Jose\" and a combining acute is \"Jos\u00e9\"";
    EXPECT_EQ(names["alt_enter_switched"], "true");
    EXPECT_EQ(names["alt_enter_added"], "0") << "Alt+Enter in the name field added the typed name";
    EXPECT_EQ(names["alt_enter_field"], "Kai");
    EXPECT_TRUE(fs::exists(SaveFolder() / "data" / (name + "_state.xml")));
    EXPECT_THAT(ReadFileText(SaveFolder() / "data" / "users.xml"), testing::HasSubstr("Name=\"" + name + "\""));
}

// The scene guide's example scene, added to a copy of the demo's data as the guide says (its
// script, its entry in the menu's list, its texts, its cursor and the kitchen's pictures in its
// folder), opened from the console and played to its end.
TEST_F(DemoPlaythrough, TheScenesGuidesExampleSceneOpensFromTheConsoleAndPlaysToItsEnd)
{
    const std::string scene = BlockAfter(SCENES_GUIDE, "<!-- demo scene example -->");
    const std::string entry = BlockAfter(SCENES_GUIDE, "<!-- demo scene example: entry -->");
    const std::string strings = BlockAfter(SCENES_GUIDE, "<!-- demo scene example: strings -->");
    const std::string resources = BlockAfter(SCENES_GUIDE, "<!-- demo scene example: resources -->");
    ASSERT_FALSE(scene.empty() || entry.empty() || strings.empty() || resources.empty());

    fs::remove("data");
    fs::copy(DEMO_DATA, "data", fs::copy_options::recursive);
    std::ofstream("data/Scripts/Levels/Pantry.lua") << scene;
    std::string progress = ReadFileText("data/Scripts/Progress.lua");
    const std::string workshop = "title = \"LEVEL_WORKSHOP\" },\n";
    const auto at = progress.find(workshop);
    ASSERT_NE(at, std::string::npos);
    progress.insert(at + workshop.size(), entry);
    std::ofstream("data/Scripts/Progress.lua") << progress;
    std::ofstream("data/text/strings.txt", std::ios::app) << "\n" << strings;
    std::ofstream("data/Resource/main.res", std::ios::app) << "\n" << resources;
    fs::create_directories("data/Texture/Level3");
    for (const auto& picture : fs::directory_iterator("data/Texture/Level1"))
        fs::copy_file(picture.path(), "data/Texture/Level3" / picture.path().filename());
    // The console, as the guide opens the scene with it.
    std::ofstream("app.ini", std::ios::app) << "CheatsEnabled=1\n";

    ASSERT_EQ(RunPhase("Authored"), 0);
    auto authored = ReadResults("authored.txt");
    ASSERT_EQ(authored["error"], "") << "the player stopped early";
    EXPECT_EQ(authored["level"], "Pantry");
    EXPECT_EQ(authored["listed"], "8");
    EXPECT_EQ(authored["found_after_reload"], "1");
    EXPECT_EQ(authored["knocked_down"], "1");
    EXPECT_EQ(authored["tool_used"], "1");
    EXPECT_EQ(authored["all_items_found"], "1");
    EXPECT_EQ(authored["found"], "8");
    EXPECT_EQ(authored["score_shown"], "1");
    EXPECT_EQ(authored["game_finished"], "0") << "the kitchen and the workshop were never played";
    EXPECT_EQ(authored["continues_with"], "1");
    EXPECT_EQ(authored["title"], "The Pantry");
    EXPECT_EQ(authored["tip"], "The box is locked. There must be a key somewhere.");
    // Nothing the scene's files hold was refused: no script error, no resource block, and the
    // cursor of the held tool was found.
    const std::string log = ReadFileText(SaveFolder() / "Log.html");
    for (const char* complaint : {"Lua error", "has no animation"})
        EXPECT_THAT(log, testing::Not(testing::HasSubstr(complaint))) << complaint;
    EXPECT_THAT(ReadFileText(SaveFolder() / "app.log"), testing::Not(testing::HasSubstr("main.res, line")));
}

// Clicks every 0.3 s from the choice of the kitchen on: none counts while the scene fades in, and
// the first that starts once it is shown counts. Then the window, minimized mid-scene, is closed
// from the taskbar: the game ends, and the misses and the time since the last find are saved
// with the found objects, so that the next start shows them.
TEST_F(DemoPlaythrough, QuickClicksCountOnceTheSceneIsShownAndAMinimizedWindowClosesWithItsSave)
{
    EXPECT_EQ(RunPhaseClosingWithin("Closed", "closed.txt", 20), 0)
        << "-2: the game ran on, hidden, after its minimized window was closed twice";
    auto closed = ReadResults("closed.txt");
    ASSERT_EQ(closed["error"], "");
    EXPECT_THAT(closed["quick_clicks_after_shown_until_counted"], testing::AnyOf("0", "1"))
        << "the first click that starts once the scene is shown counts";
    EXPECT_EQ(closed["right_click_misses"], "0") << "a right click on the room";
    ASSERT_EQ(closed["misses"], "2");
    const fs::path statePath = FindStateFile("Closer");
    ASSERT_FALSE(statePath.empty());
    Brackwen::CGameState state(statePath.string(), platform::PathMatch::Exact);
    ASSERT_TRUE(state.HasState("Kitchen.Misses"));
    EXPECT_EQ(state.GetState("Kitchen.Misses").Get(0), "2");
    ASSERT_TRUE(state.HasState("Kitchen.Time"));
    // The game may count on for a frame after the results were written.
    const int seconds = std::stoi(state.GetState("Kitchen.Time").Get(0));
    EXPECT_GE(seconds, std::stoi(closed["seconds"]));
    EXPECT_LE(seconds, std::stoi(closed["seconds"]) + 1);
}

// With the question whether to delete a player up, what is typed and Return go to the question:
// the name field under it stays empty and adds no one, and Return answers Yes. With the question
// up again, the window out of focus is closed, and the game ends with the players saved.
TEST_F(DemoPlaythrough, ADialogHoldsTheKeysAndTheWindowClosesUnderIt)
{
    fs::remove("keys.txt");
    EXPECT_EQ(RunPhaseClosingWithin("Keys", "keys.txt", 20), 0)
        << "-2: the game ran on after its window, out of focus, was closed twice";
    auto keys = ReadResults("keys.txt");
    ASSERT_EQ(keys["error"], "");
    EXPECT_EQ(keys["field_under_question"], "") << "typed into the field under the question";
    EXPECT_EQ(keys["players_after_return"], "Keeper") << "Return answers the question, and adds no one under it";
    EXPECT_THAT(ReadFileText(SaveFolder() / "data" / "users.xml"), testing::HasSubstr("Name=\"Keeper\""));
}

// Clicks of a burst that skipped the intro land on nothing of the menu; the player who was
// playing, deleted, leaves no one chosen, so the next start asks who is playing.
TEST_F(DemoPlaythrough, TheIntrosClicksMissTheMenuAndADeletedPlayerIsReplacedByNoOne)
{
    ASSERT_EQ(RunPhase("Deleted"), 0);
    auto deleted = ReadResults("deleted.txt");
    ASSERT_EQ(deleted["error"], "");
    EXPECT_EQ(deleted["playing_before"], "Bea");
    EXPECT_EQ(deleted["playing_after"], "");
    EXPECT_EQ(deleted["selected_after"], "") << "the list chose a player";

    ASSERT_EQ(RunPhase("Asked"), 0);
    auto asked = ReadResults("asked.txt");
    ASSERT_EQ(asked["error"], "");
    EXPECT_EQ(asked["after_intro"], "CProfiles") << "the start went on as a player never chosen";

    ASSERT_EQ(RunPhase("Burst"), 0);
    auto burst = ReadResults("burst.txt");
    ASSERT_EQ(burst["error"], "");
    EXPECT_EQ(burst["after_burst"], "CMainMenu") << "a click of the burst landed on a button of the menu";
    EXPECT_EQ(burst["after_rest"], "COptions") << "the menu took no click after a rest";
}

// Values kept past the life of what they name and numbers no physics world holds, in the running
// game: each ends in the Lua error that names the call and the class, or in a refusal that
// leaves the game as it was, and the game goes on (under the sanitizers, without touching freed
// memory).
TEST_F(DemoPlaythrough, HostileScriptsEndInLuaErrorsOrRefusalsAndTheGameGoesOn)
{
    ASSERT_EQ(RunPhase("Hostile"), 0);
    auto hostile = ReadResults("hostile.txt");
    ASSERT_EQ(hostile["error"], "");
    const std::map<std::string, std::string> expected = {
        {"deleted_object", "GetName: the CGameObject no longer exists"},
        {"unregistered_body", "SetXY: the CPhysicsObject no longer exists"},
        {"huge_hot_spot", "ok"},
        {"tiny_world_scale", "ok"},
        {"endless_scale", "ok"},
        {"hostile_numbers", "ok"},
        {"body_as_world", "ok"},
        {"dragged_body_gone", "ok"},
        {"object_animation_deleted", "ok"},
        {"animation_handed_twice", "ok"},
        {"particle_settings_kept", "the orbParticleSystemInfo no longer exists"},
        {"player_kept", "the SPlayer no longer exists"},
        {"hostile_placement", "ok"},
        {"hostile_sizes", "ok"},
        {"level_kept", "GetNTasks: the CLevelScreen no longer exists"},
        {"level_field_kept", "GetObject: the CPlayField no longer exists"},
        {"level_timer_kept", "Clear: the Timer no longer exists"},
        {"level_world_kept", "ok"},
    };
    for (const auto& [name, result] : expected)
        EXPECT_EQ(hostile[name], result) << name;
    EXPECT_NE(hostile["frames_after"], "");

    // Finalizers that ran as the game quit found the manager and the application gone.
    auto atExit = ReadResults("hostile_exit.txt");
    EXPECT_THAT(atExit["exit_game_manager"], testing::HasSubstr("SavePlayers: the CGameManager no longer exists"));
    EXPECT_THAT(atExit["exit_application"], testing::HasSubstr("PerformExit: the "));
    EXPECT_THAT(atExit["exit_application"], testing::HasSubstr(" no longer exists"));
    // Nor does asking for the manager make a second one inside the close.
    EXPECT_THAT(atExit["exit_new_game_manager"], testing::HasSubstr("the CGameManager no longer exists"));
    // What else they reach is still there as the Lua state closes: the string table, the levels.
    for (const char* name : {"exit_string", "exit_string_table", "exit_text_entity", "exit_level_screen"})
        EXPECT_EQ(atExit[name], "ok") << name;
    EXPECT_THAT(atExit["exit_load_level"], testing::HasSubstr("load_level: the CGameManager no longer exists"));
}

// Numbers no size, count, frame or position holds, an object taken away inside its own leave
// callback, and a play field a script keeps past its level: each ends in a refusal named in the
// log or in the sound behaviour, and the game goes on (under the sanitizers, without touching
// freed memory or casting a number no integer holds).
TEST_F(DemoPlaythrough, HostileNumbersAndPlayFieldsEndInRefusalsAndTheGameGoesOn)
{
    fs::remove("hostile_level.txt");
    ASSERT_EQ(RunPhase("HostileLevel"), 0);
    auto results = ReadResults("hostile_level.txt");
    ASSERT_EQ(results["error"], "");
    for (const char* name : {"empty_animation_sizes", "animation_frames", "music_and_sound_positions",
                             "leave_deletes_itself", "play_field_kept_past_its_level"})
        EXPECT_EQ(results[name], "ok") << name;
    EXPECT_NE(results["frames_after"], "");

    const std::string log = ReadFileText(SaveFolder() / "Log.html");
    for (const char* call : {"CreateEmptyAnimation: ", "CreateAnimation: ", "Animation:SetFrames: ",
                             "Animation:SetFrame: ", "FramesEffector:SetKey: ", "SetCurrentMusicTrackPosition: ",
                             "SetPosition: "})
        EXPECT_THAT(log, testing::HasSubstr(call)) << call;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--play")
        return PlayPhase(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
