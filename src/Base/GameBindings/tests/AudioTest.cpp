// The audio globals over the engine's audio manager on a device whose clock the test steps.
#include "src/Base/GameBindings/tests/GameApiFixture.h"

#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"

#include <gmock/gmock.h>

namespace {

// A name already loaded still answers true when the second load's file is missing (s2), while a
// new name with a missing file answers false.
TEST_F(GameApi, LoadGlobalsAnswerTrueForLoadedNamesAndFalseForBadFiles)
{
    // Sine takes a length in seconds: Sine(2.0f) below reports a duration of 2.0.
    SetText("sine", Sine(0.5f));
    Run("s1 = LoadSound('s', sine); s2 = LoadSound('s', 'missing.wav'); bad = LoadSound('x', 'missing.wav');"
        "m = LoadMusic('m', sine); v = LoadVoice('v', sine); a = LoadAmbientSound('a', sine);"
        "aLoaded = IsAmbientSoundLoaded('a'); bLoaded = IsAmbientSoundLoaded('b')");
    for (const char* global : {"s1", "s2", "m", "v", "a", "aLoaded"})
        EXPECT_TRUE(Bool(global)) << global;
    EXPECT_FALSE(Bool("bad"));
    EXPECT_FALSE(Bool("bLoaded"));
    EXPECT_TRUE(audio.HasSound("s") && audio.HasMusic("m") && audio.HasVoice("v") && audio.HasAmbient("a"));
}

// RemoveSound on a name that was never loaded answers false and raises no error.
TEST_F(GameApi, RemoveSoundOnlyRemovesLoadedSounds)
{
    SetText("sine", Sine(0.5f));
    Run("LoadSound('s', sine); none = RemoveSound('none'); removed = RemoveSound('s')");
    EXPECT_FALSE(Bool("none"));
    EXPECT_TRUE(Bool("removed"));
    EXPECT_FALSE(audio.HasSound("s"));
}

TEST_F(GameApi, PlaySoundPlaysTheTrack)
{
    SetText("sine", Sine(0.5f));
    Run("LoadSound('s', sine); PlaySound('s')");
    // Played on the sound's own track, checked on the track object the audio manager keeps for
    // "s".
    EXPECT_TRUE(Playing(audio.GetSound("s").get()));
}

TEST_F(GameApi, MusicAndAmbientTracksAndTheMusicPositionInSeconds)
{
    SetText("sine", Sine(2.0f));
    // With no music playing, the getters answer 0 and "", and setting a position raises no error.
    Run("duration = GetCurrentMusicTrackDuration(); position = GetCurrentMusicTrackPosition();"
        "SetCurrentMusicTrackPosition(1.0); name = GetCurrentMusicTrackName()");
    EXPECT_EQ(Number("duration"), 0.0);
    EXPECT_EQ(Number("position"), 0.0);
    EXPECT_EQ(String("name"), "");

    // A 2-second track, so a position of 1.25 lies inside it and must read back within 1e-6.
    Run("LoadMusic('m', sine); PlayMusic('m', false); LoadAmbientSound('a', sine); PlayAmbientSound('a', false);"
        "name = GetCurrentMusicTrackName(); ambient = GetCurrentAmbientSoundTrackName();"
        "duration = GetCurrentMusicTrackDuration(); SetCurrentMusicTrackPosition(1.25);"
        "position = GetCurrentMusicTrackPosition()");
    EXPECT_EQ(String("name"), "m");
    EXPECT_EQ(String("ambient"), "a");
    EXPECT_NEAR(Number("duration"), 2.0, 1e-6);
    EXPECT_NEAR(Number("position"), 1.25, 1e-6);
    EXPECT_TRUE(Playing(audio.GetMusic("m")));

    // A stop without fade has taken effect after one frame.
    Run("StopMusic('m', false); StopAmbientSound('a', false)");
    Frames(1);
    EXPECT_FALSE(Playing(audio.GetMusic("m")));
    EXPECT_FALSE(Playing(audio.GetAmbient("a")));
}

// Positions no frame count holds, for the music and for a sound entity: NaN is refused and the
// position stays, endless, huge and negative ones are taken as the nearer end; each with a
// warning naming the call, never a cast of the number as it is.
TEST_F(GameApi, PositionsNoFrameHoldsAreClampedOrRefusedWithAWarning)
{
    // Both tracks are 2 seconds long: 1e300, math.huge and 2^63 clamp to the end at 2.0,
    // -math.huge and -5 clamp to 0, and NaN keeps the 0.5 set before.
    SetText("sine", Sine(2.0f));
    Run("LoadMusic('m', sine); PlayMusic('m', false); LoadSound('s', sine); sound = CreateSoundEntity('s');"
        "sound:PlaySound(false)");
    const struct
    {
        const char* seconds;
        double position;
    } cases[] = {
        {"1e300", 2.0}, {"math.huge", 2.0}, {"2^63", 2.0}, {"-math.huge", 0.0}, {"-5", 0.0}, {"0/0", 0.5},
    };
    for (const auto& c : cases)
    {
        // Resets both tracks to 0.5, so the NaN case has a known position to keep and each case
        // starts alike.
        Run("SetCurrentMusicTrackPosition(0.5); sound:SetPosition(0.5)");
        // Counts the warnings first, so only the two this case adds are checked, the music's
        // warning before the sound's.
        const std::size_t before = log.Messages("Warning").size();
        Run(std::string("SetCurrentMusicTrackPosition(") + c.seconds + "); sound:SetPosition(" + c.seconds + ");"
            "music = GetCurrentMusicTrackPosition(); soundAt = sound:GetPosition()");
        EXPECT_NEAR(Number("music"), c.position, 1e-3) << c.seconds;
        EXPECT_NEAR(Number("soundAt"), c.position, 1e-3) << c.seconds;
        const auto warnings = log.Messages("Warning");
        ASSERT_EQ(warnings.size(), before + 2) << c.seconds;
        EXPECT_THAT(warnings[before], ::testing::StartsWith("SetCurrentMusicTrackPosition: ")) << c.seconds;
        EXPECT_THAT(warnings[before + 1], ::testing::StartsWith("SetPosition: ")) << c.seconds;
    }
}

TEST_F(GameApi, StopWithFadeFadesOut)
{
    // The track is 5 seconds long, so after two frames the fade has lowered the volume but the
    // track is still playing.
    SetText("sine", Sine(5.0f));
    Run("LoadMusic('m', sine); PlayMusic('m', false)");
    const float playing = StreamVolume(audio.GetMusic("m"));
    Run("StopMusic('m', true)");
    Frames(2);
    EXPECT_TRUE(Playing(audio.GetMusic("m")));
    EXPECT_LT(StreamVolume(audio.GetMusic("m")), playing);
}

} // namespace
