// The media entities' test bench: an engine that holds only an audio manager on the device whose
// clock the test steps, an entity manager, sine files, and frames run in the engine's order.
#pragma once

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "ZemtaFramework/Tracks/Track.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <filesystem>
#include <memory>
#include <string>

class CAudioOnlyEngine : public ZemtaFramework::CEngine
{
public:
    explicit CAudioOnlyEngine(platform::audio::AudioDevicePtr device)
    {
        m_audioManager = std::make_unique<CAudioManager>(std::move(device));
    }
};

class MediaFixture : public ScriptFixture
{
protected:
    MediaFixture() : log("media.html") {}

    // The engine deletes its entities before its audio manager, so the tests do too.
    ~MediaFixture() override
    {
        manager.Update(0.0f);
        for (const auto& entity : manager.GetEntities())
            entity->Destroy();
        manager.Update(0.0f);
    }

    // A sine of that length at that rate in the scratch folder, written once per run.
    static std::string Sine(float seconds, int sampleRate = 44100)
    {
        const std::string path = platform::audio::testing::ScratchPath(
            "sine_" + std::to_string(int(seconds * 1000)) + "_" + std::to_string(sampleRate) + ".wav");
        if (!std::filesystem::exists(path))
        {
            EXPECT_TRUE(platform::audio::testing::WriteSine(path, {sampleRate, 1, int(seconds * sampleRate)}));
        }
        return path;
    }

    // One frame as the engine runs it: the device plays, the entities update, then the tracks.
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
        {
            device->Advance(dt);
            manager.Update(dt);
            audio.Update(dt);
        }
    }

    // Destroys the entity; the manager deletes it in the next frame.
    void Delete(ZemtaFramework::CEntity* entity)
    {
        entity->Destroy();
        manager.Update(0.0f);
    }

    static bool Playing(const ZemtaFramework::CTrack* track)
    {
        return track && track->GetStream() && track->GetStream()->IsPlaying();
    }
    static float StreamVolume(const ZemtaFramework::CTrack* track) { return track->GetStream()->GetVolume(); }

    CGameLogCapture log;
    std::shared_ptr<platform::audio::NullAudioDevice> device =
        std::make_shared<platform::audio::NullAudioDevice>(44100);
    CAudioOnlyEngine engine{device};
    CAudioManager& audio = *engine.GetAudioManager();
};
