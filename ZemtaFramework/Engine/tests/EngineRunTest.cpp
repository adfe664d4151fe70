// The engine on the real engine core: an offscreen window on the recording device, a few frames of
// an entity tree, the stop by the quit flag, and both logs from start-up to teardown.
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/Entity/tests/ProbeEntity.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::string Scratch()
{
    const char* tmp = std::getenv("ORB_TEST_TMP");
    return tmp ? tmp : "/tmp";
}

// Stops the loop from its third frame, as a game's exit does.
class CRunEngine : public ZemtaFramework::CEngine
{
public:
    explicit CRunEngine(const std::string& saveFolder)
    {
        m_saveFolder = saveFolder;
        m_screenWidth = 1024.0f;
        m_screenHeight = 768.0f;
        m_resourceScriptName = saveFolder + "main.res";
    }

    int frames = 0;

    bool Update(float dt) override
    {
        Journal().push_back("engine.Update");
        if (++frames == 3)
            SetQuitFlag(true);
        return false;
    }
    bool Render() override
    {
        Journal().push_back("engine.Render");
        return false;
    }
};

bool IsRender(const std::string& entry)
{
    const std::string suffix = ".Render";
    return entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The lines of a log file that carry a start-up or teardown step, or the engine core's own
// first and last line.
std::vector<std::string> StepLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("----HINT: ", 0) == 0 || line.rfind("-WARNING: ", 0) == 0 || line.rfind("ERORR: ", 0) == 0 ||
            line.rfind("Production name: ", 0) == 0 || line == "ORB Started.." || line == "The End.")
            steps.push_back(line);
    return steps;
}

TEST(EngineRunTest, StartsDrawsTheEntityTreeEveryFrameAndStopsOnTheQuitFlag)
{
    const std::string save = Scratch() + "/run/save/";
    std::filesystem::remove_all(Scratch() + "/run");
    std::filesystem::create_directories(save);
    std::ofstream(save + "main.res") << "Sprite Cursor { rect = 0, 0, 16, 16 resgroup = 1 }\n";
    std::ofstream(save + "app.ini") << "[SYSTEM]\nWindowed=1\n";
    CGameLogCapture html("run/save/Log.html");
    Journal().clear();

    auto engine = std::make_unique<CRunEngine>(save);
    engine->ApplySettings();
    ASSERT_TRUE(engine->Init()) << engine->GetORB()->System_GetErrorMessage();
    // The offscreen window may never be activated; the loop must run all the same.
    engine->GetORB()->System_SetStateBool(ORB_DONTSUSPEND, true);

    CProbeEntity* scene = MakeRegistered("scene");
    scene->SetLayer(1.0f);
    CProbeEntity* item = MakeRegistered("item");
    item->AttachTo(scene);
    item->SetZ(0.5f);
    MakeRegistered("overlay")->SetLayer(2.0f);
    Journal().clear();

    EXPECT_TRUE(engine->GetORB()->System_Start());

    // The window may ask for an extra picture between frames (a paint request); only the pictures
    // drawn right after a frame's update count here.
    std::vector<std::string> frames;
    std::string previous;
    bool keepPicture = false;
    for (const std::string& entry : Journal())
    {
        const bool render = IsRender(entry);
        if (render && !IsRender(previous))
            keepPicture = previous == "engine.Update";
        if (!render || keepPicture)
            frames.push_back(entry);
        previous = entry;
    }
    EXPECT_THAT(frames, ElementsAre(
        // Frame 1: the entities join the tree after its updates.
        "engine.Update", "scene.Render", "item.Render", "overlay.Render", "engine.Render",
        "scene.Update", "item.Update", "overlay.Update", "engine.Update",
        "scene.Render", "item.Render", "overlay.Render", "engine.Render",
        // Frame 3 sets the quit flag: the loop ends before its picture.
        "scene.Update", "item.Update", "overlay.Update", "engine.Update"));
    EXPECT_EQ(engine->frames, 3);

    ASSERT_NE(engine->GetEntityManager(), nullptr);
    EXPECT_EQ(engine->GetEntityManager()->FindByName("scene.item"), item);
    EXPECT_EQ(item->GetParent(), scene);
    EXPECT_FLOAT_EQ(item->GetLayer(), 1.0f);

    engine.reset();
    EXPECT_THAT(StepLines(save + "app.log"),
                ElementsAre("Production name: Tovrel Application ( version:  )", "ORB Started..",
                            "----HINT: ORB is created.", "----HINT: AudioManager is created.",
                            "----HINT: Audio device is created.",
                            "----HINT: ResourceManager is created. Resource file: " + save + "main.res",
                            "----HINT: Init resource group is loaded.", "----HINT: EntityManager is created.",
                            "----HINT: EntityManager is destroyed (0).", "----HINT: AudioManager is destroyed (0).",
                            "----HINT: ResourceManager is destroyed.", "The End.", "----HINT: ORB is destroyed."));
    EXPECT_THAT(html.Messages("Error"), IsEmpty());
    EXPECT_THAT(html.Messages("Warning"), IsEmpty());
}

} // namespace
