// The demo game's main menu: one button per scene of its list, however many there are, each on
// the screen and clear of every other button; and its options, which show only what changes
// something on this display.
#include "Brackwen/GUI/Button/ButtonEntity.h"
#include "Brackwen/GUI/CheckBox/CheckBox.h"
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/GameObject/Factory.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A button's rectangle on the screen: the demo's buttons are 256 x 64 pixels, centred on their
// place, at the button's scale.
struct SBox
{
    std::string name;
    float left, top, right, bottom;
};

class DemoMainMenu : public GameScreenFixture
{
protected:
    DemoMainMenu()
    {
        TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>());
        const std::filesystem::path scripts = std::filesystem::path(std::getenv("ORB_TEST_TMP")) / "data/Scripts";
        std::filesystem::create_directories(scripts / "Screens");
        for (const char* script : {"Common.lua", "Progress.lua", "Screens/MainMenu.lua", "Screens/Options.lua"})
            std::filesystem::copy_file(std::string(DATA_PATH) + "/Scripts/" + script, scripts / script,
                                       std::filesystem::copy_options::overwrite_existing);
        Run("SCR_W, SCR_H = 1024, 768 GUI_FONT, GUI_LIGHT_FONT, NOTE_FONT = 'gui', 'gui_light', 'note'"
            " dofile('data/Scripts/Common.lua') dofile('data/Scripts/Progress.lua')"
            " Game.PlayMusic = function() end"
            " GM = { GetCurrPlayer = function() return nil end }");  // a new game: no player yet
    }

    std::vector<SBox> Buttons(const ZemtaFramework::CEntity& screen)
    {
        std::vector<SBox> boxes;
        for (const ZemtaFramework::CEntity* child : screen.GetChildren())
            if (const auto* button = dynamic_cast<const Brackwen::CButtonEntity*>(child);
                button && button->GetName() != "Escape")
            {
                const float halfWidth = 128 * button->GetScrScaleX(), halfHeight = 32 * button->GetScrScaleY();
                boxes.push_back({button->GetName(), button->GetScrX() - halfWidth, button->GetScrY() - halfHeight,
                                 button->GetScrX() + halfWidth, button->GetScrY() + halfHeight});
            }
        return boxes;
    }
};

TEST_F(DemoMainMenu, LaysOutAButtonForEverySceneOnTheScreenAndClearOfTheOthers)
{
    for (int scenes : {1, 2, 3, 4, 7, 9})
    {
        SCOPED_TRACE(std::to_string(scenes) + " scenes");
        Run("Progress.LEVELS = {} for i = 1, " + std::to_string(scenes) +
            " do Progress.LEVELS[i] = { name = 'S' .. i, script = '', title = 'T' .. i } end");
        auto* screen = new CScriptedGameScreen("data/Scripts/Screens/MainMenu.lua", "CMainMenu");
        Frame();
        const std::vector<SBox> boxes = Buttons(*screen);
        int levels = 0;
        for (const SBox& box : boxes)
        {
            levels += box.name.compare(0, 5, "Level") == 0;
            EXPECT_GE(box.left, 0) << box.name;
            EXPECT_LE(box.right, 1024) << box.name;
            EXPECT_GE(box.top, 0) << box.name;
            EXPECT_LE(box.bottom, 768) << box.name;
            for (const SBox& other : boxes)
            {
                const bool overlap = &box != &other && box.left < other.right && other.left < box.right &&
                                     box.top < other.bottom && other.top < box.bottom;
                EXPECT_FALSE(overlap) << box.name << " overlaps " << other.name;
            }
        }
        EXPECT_EQ(levels, scenes);
        EXPECT_EQ(boxes.size(), static_cast<std::size_t>(scenes) + 5);  // Play, Options, Credits, Profiles, Exit
        screen->Destroy();
        Frame();
    }
}

// The widescreen box chooses between two pictures only on a wide desktop whose display can also
// switch to the game's size: elsewhere full screen has one picture, and the box is not shown.
TEST_F(DemoMainMenu, TheOptionsShowTheWidescreenBoxOnlyWhereItChoosesSomething)
{
    Run("GM.GetMusicVolume = function() return 0.5 end GM.GetSoundVolume = GM.GetMusicVolume"
        " GM.GetFullScreen = function() return true end GM.GetWidescreen = GM.GetFullScreen"
        " GM.GetShowCustomCursor = GM.GetFullScreen App = {} PLAYER_LIST_FONT = 'items'");
    const struct
    {
        bool wideDesktop, screenSizeMode;
        size_t boxes;  // full screen, custom cursor and, where it chooses something, widescreen
    } cases[] = {{true, true, 3}, {true, false, 2}, {false, true, 2}, {false, false, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.wideDesktop) + " " + std::to_string(c.screenSizeMode));
        Run(std::string("GM.IsWidescreenModeSupported = function() return ") + (c.wideDesktop ? "true" : "false") +
            " end function App:HasScreenSizeMode() return " + (c.screenSizeMode ? "true" : "false") + " end");
        auto* screen = new CScriptedGameScreen("data/Scripts/Screens/Options.lua", "COptions");
        Frame();
        size_t boxes = 0;
        for (const ZemtaFramework::CEntity* child : screen->GetChildren())
            boxes += dynamic_cast<const Brackwen::CCheckBox*>(child) != nullptr;
        EXPECT_EQ(boxes, c.boxes);
        screen->Destroy();
        Frame();
    }
}

} // namespace
