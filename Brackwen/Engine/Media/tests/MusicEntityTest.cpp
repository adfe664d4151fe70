// Music and ambient-sound entities: fades, loops, finish callbacks, pauses, volumes and what
// their destruction leaves on the audio manager's tracks.
#include "Brackwen/Engine/Media/AmbientSoundEntity.h"
#include "Brackwen/Engine/Media/MusicEntity.h"
#include "Brackwen/Engine/Media/tests/MediaFixture.h"
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"

using Brackwen::CAmbientSoundEntity;
using Brackwen::CMusicEntity;
using Brackwen::CreateAmbientSoundEntity;
using Brackwen::CreateMusicEntity;
using ZemtaFramework::CMusicTrack;

namespace {

// Loads a one-second music and ambient sound and makes one entity for each; the zero-length update
// merges the new entities into the manager before a test runs.
class MusicEntity : public MediaFixture
{
protected:
    MusicEntity()
    {
        EXPECT_TRUE(audio.LoadMusic("theme", Sine(1.0f), 1.0f));
        EXPECT_TRUE(audio.LoadAmbient("rain", Sine(1.0f), 1.0f));
        music = CreateMusicEntity("theme");
        ambient = CreateAmbientSoundEntity("rain");
        manager.Update(0.0f);
    }

    CMusicTrack* Theme() const { return audio.GetMusic("theme"); }

    CMusicEntity* music = nullptr;
    CAmbientSoundEntity* ambient = nullptr;
    // Counts calls of the finish callbacks the tests pass.
    int finished = 0;
};

TEST_F(MusicEntity, WithoutATrackDoesNothingAndAnswersDefaults)
{
    // 'absent' was never loaded and the empty name names nothing, so both entities are without a
    // track.
    CMusicEntity* noMusic = CreateMusicEntity("absent");
    CAmbientSoundEntity* noAmbient = CreateAmbientSoundEntity("");
    noMusic->PlayMusic(true, [this] { ++finished; });
    noMusic->SetVolume(0.5f);
    noAmbient->PlayAmbientSound(true);
    noAmbient->SetFadingRate(2.0f);
    Frames(15);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(noMusic->IsPlaying());
    EXPECT_FALSE(noMusic->IsFading());
    EXPECT_FLOAT_EQ(noMusic->GetFadingRate(), 1.0f);
    EXPECT_FLOAT_EQ(noMusic->GetDuration(), 0.0f);
    EXPECT_FALSE(noAmbient->IsPlaying());
    EXPECT_FLOAT_EQ(noAmbient->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(noAmbient->GetFadingRate(), 1.0f);
    // Music and ambient entities are never visible, even with a track.
    EXPECT_FALSE(music->IsVisible());
    EXPECT_FALSE(ambient->IsVisible());
}

TEST_F(MusicEntity, FadesInFromSilenceAndRepeatsUntilStopped)
{
    music->PlayMusic(true);
    EXPECT_TRUE(music->IsFading());
    // A fade in starts from 0.001, not from zero.
    EXPECT_FLOAT_EQ(Theme()->GetFadeLevel(), 0.001f);
    Frames(25);  // two and a half times its length
    EXPECT_TRUE(music->IsPlaying());
    // Each 0.1 s frame at the default rate of 1 adds 0.02: 0.001 + 25 × 0.02 = 0.501, while the
    // piece has started over twice.
    EXPECT_NEAR(Theme()->GetFadeLevel(), 0.501f, 1e-3f);
    // The entity does not make it the current music.
    EXPECT_EQ(audio.GetCurrentMusicName(), "");
}

TEST_F(MusicEntity, StopsByFadingOutOrAtOnceAndRewinds)
{
    // With a fade the music still plays right after StopMusic and stops once the fade ends within
    // the 60 frames; without one it stops at once. Either way the stream is rewound, so the second
    // pass also starts from zero.
    for (const bool fade : {true, false})
    {
        music->PlayMusic(false);
        Frames(3);
        music->StopMusic(fade);
        EXPECT_EQ(music->IsPlaying(), fade);
        Frames(60);
        EXPECT_FALSE(music->IsPlaying());
        EXPECT_FLOAT_EQ(Theme()->GetPosition(), 0.0f);
    }
}

TEST_F(MusicEntity, WithoutFadingTheCallbackComesOnceAfterTheEndWithTheStreamRewound)
{
    // The callback runs when the stream has already stopped and is back at the start.
    music->PlayMusic(false, [this] {
        ++finished;
        EXPECT_FALSE(Playing(Theme()));
        EXPECT_FLOAT_EQ(Theme()->GetPosition(), 0.0f);
    });
    Frames(9);
    EXPECT_EQ(finished, 0);
    // The tenth frame reaches 1.0 s, the end of the piece.
    Frames(1);
    EXPECT_EQ(finished, 1);
    // Ten more frames pass the end again without a second call.
    Frames(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(MusicEntity, WithFadingTheCallbackComesWhileTheLastFadeTimePlays)
{
    music->PlayMusic(true, [this] {
        ++finished;
        EXPECT_TRUE(Playing(Theme()));
    });
    // At 0.7 s in, 0.3 s are left.
    Frames(7);
    EXPECT_EQ(finished, 0);
    Frames(2);  // less than 0.2 s are left
    EXPECT_EQ(finished, 1);
    Frames(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(MusicEntity, StoppingDropsTheCallback)
{
    // StopMusic drops the callback, and a later PlayMusic without one does not bring it back, so
    // none of the 20 frames calls it.
    music->PlayMusic(false, [this] { ++finished; });
    Frames(3);
    music->StopMusic(false);
    music->PlayMusic(false);
    music->StopMusic(false);
    Frames(20);
    EXPECT_EQ(finished, 0);
}

TEST_F(MusicEntity, PlayingAfterAPauseGoesOnWithoutANewFadeIn)
{
    // Paused 0.4 s in, after four frames of fading in.
    music->PlayMusic(true);
    Frames(4);
    const float level = Theme()->GetFadeLevel();
    music->PauseMusic();
    EXPECT_FALSE(music->IsPlaying());
    // Frames while paused do not move the stream, so it goes on from 0.4 s at the fade level it
    // had.
    Frames(3);
    music->PlayMusic(true);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(Theme()->GetPosition(), 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(Theme()->GetFadeLevel(), level);
}

TEST_F(MusicEntity, DestroyingStopsAtOnceAndLeavesTheTrackLoadedWithoutFading)
{
    // Both fade in and the music has a callback, to show that deletion skips the fade-out and
    // drops the callback.
    music->PlayMusic(true, [this] { ++finished; });
    ambient->PlayAmbientSound(true);
    Frames(3);
    Delete(music);
    Delete(ambient);
    EXPECT_FALSE(Playing(Theme()));
    EXPECT_FALSE(Playing(audio.GetAmbient("rain")));
    ASSERT_TRUE(audio.HasMusic("theme"));
    // The deleted entities leave their tracks with fading turned off and the music rewound to the
    // start.
    EXPECT_FALSE(Theme()->IsFadeEnabled());
    EXPECT_FALSE(audio.GetAmbient("rain")->IsFadeEnabled());
    EXPECT_FLOAT_EQ(Theme()->GetPosition(), 0.0f);
    Frames(20);
    EXPECT_EQ(finished, 0);
}

TEST_F(MusicEntity, VolumeAndFadeRateAreClampedByTheTrack)
{
    struct Case
    {
        float set;
        float stored;
    };
    // Music and ambient volumes are clamped to 0..1, unlike the 0.001..0.999 of sound entities.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}})
    {
        music->SetVolume(c.set);
        ambient->SetVolume(c.set);
        EXPECT_FLOAT_EQ(Theme()->GetVolume(), c.stored) << c.set;
        EXPECT_FLOAT_EQ(ambient->GetVolume(), c.stored) << c.set;
    }
    // A fading rate of 0 becomes the least rate, 0.01.
    music->SetFadingRate(0.0f);
    ambient->SetFadingRate(0.0f);
    EXPECT_FLOAT_EQ(music->GetFadingRate(), 0.01f);
    EXPECT_FLOAT_EQ(ambient->GetFadingRate(), 0.01f);
}

TEST_F(MusicEntity, MusicTakesTheMusicVolumeAndAmbientTheSoundVolume)
{
    audio.SetMusicVolume(0.5f);
    audio.SetSoundVolume(0.25f);
    music->PlayMusic(false);
    ambient->PlayAmbientSound(false);
    Frames(1);
    // Music takes the music volume: 0.5 × 0.999 = 0.4995, cut down to hundredths as 0.49; the
    // ambient takes the sound volume, 0.25 × 0.999 gives 0.24.
    EXPECT_FLOAT_EQ(StreamVolume(Theme()), 0.49f);
    EXPECT_FLOAT_EQ(StreamVolume(audio.GetAmbient("rain")), 0.24f);
    EXPECT_FLOAT_EQ(music->GetDuration(), 1.0f);
}

TEST_F(MusicEntity, AmbientLoopsFadesOutAndPauses)
{
    ambient->PlayAmbientSound(true);
    // 1.5 s on a one-second sound: it has looped.
    Frames(15);
    EXPECT_TRUE(ambient->IsPlaying());
    ambient->PauseAmbientSound();
    EXPECT_FALSE(ambient->IsPlaying());
    ambient->PlayAmbientSound(true);
    // Paused 1.5 s in, it resumes 0.5 s into its second pass.
    EXPECT_NEAR(audio.GetAmbient("rain")->GetPosition(), 0.5f, 0.02f);
    ambient->StopAmbientSound(true);
    // Stopping with a fade keeps it playing until the fade has run out in the frames below.
    EXPECT_TRUE(ambient->IsPlaying());
    Frames(60);
    EXPECT_FALSE(ambient->IsPlaying());
}

} // namespace
