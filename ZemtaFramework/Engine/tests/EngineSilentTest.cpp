// A machine without a sound card: the start-up warns, skips the volumes and goes on silent.
#include "ZemtaFramework/Engine/tests/EngineTestSupport.h"

#include "Brackwen/Engine/Audio/AudioManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// SDL knows no such driver, so no audio device opens in this process.
const bool g_noSoundCard = setenv("SDL_AUDIODRIVER", "no-such-driver", 1) == 0;

using EngineSilentTest = EngineFixture;

TEST_F(EngineSilentTest, WarnsBeforeTheWindowAndRunsWithoutAudio)
{
    // The setenv runs during static initialization, before any test; if it failed, no audio
    // failure would be provoked.
    ASSERT_TRUE(g_noSoundCard);
    // Volumes in the settings, so that the test can show they are not applied without a device.
    WriteFile(save + "app.ini", "[SYSTEM]\nSoundVolume=0.3\nMusicVolume=0.1\n");
    auto engine = MakeEngine();
    engine->ApplySettings();
    // Drops the lines ApplySettings logged, so that only Init's lines are checked below.
    orb.ClearRecording();
    ASSERT_TRUE(engine->Init());

    const std::string box =
        "Message box \"Warning\": Sound Card not detected. The game will continue without audio.";
    ASSERT_THAT(orb.logLines, Contains(box));
    // Compares positions in the log: the warning box must come before the window's creation hint.
    EXPECT_LT(std::find(orb.logLines.begin(), orb.logLines.end(), box) - orb.logLines.begin(),
              std::find(orb.logLines.begin(), orb.logLines.end(), "----HINT: ORB is created.") - orb.logLines.begin())
        << "the box comes before the window";
    // No resource script is set by MakeEngine, hence the second warning; the entity manager is
    // still created after the audio failure.
    EXPECT_THAT(orb.StepLines(), ElementsAre("Production name: Tovrel Application ( version:  )",
                                             "----HINT: ORB is created.",
                                             "----HINT: AudioManager is created.",
                                             "-WARNING: Audio device is NOT created.",
                                             "-WARNING: Resource file is not used.",
                                             "----HINT: EntityManager is created."));
    EXPECT_THAT(Html("Warning"), ElementsAre("Audio device is NOT created.", "Resource file is not used."));

    CAudioManager* audio = engine->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetDevice(), nullptr);
    // The 0.3 and 0.1 from the file are not applied, so the defaults stay.
    EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 1.0f) << "the volumes are not read without a device";
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 0.8f);
    // Playing a sound and running a frame without a device must simply return.
    audio->PlaySound("anything");
    engine->FrameFunc();
}

} // namespace
