// Sound entities over generated sounds on the hand-stepped device: playing, looping, stopping with
// and without fades, pausing, volumes, positions and the lifetime of the shared track.
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/Engine/Media/tests/MediaFixture.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"

#include <cmath>

using Brackwen::CreateSoundEntity;
using Brackwen::CSoundEntity;
using ZemtaFramework::CSoundTrack;

namespace {

// 'long' lasts ten seconds, enough to play through any test, and 'short' half a second, so that it
// ends within a few frames.
class SoundEntity : public MediaFixture
{
protected:
    SoundEntity()
    {
        EXPECT_TRUE(audio.LoadSound("long", Sine(10.0f), true, 1.0f));
        EXPECT_TRUE(audio.LoadSound("short", Sine(0.5f), true, 1.0f));
    }

    // A new entity, merged into the manager as the next frame would.
    CSoundEntity* Make(const std::string& name)
    {
        CSoundEntity* entity = CreateSoundEntity(name);
        manager.Update(0.0f);
        return entity;
    }

    static float Seconds(const CSoundTrack* track) { return track->GetPosition(); }
};

TEST_F(SoundEntity, NeverDrawnAndWithoutATrackDoesNothingAndAnswersDefaults)
{
    // An empty name and one never loaded both give entities without a track.
    for (const std::string name : {"", "not loaded"})
    {
        CSoundEntity* entity = Make(name);
        EXPECT_FALSE(entity->IsVisible());
        EXPECT_EQ(entity->GetTrack(), nullptr);
        entity->PlaySound(true);
        entity->SetFading(true);
        entity->SetFadingRate(3.0f);
        entity->SetPosition(1.0f);
        // The entity's Stop and Go do nothing to a sound it has not got.
        entity->Stop();
        entity->Go();
        Frames(1);
        // IsStopped stays true though PlaySound and Go were called.
        EXPECT_TRUE(entity->IsStopped()) << name;
        EXPECT_FALSE(entity->IsSoundPaused());
        EXPECT_FALSE(entity->IsFading());
        EXPECT_FALSE(entity->IsPlaying());
        // Trackless defaults: fading on play and on stop, rate 1, duration and position 0.
        EXPECT_TRUE(entity->IsFadeOnPlay());
        EXPECT_TRUE(entity->IsFadeOnStop());
        EXPECT_FLOAT_EQ(entity->GetFadingRate(), 1.0f);
        EXPECT_FLOAT_EQ(entity->GetDuration(), 0.0f);
        EXPECT_FLOAT_EQ(entity->GetPosition(), 0.0f);
    }
}

TEST_F(SoundEntity, MakingOneStopsTheSoundPlayingOrStartsItsFadeOut)
{
    struct Case
    {
        bool fading;
        bool fadeOnStop;
        bool playsOnFadingOut;
    };
    // Only a track that fades and fades out on stop keeps playing, fading out, when a new entity
    // takes it; otherwise the entity stops it at once. Either way it ends within 60 frames,
    // rewound.
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}})
    {
        CSoundTrack* track = audio.GetSound("long").get();
        track->SetFadeEnabled(c.fading);
        track->SetFadeOutOnStop(c.fadeOnStop);
        // Played through the manager with no entity, for one second before the entity is made.
        audio.PlaySound("long");
        Frames(10);
        ASSERT_TRUE(Playing(track));

        CSoundEntity* entity = Make("long");
        EXPECT_EQ(entity->GetTrack(), track);
        EXPECT_EQ(Playing(track), c.playsOnFadingOut) << c.fading << c.fadeOnStop;
        EXPECT_EQ(track->IsFadingOut(), c.playsOnFadingOut);
        Frames(60);
        EXPECT_FALSE(Playing(track));
        EXPECT_FLOAT_EQ(Seconds(track), 0.0f);
        // Deleting the only entity unloads the sound, so it is loaded again for the next case.
        Delete(entity);
        ASSERT_TRUE(audio.LoadSound("long", Sine(10.0f), true, 1.0f));
    }
}

TEST_F(SoundEntity, PlaysOnceOrOverAndOverWhenCyclic)
{
    // 'short' ends at 0.5 s, and seven frames are 0.7 s.
    CSoundEntity* once = Make("short");
    once->PlaySound(false);
    EXPECT_FALSE(once->IsStopped());
    EXPECT_TRUE(once->IsPlaying());
    Frames(7);
    EXPECT_FALSE(once->IsPlaying());
    // It still counts as playing, silently, until it is stopped or played again.
    EXPECT_FALSE(once->IsStopped());

    CSoundEntity* cyclic = Make("short");
    cyclic->PlaySound(true);
    EXPECT_TRUE(cyclic->IsCyclic());
    // Twenty frames are four times the sound's length, and it plays in every one.
    for (int i = 0; i < 20; ++i)
    {
        Frames(1);
        EXPECT_TRUE(cyclic->IsPlaying()) << "frame " << i;
    }
    // The entity restarts the track itself; the track never loops on its own.
    EXPECT_FALSE(cyclic->GetTrack()->IsLooping());
}

TEST_F(SoundEntity, EveryRestartOfAFadingCyclicSoundFadesInAgain)
{
    CSoundEntity* entity = Make("short");
    entity->SetFading(true);
    entity->PlaySound(true);
    CSoundTrack* track = entity->GetTrack();
    // The fade in starts at 0.001.
    EXPECT_FLOAT_EQ(track->GetFadeLevel(), 0.001f);
    Frames(4);
    // 0.001 + 4 × 0.02 = 0.081 after four 0.1 s frames.
    EXPECT_NEAR(track->GetFadeLevel(), 0.081f, 1e-4f);
    // The half second ends in this frame: the entity restarts it from silence before the
    // manager's fade step.
    Frames(1);
    EXPECT_TRUE(Playing(track));
    // The restart put the level back to 0.001 and one fade step of 0.02 followed, giving 0.021.
    EXPECT_NEAR(track->GetFadeLevel(), 0.021f, 1e-4f);
}

TEST_F(SoundEntity, VolumeStaysWithinAThousandthOfTheEnds)
{
    CSoundEntity* entity = Make("long");
    CSoundTrack* track = entity->GetTrack();
    struct Case
    {
        float set;
        float stored;
    };
    // The entity keeps volumes within 0.001 and 0.999 and passes the clamped value to the track.
    for (const Case c : {Case{0.5f, 0.5f}, Case{1.0f, 0.999f}, Case{0.0f, 0.001f}, Case{2.0f, 0.999f},
                         Case{-3.0f, 0.001f}})
    {
        entity->SetVolume(c.set);
        EXPECT_FLOAT_EQ(entity->GetVolume(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(track->GetVolume(), c.stored) << c.set;
    }
    // The same value again changes nothing, not even a track volume set elsewhere.
    track->SetVolume(0.3f);
    // 0.001 is what the entity already holds from the last case.
    entity->SetVolume(0.001f);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.3f);
}

TEST_F(SoundEntity, UpdateScalesByTheSoundVolumeWhichTheTrackAppliesAgain)
{
    CSoundEntity* entity = Make("long");
    entity->PlaySound(false);
    // The sound volume is set after PlaySound and still counts, since the entity applies it in
    // each frame.
    audio.SetSoundVolume(0.5f);
    entity->SetVolume(0.5f);
    Frames(1);
    // floor(0.5 x 0.5 x 0.5 x 0.999 x 100) / 100
    EXPECT_FLOAT_EQ(entity->GetTrack()->GetVolume(), 0.25f);
    // The track holds 0.5 × 0.5 = 0.25, the entity's volume times the sound volume; the stream
    // takes the sound volume and 0.999 again.
    EXPECT_FLOAT_EQ(StreamVolume(entity->GetTrack()), 0.12f);
}

TEST_F(SoundEntity, StopSoundFadesOutOnlyWhenTheTrackFadesOnStop)
{
    struct Case
    {
        bool fading;
        bool fadeOnStop;
        bool fadesOut;
    };
    CSoundEntity* entity = Make("long");
    // Only the case with fading and fade-on-stop both on keeps playing after StopSound; all three
    // count as stopped at once and are rewound when done.
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}})
    {
        entity->SetFading(c.fading);
        entity->SetFadeOnStop(c.fadeOnStop);
        entity->PlaySound(false);
        // Three seconds into the ten-second sound, so the stop comes well before its end.
        Frames(30);
        entity->StopSound();
        EXPECT_TRUE(entity->IsStopped());
        EXPECT_EQ(entity->IsPlaying(), c.fadesOut) << c.fading << c.fadeOnStop;
        // Sixty frames, six seconds, are enough for the fade-out to end.
        Frames(60);
        EXPECT_FALSE(entity->IsPlaying());
        EXPECT_FLOAT_EQ(entity->GetPosition(), 0.0f) << c.fading << c.fadeOnStop;
    }
}

TEST_F(SoundEntity, PauseSoundKeepsThePlaceAndStopSoundRewinds)
{
    CSoundEntity* entity = Make("long");
    entity->PlaySound(false);
    // One second in.
    Frames(10);
    entity->PauseSound();
    EXPECT_TRUE(entity->IsStopped());
    EXPECT_FALSE(entity->IsPlaying());
    // Paused frames do not move the stream, so PlaySound resumes near 1.0 s.
    Frames(5);
    entity->PlaySound(false);
    EXPECT_NEAR(entity->GetPosition(), 1.0f, 0.05f);

    // StopSound rewinds, so the next PlaySound starts from 0.
    entity->StopSound();
    entity->PlaySound(false);
    EXPECT_FLOAT_EQ(entity->GetPosition(), 0.0f);

    Frames(10);
    entity->PauseSound();
    // With reset on play, even a paused sound starts over.
    entity->SetStreamResetOnPlay(true);
    entity->PlaySound(false);
    EXPECT_FLOAT_EQ(entity->GetPosition(), 0.0f);
}

TEST_F(SoundEntity, EntityPauseFreezesTheStreamUntilGo)
{
    CSoundEntity* entity = Make("long");
    entity->PlaySound(false);
    Frames(10);
    // The entity's Stop pauses the sound; ten frames later it is still near 1.0 s, and Go resumes
    // it there.
    entity->Stop();
    EXPECT_TRUE(entity->IsSoundPaused());
    EXPECT_FALSE(entity->IsPaused());  // the entity base's own flag is not touched
    EXPECT_FALSE(entity->IsPlaying());
    Frames(10);
    EXPECT_NEAR(entity->GetPosition(), 1.0f, 0.05f);
    entity->Go();
    EXPECT_FALSE(entity->IsSoundPaused());
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_NEAR(entity->GetPosition(), 1.0f, 0.05f);
}

TEST_F(SoundEntity, GoDoesNotResumeAStoppedEntity)
{
    CSoundEntity* entity = Make("long");
    entity->PlaySound(false);
    entity->Stop();
    // StopSound after Stop ends the sound, so Go finds nothing to resume and the sound-paused flag
    // stays set.
    entity->StopSound();
    entity->Go();
    EXPECT_TRUE(entity->IsSoundPaused());
    EXPECT_FALSE(entity->IsPlaying());
}

TEST_F(SoundEntity, PausedEntityIsNeitherRestartedNorRevolumedUntilGo)
{
    CSoundEntity* entity = Make("short");
    CSoundTrack* track = entity->GetTrack();
    // Opens the stream without playing, so Stop has a stream to pause.
    track->AcquireStream();
    entity->Stop();  // never played, but the stream is open
    EXPECT_TRUE(entity->IsSoundPaused());

    // PlaySound starts the sound even while the entity is paused.
    entity->PlaySound(true);
    EXPECT_TRUE(entity->IsPlaying());
    entity->SetVolume(0.5f);
    track->SetVolume(0.2f);
    // 0.8 s is past the half-second end: while paused the entity neither restarts the cyclic sound
    // nor sets its volume, so the 0.2 set on the track stays.
    Frames(8);
    EXPECT_FALSE(entity->IsPlaying());
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.2f);

    // After Go, one frame restarts the sound and sets the entity's volume again.
    entity->Go();
    Frames(1);
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.5f);
}

TEST_F(SoundEntity, TheLastEntityOfASoundStopsAndUnloadsIt)
{
    CSoundEntity* first = Make("long");
    CSoundEntity* second = Make("long");
    // The weak_ptr shows when the track is freed.
    std::weak_ptr<CSoundTrack> watch = audio.GetSound("long");
    first->PlaySound(false);

    // The first entity going neither unloads the sound nor stops it while another entity holds it.
    Delete(first);
    EXPECT_TRUE(audio.HasSound("long"));
    EXPECT_TRUE(Playing(watch.lock().get()));

    // Deleting the last one unloads the sound and frees the track.
    Delete(second);
    EXPECT_FALSE(audio.HasSound("long"));
    EXPECT_TRUE(watch.expired());
}

TEST_F(SoundEntity, AReleasedTrackPlaysOnAndStaysLoaded)
{
    CSoundEntity* entity = Make("long");
    entity->PlaySound(false);
    CSoundTrack* track = entity->GetTrack();
    // Releasing the track cuts the entity off: it reports not playing and its StopSound no longer
    // reaches the track.
    entity->ReleaseTrack();
    EXPECT_FALSE(entity->IsPlaying());
    entity->StopSound();
    Frames(2);
    EXPECT_TRUE(Playing(track));

    // Deleting an entity that released its track leaves the sound loaded and playing.
    Delete(entity);
    EXPECT_TRUE(audio.HasSound("long"));
    EXPECT_EQ(audio.GetSound("long").get(), track);
    EXPECT_TRUE(Playing(track));
}

TEST_F(SoundEntity, ASoundTheManagerNoLongerListsStillPlaysAndGoesWithItsLastEntity)
{
    CSoundEntity* entity = Make("long");
    std::weak_ptr<CSoundTrack> watch = audio.GetSound("long");
    // The manager drops the sound, but the entity still holds the track.
    ASSERT_TRUE(audio.RemoveSound("long"));

    entity->PlaySound(false);
    EXPECT_TRUE(entity->IsPlaying());
    entity->StopSound();
    EXPECT_FALSE(entity->IsPlaying());

    // With the entity gone, nothing holds the track.
    Delete(entity);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SoundEntity, TheManagersPlaySoundAndTheEntityDriveOneTrack)
{
    CSoundEntity* entity = Make("long");
    // Played by the manager, not the entity, yet the entity reports it playing and its StopSound
    // stops it.
    audio.PlaySound("long");
    EXPECT_TRUE(entity->IsPlaying());
    entity->StopSound();
    EXPECT_FALSE(Playing(audio.GetSound("long").get()));
}

// A sound at another rate than 44100 Hz is positioned in its own seconds, so that a soundtrack
// seeks to where its video is and the position compares with the duration.
TEST_F(SoundEntity, PositionsCountSecondsOfTheSoundsOwnRate)
{
    // Four seconds at 22050 Hz.
    ASSERT_TRUE(audio.LoadSound("half rate", Sine(4.0f, 22050), true, 1.0f));
    CSoundEntity* entity = Make("half rate");
    EXPECT_FLOAT_EQ(entity->GetDuration(), 4.0f);
    entity->PlaySound(false);
    Frames(10);
    // Ten frames are one second of the sound's own time.
    EXPECT_NEAR(entity->GetPosition(), 1.0f, 0.05f);
    entity->SetPosition(2.5f);
    // 2.5 s × 22050 = 55125 samples.
    EXPECT_EQ(entity->GetTrack()->GetStream()->GetPosition(), 55125);
    EXPECT_FLOAT_EQ(entity->GetPosition(), 2.5f);
}

TEST_F(SoundEntity, AnUnreadableSoundOpenedOnDemandPlaysNothing)
{
    const std::string garbage = platform::audio::testing::ScratchPath("garbage.wav");
    ASSERT_TRUE(platform::audio::testing::WriteGarbage(garbage, 300));
    // LoadSound still accepts the file, so the failure shows only when the entity plays it.
    ASSERT_TRUE(audio.LoadSound("broken", garbage, false, 1.0f));
    CSoundEntity* entity = Make("broken");
    ASSERT_NE(entity->GetTrack(), nullptr);
    entity->PlaySound(true);
    Frames(3);
    entity->SetPosition(1.0f);
    // Positioning an unreadable sound leaves it at 0.
    EXPECT_FLOAT_EQ(entity->GetPosition(), 0.0f);
    EXPECT_FLOAT_EQ(entity->GetDuration(), 0.0f);
    EXPECT_FALSE(entity->IsPlaying());
    // All the calls on it give a single warning.
    EXPECT_EQ(log.Messages("Warning").size(), 1u);
}

} // namespace
