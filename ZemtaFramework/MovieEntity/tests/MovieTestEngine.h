// The engine of the movie and video tests: the headless engine core, an engine whose audio
// manager sits on a device whose clock the tests step, and the game log in the scratch folder.
#pragma once

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <cstdio>
#include <memory>

class CTestGame : public ZemtaFramework::CEngine
{
public:
    CTestGame() : device(std::make_shared<platform::audio::NullAudioDevice>())
    {
        m_audioManager = std::make_unique<CAudioManager>(device);
    }
    std::shared_ptr<platform::audio::NullAudioDevice> device;
};

struct EngineUnderTest
{
    EngineUnderTest() : engine(Shared().engine), game(Shared().game)
    {
        const std::string log = platform::audio::testing::ScratchPath("Log.html");
        std::remove(log.c_str());
        GetGameLog()->SetFile(log);
    }

    // The texture cache is process-wide and keeps the engine core it first met, and an engine
    // shuts its core down when it goes: so every test of the program shares one core and one
    // engine, never destroyed. A pair per test would leave the cache pointing at a dead core.
    struct SShared
    {
        SShared() { StartEngine(engine, false); }
        CHeadlessEngine engine;
        CTestGame game;
    };
    static SShared& Shared()
    {
        static SShared* const shared = new SShared();
        return *shared;
    }

    CHeadlessEngine& engine;
    CTestGame& game;
};
