// The shell tests' stand-ins: an engine core whose input, device and start-up answer what the
// test sets and which journals cursors and the log, an application whose display the test
// scripts, and a scratch installation and save folder per test.
#pragma once

#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CShellORB : public RecordingORB
{
public:
    bool initiateResult = false;  // most tests only look at what the shell decided before the window
    bool mouseOver = true;
    bool deviceLost = false;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    std::set<int> heldKeys;
    std::set<int> keysDown;  // went down this frame
    std::vector<HCURSOR> cursors;  // every handle given, in order

    bool System_Initiate() override
    {
        logLines.push_back("orb.System_Initiate");
        return initiateResult;
    }
    bool System_Start() override
    {
        logLines.push_back("orb.System_Start");
        return true;
    }
    void Random_Seed(int seed) override { logLines.push_back("orb.Random_Seed(" + std::to_string(seed) + ")"); }
    bool Input_IsMouseOver() override { return mouseOver; }
    bool Input_GetKeyState(int key) override { return heldKeys.count(key) != 0; }
    bool Input_KeyDown(int key) override { return keysDown.count(key) != 0; }
    void Input_GetMousePos(float* x, float* y) override
    {
        *x = mouseX;
        *y = mouseY;
    }
    bool Gfx_IsDeviceLost() override { return deviceLost; }
    void System_SetCursor(HCURSOR cursor) override
    {
        cursors.push_back(cursor);
        RecordingORB::System_SetCursor(cursor);
    }

    // The texts that went to the log in place of message boxes.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const std::string& line : logLines)
            if (line.rfind("Message box ", 0) == 0)
                boxes.push_back(line);
        return boxes;
    }
};

// The application with the display, the messages and the exit the tests watch.
class CTestApplication : public Brackwen::CApplication
{
public:
    int workAreaWidth = 1920;
    int workAreaHeight = 1080;
    std::vector<std::pair<int, int>> modes;
    std::vector<std::string> messages;  // "caption|text" of every ShowMessage
    int exits = 0;
    int windowModeChanges = 0;

    std::string& SaveFolder() { return m_saveFolder; }
    float& ScreenWidth() { return m_screenWidth; }
    float& ScreenHeight() { return m_screenHeight; }
    float& DeviceWidth() { return m_deviceWidth; }
    float& DeviceHeight() { return m_deviceHeight; }

    // The managers as the engine's Init would make them, without the rest of the start-up.
    CEntityManager& UseEntityManager()
    {
        m_entityManager = std::make_unique<CEntityManager>();
        return *m_entityManager;
    }
    CAudioManager& UseAudioManager(platform::audio::AudioDevicePtr device)
    {
        m_audioManager = std::make_unique<CAudioManager>(std::move(device));
        return *m_audioManager;
    }

    void ShowMessage(const std::string& caption, const std::string& text) override
    {
        messages.push_back(caption + "|" + text);
        CApplication::ShowMessage(caption, text);
    }
    void PerformExit() override
    {
        ++exits;
        SetQuitFlag(true);
    }
    void OnWindowModeChanged() override { ++windowModeChanges; }

protected:
    void GetWorkArea(int& width, int& height) const override
    {
        width = workAreaWidth;
        height = workAreaHeight;
    }
    bool DisplayModeExists(int width, int height) const override
    {
        for (const auto& mode : modes)
            if (mode.first == width && mode.second == height)
                return true;
        return false;
    }
};

// A test's own installation folder (the working folder while it runs) and save folder, the
// game log in the save folder, and the string table with its built-in messages.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
        : root(ScratchRoot() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          install(root + "/install"), save(root + "/save/"), previousFolder(std::filesystem::current_path())
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(save);
        std::filesystem::current_path(install);
        logCapture = std::make_unique<CGameLogCapture>(save.substr(ScratchRoot().size() + 1) + "Log.html");
        GetStringTable()->Load("no-strings.csv");
    }

    ~ShellFixture() override { std::filesystem::current_path(previousFolder); }

    static std::string ScratchRoot()
    {
        const char* tmp = std::getenv("ORB_TEST_TMP");
        return tmp ? tmp : "/tmp";
    }

    // The shipped settings, which the first start copies into the save folder.
    void WriteSettings(bool windowed, bool widescreen)
    {
        std::ofstream(install + "/app.ini") << "[SYSTEM]\nWindowed=" << windowed << "\nWidescreen=" << widescreen
                                            << "\n";
    }

    std::unique_ptr<CTestApplication> MakeApplication(int screenWidth = 1024, int screenHeight = 768,
                                                      int deviceWidth = 1366, int deviceHeight = 768)
    {
        auto application = std::make_unique<CTestApplication>();
        application->SaveFolder() = save;
        application->ScreenWidth() = static_cast<float>(screenWidth);
        application->ScreenHeight() = static_cast<float>(screenHeight);
        application->DeviceWidth() = static_cast<float>(deviceWidth);
        application->DeviceHeight() = static_cast<float>(deviceHeight);
        return application;
    }

    std::vector<std::string> Html(const std::string& kind) const { return logCapture->Messages(kind); }

    const std::string root;
    const std::string install;
    const std::string save;
    CShellORB orb;  // before any application, so that it becomes the application's engine core

private:
    std::filesystem::path previousFolder;
    std::unique_ptr<CGameLogCapture> logCapture;
};

// The built-in texts of the messages, as the player reads them.
inline std::string Box(const std::string& captionKey, const std::string& textKey)
{
    return "Message box \"" + GetStringTable()->Get(captionKey) + "\": " + GetStringTable()->Get(textKey);
}
