// A whole start-up and teardown: what Init sets up after the engine, the loop, and the order in
// which the shell lets go of its parts before the engine tears down.
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "engine/RenderContext.h"

namespace {

// The preloader is process-wide and keeps an engine-core reference until the process ends, so
// the engine core it takes must outlive every test: one for the whole process, never deleted.
CShellORB& ProcessORB()
{
    static CShellORB* orb = new CShellORB();
    return *orb;
}

// Creates nothing and returns null. It writes "factory released" into the journal when destroyed,
// so the teardown order can be read from the engine core's log.
class JournalingFactory : public Brackwen::CFactoryBase
{
public:
    explicit JournalingFactory(std::vector<std::string>& journal) : m_journal(journal) {}
    ~JournalingFactory() override { m_journal.push_back("factory released"); }
    Brackwen::CGameObjectBase* CreateObject(const std::string&, Brackwen::CAnimation*, float, float, float, float,
                                            float, float) override
    {
        return nullptr;
    }

private:
    // A reference, so the journal must outlive the factory. Here it is the process engine core's
    // log, which lives for the whole process.
    std::vector<std::string>& m_journal;
};

// A path under ORB_TEST_TMP, or under /tmp when that variable is unset.
std::string Scratch(const std::string& name)
{
    const char* tmp = std::getenv("ORB_TEST_TMP");
    return std::string(tmp ? tmp : "/tmp") + "/" + name;
}

// Keeps lines that start with "----HINT: " (rfind at position 0 tests the start) and every line
// containing "released".
std::vector<std::string> Hints(const std::vector<std::string>& lines)
{
    std::vector<std::string> hints;
    for (const std::string& line : lines)
        if (line.rfind("----HINT: ", 0) == 0 || line.find("released") != std::string::npos)
            hints.push_back(line);
    return hints;
}

} // namespace

TEST(ApplicationLifecycle, StartsRunsAndTearsDownInOrder)
{
    CShellORB& orb = ProcessORB();
    // The engine core is told to start this time, so Init can succeed.
    orb.initiateResult = true;
    const std::string save = Scratch("lifecycle/");
    std::filesystem::create_directories(save);

    auto application = std::make_unique<CTestApplication>();
    application->SaveFolder() = save;
    application->ScreenWidth() = 1024;
    application->ScreenHeight() = 768;
    application->DeviceWidth() = 1366;
    application->DeviceHeight() = 768;
    CGameLogCapture log("lifecycle/Log.html");

    ASSERT_TRUE(application->Init());
    EXPECT_FALSE(orb.System_GetStateBool(ORB_ZBUFFER));
    EXPECT_EQ(-1, orb.System_GetStateInt(ORB_FPS)) << "frames paced by the display";
    ASSERT_NE(nullptr, Brackwen::CRenderContext::GetCurrent());
    const std::vector<std::string> debug = log.Messages("Debug");
    EXPECT_NE(debug.end(), std::find(debug.begin(), debug.end(), "mDeviceWidth = 1366"));
    EXPECT_NE(debug.end(), std::find(debug.begin(), debug.end(), "mDeviceHeight = 768"));

    // The frame stamp runs 1..1000 and starts again.
    for (int frame = 1; frame <= 1001; ++frame)
        application->Render();
    // After 1001 renders the stamp is back at 1, so the count wraps after 1000.
    EXPECT_EQ(1, Brackwen::CRenderContext::GetCurrent()->GetFrame());

    orb.ClearRecording();
    EXPECT_TRUE(application->Run());
    // Run seeds the random generator with 0 and starts the engine core, and logs nothing else.
    EXPECT_EQ((std::vector<std::string>{"orb.Random_Seed(0)", "orb.System_Start"}), orb.logLines);

    std::vector<std::string>& journal = orb.logLines;
    application->SetFactory(std::make_shared<JournalingFactory>(journal));
    // The custom deleter writes "cursor released" to the journal before deleting the cursor.
    application->SetCursor(std::shared_ptr<Brackwen::CCursor>(new Brackwen::CCursor, [&journal](Brackwen::CCursor* c) {
        journal.push_back("cursor released");
        delete c;
    }));
    // Cleared just before the reset, so Hints sees only the teardown.
    orb.ClearRecording();
    application.reset();

    EXPECT_EQ(nullptr, Brackwen::CRenderContext::GetCurrent());
    EXPECT_FALSE(Brackwen::GetResourcePreloadManager()->HasWorker());
    // The order: the render context goes first and the preloader stops next. The factory and then
    // the cursor are released before their hint, then the entity and audio managers go, and the
    // engine core is last.
    const std::vector<std::string> expected = {
        "----HINT: RenderContext is destroyed.",
        "----HINT: ResourcePreloadManager is stopped.",
        "factory released",
        "cursor released",
        "----HINT: Cursor and factory are released.",
        "----HINT: EntityManager is destroyed (0).",
        "----HINT: AudioManager is destroyed (0).",
        "----HINT: ORB is destroyed.",
    };
    EXPECT_EQ(expected, Hints(orb.logLines));
}

TEST(ApplicationLifecycle, AFailedEngineStartLeavesNothingToTearDown)
{
    CShellORB& orb = ProcessORB();
    orb.initiateResult = false;
    orb.ClearRecording();
    {
        // Scoped, so the application's destructor has run before the hints are read.
        CTestApplication application;
        application.SaveFolder() = Scratch("failed/");
        EXPECT_FALSE(application.Init());
        EXPECT_EQ(nullptr, Brackwen::CRenderContext::GetCurrent());
    }
    const std::vector<std::string> hints = Hints(orb.logLines);
    // After a failed start, teardown never reaches the preloader stop.
    EXPECT_EQ(hints.end(), std::find(hints.begin(), hints.end(), "----HINT: ResourcePreloadManager is stopped."));
}
