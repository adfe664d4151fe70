// CEngine::Init and the teardown: the order of the steps, what each writes to app.log and Log.html,
// the failures that end the start-up, and the live counts reported at the end.
#include "ZemtaFramework/Engine/tests/EngineTestSupport.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "engine/Resource/orbResourceManager.h"
#include "platform/audio/testing/TestSounds.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

using EngineInitTest = EngineFixture;

TEST_F(EngineInitTest, LogsEveryStepInOrderToBothLogs)
{
    auto engine = MakeEngine();
    engine->Title() = u"Quendral";
    engine->Version() = u"build 7";
    engine->ApplySettings();
    // Drops what ApplySettings recorded, so only Init's lines remain.
    orb.ClearRecording();
    ASSERT_TRUE(engine->Init());

    // No resource script is set, so its step is a warning, between the audio and the entity
    // manager.
    EXPECT_THAT(orb.StepLines(), ElementsAre("Production name: Quendral ( version: build 7 )",
                                             "----HINT: ORB is created.",
                                             "----HINT: AudioManager is created.",
                                             "----HINT: Audio device is created.",
                                             "-WARNING: Resource file is not used.",
                                             "----HINT: EntityManager is created."));
    // Log.html has one more info entry than app.log has lines: the executable path, written before
    // the production name.
    const std::vector<std::string> infos = Html("Info");
    ASSERT_EQ(infos.size(), 6u);
    EXPECT_THAT(infos[0], StartsWith("Executable file path: "));
    EXPECT_THAT(std::vector<std::string>(infos.begin() + 1, infos.end()),
                ElementsAre("Production name: Quendral ( version: build 7 )", "ORB is created.",
                            "AudioManager is created.", "Audio device is created.", "EntityManager is created."));
    EXPECT_THAT(Html("Warning"), ElementsAre("Resource file is not used."));
    EXPECT_THAT(Html("Error"), IsEmpty());

    // Without a resource script no resource manager exists, while the entity manager is the
    // current one.
    EXPECT_EQ(engine->GetResourceManager(), nullptr);
    ASSERT_NE(engine->GetEntityManager(), nullptr);
    EXPECT_EQ(GetCurrentEntityManager(), engine->GetEntityManager());
    ASSERT_NE(engine->GetAudioManager(), nullptr);
    EXPECT_NE(engine->GetAudioManager()->GetDevice(), nullptr);
}

TEST_F(EngineInitTest, ProductionNameKeepsLettersBeyondAscii)
{
    auto engine = MakeEngine();
    engine->Title() = u"Qu\u00e9ndral \u2013 Velmarch";
    engine->ApplySettings();
    orb.ClearRecording();
    ASSERT_TRUE(engine->Init());
    // The letters arrive as their UTF-8 bytes; the empty version leaves two spaces between the
    // colon and the bracket.
    EXPECT_THAT(orb.StepLines(), Contains("Production name: Qu\xC3\xA9ndral \xE2\x80\x93 Velmarch ( version:  )"));
    EXPECT_THAT(Html("Info"), Contains("Production name: Qu\xC3\xA9ndral \xE2\x80\x93 Velmarch ( version:  )"));
}

TEST_F(EngineInitTest, VolumesComeFromTheSettingsClampedToOne)
{
    struct SCase
    {
        const char* settings;
        float sound, music;
    };
    // Without settings the defaults 1.0 and 0.8 hold; values inside the range are kept; -2 and 3
    // end up at 0 and 1.
    const SCase cases[] = {
        {"", 1.0f, 0.8f},
        {"[SYSTEM]\nSoundVolume=0.25\nMusicVolume=0.5\n", 0.25f, 0.5f},
        {"[SYSTEM]\nSoundVolume=-2\nMusicVolume=3\n", 0.0f, 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.settings);
        // Written before ApplySettings and Init read the settings.
        WriteFile(save + "app.ini", c.settings);
        auto engine = MakeEngine();
        engine->ApplySettings();
        ASSERT_TRUE(engine->Init());
        EXPECT_FLOAT_EQ(engine->GetAudioManager()->GetSoundVolume(), c.sound);
        EXPECT_FLOAT_EQ(engine->GetAudioManager()->GetMusicVolume(), c.music);
    }
}

TEST_F(EngineInitTest, EngineCoreFailureEndsTheStartUp)
{
    orb.initiateResult = false;
    auto engine = MakeEngine();
    // A resource script is named to show it is never reached.
    engine->ResourceScriptName() = root + "/main.res";
    engine->ApplySettings();
    orb.ClearRecording();
    EXPECT_FALSE(engine->Init());

    // Only the production name precedes the error: the audio lines come after the engine core
    // starts.
    EXPECT_THAT(orb.StepLines(), ElementsAre(StartsWith("Production name: "), "ERORR: Error ORB creating."));
    EXPECT_THAT(Html("Error"), ElementsAre("Error ORB creating."));
    // The entity manager is never made, and none becomes current.
    EXPECT_EQ(engine->GetEntityManager(), nullptr);
    EXPECT_EQ(engine->GetResourceManager(), nullptr);
    EXPECT_EQ(GetCurrentEntityManager(), nullptr);
}

TEST_F(EngineInitTest, PackThatCannotBeAttachedEndsTheStartUpBeforeTheResourceScript)
{
    WriteFile(root + "/main.res", "Sprite Cursor { rect = 0, 0, 8, 8 resgroup = 1 }\n");
    auto engine = MakeEngine();
    // The pack does not exist, so attaching it fails.
    engine->ResourcePackName() = root + "/missing.zip";
    engine->ResourceScriptName() = root + "/main.res";
    engine->ApplySettings();
    orb.ClearRecording();
    EXPECT_FALSE(engine->Init());

    const std::vector<std::string> steps = orb.StepLines();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "ERORR: Error ResPack attaching.");
    EXPECT_THAT(steps, Contains("----HINT: Audio device is created.")) << "the pack comes after the audio";
    EXPECT_THAT(Html("Error"), ElementsAre("Error ResPack attaching."));
    // The failure comes before LoadResourceScript, so no resource manager is made though the
    // script exists.
    EXPECT_EQ(engine->GetResourceManager(), nullptr);
    EXPECT_EQ(engine->GetEntityManager(), nullptr);
}

TEST_F(EngineInitTest, ResourceScriptIsLoadedWithItsInitGroup)
{
    struct SCase
    {
        const char* script;
        const char* engineLine;
        const char* htmlKind;
        const char* htmlLine;
    };
    // A loadable sprite, a texture whose file is missing, and an animation without a texture: only
    // the first loads group 1.
    const SCase cases[] = {
        {"Sprite Cursor { rect = 0, 0, 8, 8 resgroup = 1 }\n", "----HINT: Init resource group is loaded.", "Info",
         "Init resource group is loaded."},
        {"Texture Missing { filename = \"nowhere.png\" resgroup = 1 }\n",
         "-WARNING: Init resource group is NOT loaded.", "Warning", "Init resource group is NOT loaded."},
        // Its frames have no picture to be cut from: nothing is made of it.
        {"Animation Cursor { rect = 0, 0, 8, 8 resgroup = 1 }\n", "-WARNING: Init resource group is NOT loaded.",
         "Warning", "Init resource group is NOT loaded."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::string script = root + "/main.res";
        WriteFile(script, c.script);
        auto engine = MakeEngine();
        engine->ResourceScriptName() = script;
        engine->ApplySettings();
        orb.ClearRecording();
        ASSERT_TRUE(engine->Init()) << "a start-up group that did not load is only a warning";

        const std::vector<std::string> steps = orb.StepLines();
        // Production name, the engine core, the audio manager, the audio device, the resource
        // manager, the group's result and the entity manager.
        ASSERT_EQ(steps.size(), 7u);
        EXPECT_EQ(steps[4], "----HINT: ResourceManager is created. Resource file: " + script);
        EXPECT_EQ(steps[5], c.engineLine);
        EXPECT_EQ(steps[6], "----HINT: EntityManager is created.");
        // The resource manager's creation line reaches Log.html as an info entry too.
        EXPECT_THAT(Html("Info"), Contains("ResourceManager is created. Resource file: " + script));
        EXPECT_THAT(Html(c.htmlKind), Contains(c.htmlLine));
        EXPECT_NE(engine->GetResourceManager(), nullptr);
    }
}

TEST_F(EngineInitTest, TeardownLogsEveryStepWithWhatIsStillAlive)
{
    const std::string sound = root + "/beep.wav";
    // A sound file on disk for the audio manager to load.
    ASSERT_TRUE(platform::audio::testing::WriteSine(sound, {}));
    WriteFile(root + "/main.res", "Sprite Cursor { rect = 0, 0, 8, 8 resgroup = 1 }\n");
    auto engine = MakeEngine();
    engine->ResourceScriptName() = root + "/main.res";
    engine->ApplySettings();
    ASSERT_TRUE(engine->Init());

    MakeRegistered("owned");
    // Still alive when the entity manager goes, so the live entity count reported is 1.
    auto leaked = std::make_unique<CProbeEntity>("leaked");  // never handed to the manager
    ASSERT_TRUE(engine->GetAudioManager()->LoadSound("beep", sound, true, 1.0f));
    // Held outside the manager, this sound keeps one track alive past the audio manager.
    CAudioManager::SoundPtr held = engine->GetAudioManager()->GetSound("beep");
    orb.ClearRecording();
    Journal().clear();
    engine.reset();

    // The counts are taken right after each manager is reset: the entity count includes the leaked
    // entity, the track count the held sound.
    EXPECT_THAT(orb.StepLines(), ElementsAre("----HINT: EntityManager is destroyed (1).",
                                             "----HINT: AudioManager is destroyed (1).",
                                             "----HINT: ResourceManager is destroyed.",
                                             "----HINT: ORB is destroyed."));
    const std::vector<std::string> infos = Html("Info");
    ASSERT_GE(infos.size(), 4u);
    // Log.html's last four info entries are the teardown steps, with the counts after a colon
    // instead of in brackets.
    EXPECT_THAT(std::vector<std::string>(infos.end() - 4, infos.end()),
                ElementsAre("EntityManager is destroyed: 1", "AudioManager is destroyed: 1",
                            "ResourceManager is destroyed.", "ORB is destroyed."));
    // Only the entity the manager owned is deleted by the teardown, before the engine core shuts
    // down.
    EXPECT_THAT(Journal(), ElementsAre("owned.deleted", "orb.System_Shutdown"));
    EXPECT_EQ(GetCurrentEntityManager(), nullptr);
    EXPECT_EQ(GetEngine(), nullptr);
    // The custom deleter's Release drops the engine core reference.
    EXPECT_EQ(orb.References(), 0) << "the engine core reference is released";
}

TEST_F(EngineInitTest, TeardownWithoutStartUpStillLogsItsSteps)
{
    auto engine = MakeEngine();
    engine->ApplySettings();
    orb.ClearRecording();
    engine.reset();
    // Without Init there is no resource manager, so its line is absent; the counts are 0 with
    // nothing alive.
    EXPECT_THAT(orb.StepLines(), ElementsAre("----HINT: EntityManager is destroyed (0).",
                                             "----HINT: AudioManager is destroyed (0).",
                                             "----HINT: ORB is destroyed."));
    EXPECT_THAT(Html("Info"), ElementsAre("EntityManager is destroyed: 0", "AudioManager is destroyed: 0",
                                          "ORB is destroyed."));
}

} // namespace
