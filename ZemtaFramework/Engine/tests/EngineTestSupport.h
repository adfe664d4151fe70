// The engine tests' stand-ins: an engine core that journals what the engine asks of it, an engine
// whose members and hooks the tests reach, and a scratch installation and save folder per test.
#pragma once

#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/Entity/tests/ProbeEntity.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The window and the device as the engine class sees them: start-up succeeds or fails as told,
// the timer and the mouse answer what the test sets, and the scene calls go to the journal.
class CStandInORB : public RecordingORB
{
public:
    bool initiateResult = true;
    bool beginSceneResult = true;
    float delta = 0.0f;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    bool mouseOver = true;

    bool System_Initiate() override
    {
        Journal().push_back("orb.System_Initiate");
        return initiateResult;
    }
    void System_Shutdown() override
    {
        Journal().push_back("orb.System_Shutdown");
        RecordingORB::System_Shutdown();
    }
    float Timer_GetDelta() override { return delta; }
    void Input_GetMousePos(float* x, float* y) override
    {
        *x = mouseX;
        *y = mouseY;
    }
    bool Input_IsMouseOver() override { return mouseOver; }
    bool Gfx_BeginScene(HTARGET target) override
    {
        Journal().push_back("orb.BeginScene(" + std::to_string(target) + ")");
        return beginSceneResult;
    }
    void Gfx_Clear(std::uint32_t color) override
    {
        char text[32];
        std::snprintf(text, sizeof(text), "orb.Clear(0x%08X)", color);
        Journal().push_back(text);
    }
    void Gfx_EndScene() override { Journal().push_back("orb.EndScene"); }
    void Gfx_RenderQuad(const orbQuad* quad) override
    {
        Journal().push_back("orb.Quad");
        RecordingORB::Gfx_RenderQuad(quad);
    }

    // The engine-log lines that carry one of the start-up prefixes, or the production name.
    std::vector<std::string> StepLines() const
    {
        std::vector<std::string> steps;
        for (const std::string& line : logLines)
            if (line.rfind("----HINT: ", 0) == 0 || line.rfind("-WARNING: ", 0) == 0 ||
                line.rfind("ERORR: ", 0) == 0 || line.rfind("Production name: ", 0) == 0)
                steps.push_back(line);
        return steps;
    }
};

// An engine whose members the tests set the way the application and the game do, and whose
// hooks journal their calls ("engine.<hook>") and answer `hookResult`.
class CTestEngine : public ZemtaFramework::CEngine
{
public:
    bool hookResult = false;
    float lastDt = -1.0f;

    std::string& SaveFolder() { return m_saveFolder; }
    std::string& ResourceScriptName() { return m_resourceScriptName; }
    std::string& ResourcePackName() { return m_resourcePackName; }
    std::u16string& Title() { return m_title; }
    std::u16string& Version() { return m_version; }
    std::uint16_t& IconId() { return m_iconId; }
    float& ScreenWidth() { return m_screenWidth; }
    float& ScreenHeight() { return m_screenHeight; }
    float& DeviceWidth() { return m_deviceWidth; }
    float& DeviceHeight() { return m_deviceHeight; }
    float& SafeWidth() { return m_safeWidth; }
    float& FrameRate() { return m_frameRate; }
    float& TimeScale() { return m_timeScale; }
    bool& DrawSpriteCursor() { return m_drawSpriteCursor; }

    bool Update(float dt) override
    {
        lastDt = dt;
        return Note("Update");
    }
    bool Render() override { return Note("Render"); }
    bool OnGfxRestore() override { return Note("OnGfxRestore"); }
    bool FocusLost() override { return Note("FocusLost"); }
    bool FocusGain() override { return Note("FocusGain"); }
    bool Exit() override { return Note("Exit"); }
    bool OnSessionLock() override { return Note("OnSessionLock"); }
    bool OnSessionUnlock() override { return Note("OnSessionUnlock"); }

private:
    bool Note(const std::string& hook)
    {
        Journal().push_back("engine." + hook);
        return hookResult;
    }
};

// A test's own installation folder (the working folder while the test runs) and save folder,
// both inside the test's scratch folder, and the game log pointed at the save folder's Log.html.
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture()
        : root(ScratchRoot() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name()),
          install(root + "/install"), save(root + "/save/"), previousFolder(std::filesystem::current_path())
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(save);
        std::filesystem::current_path(install);
        logCapture = std::make_unique<CGameLogCapture>(RelativeToScratch(save + "Log.html"));
        Journal().clear();
    }

    ~EngineFixture() override { std::filesystem::current_path(previousFolder); }

    static std::string ScratchRoot()
    {
        const char* tmp = std::getenv("ORB_TEST_TMP");
        return tmp ? tmp : "/tmp";
    }

    static std::string RelativeToScratch(const std::string& path) { return path.substr(ScratchRoot().size() + 1); }

    static void WriteFile(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // An engine with its save folder set, as the game sets it before ApplySettings.
    std::unique_ptr<CTestEngine> MakeEngine()
    {
        auto engine = std::make_unique<CTestEngine>();
        engine->SaveFolder() = save;
        return engine;
    }

    std::vector<std::string> Html(const std::string& kind) const { return logCapture->Messages(kind); }

    const std::string root;
    const std::string install;
    const std::string save;
    CStandInORB orb;  // before any engine, so that engines take it as their engine core

private:
    std::filesystem::path previousFolder;
    std::unique_ptr<CGameLogCapture> logCapture;
};
