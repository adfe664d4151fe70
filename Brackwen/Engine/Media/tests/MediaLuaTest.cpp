// The Lua classes "SoundEntity", "VoiceEntity", "MusicEntity" and "AmbientSoundEntity" and their
// factories, run as scripts on the real script host.
#include "Brackwen/Engine/Media/AmbientSoundEntity.h"
#include "Brackwen/Engine/Media/MusicEntity.h"
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/Engine/Media/VoiceEntity.h"
#include "Brackwen/Engine/Media/tests/MediaFixture.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"

using Brackwen::CMusicEntity;
using Brackwen::CSoundEntity;
using Brackwen::CVoiceEntity;

namespace {

class MediaScripts : public MediaFixture
{
protected:
    MediaScripts()
    {
        EXPECT_TRUE(audio.LoadSound("click", Sine(10.0f), true, 1.0f));
        EXPECT_TRUE(audio.LoadVoice("hello", Sine(10.0f), 1.0f));
        EXPECT_TRUE(audio.LoadMusic("theme", Sine(1.0f), 1.0f));
        EXPECT_TRUE(audio.LoadAmbient("rain", Sine(1.0f), 1.0f));
    }

    // Clears every global the scripts set before MediaFixture's destructor destroys the entities,
    // so no Lua value still names one of them.
    ~MediaScripts() override { Run("s, v, m, a, listener, calls = nil, nil, nil, nil, nil, nil"); }

    // Looks up a script global as an entity of type T; the dynamic_cast gives nullptr when it is
    // none, which each test asserts against before use.
    template <class T>
    T* Global(const std::string& name)
    {
        return dynamic_cast<T*>(Entity(name));
    }
};

TEST_F(MediaScripts, SoundEntityPlaysFadesAndPausesThroughItsMethods)
{
    Run("s = CreateSoundEntity('click')\n"
        "s:SetFading(true) s:SetFadeOnPlay(false) s:SetFadeOnStop(false) s:SetFadingRate(0)\n"
        "s:SetStreamResetOnPlay(true) s:SetCyclic(true) s:SetVolume(2)\n"
        "s:PlaySound(false)\n"
        "fading, onPlay, onStop, rate = s:IsFading(), s:IsFadeOnPlay(), s:IsFadeOnStop(), s:GetFadingRate()\n"
        "duration, playing = s:GetDuration(), s:IsPlaying()");
    auto* entity = Global<CSoundEntity>("s");
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(Bool("fading"));
    EXPECT_FALSE(Bool("onPlay"));
    EXPECT_FALSE(Bool("onStop"));
    // A fading rate of 0 is raised to the least rate, 0.01.
    EXPECT_NEAR(Number("rate"), 0.01, 1e-6);
    EXPECT_NEAR(Number("duration"), 10.0, 1e-4);
    EXPECT_TRUE(Bool("playing"));
    EXPECT_TRUE(entity->GetTrack()->IsRewindOnPlay());
    // SetCyclic(true) came first, then PlaySound(false) cleared it.
    EXPECT_FALSE(entity->IsCyclic());  // PlaySound's argument wins
    // A volume of 2 is held just under the top, at 0.999.
    EXPECT_FLOAT_EQ(entity->GetVolume(), 0.999f);

    // Ten frames of 0.1 s put the sound one second in.
    Frames(10);
    // "Stop" and "Go" of "CEntity" reach the sound entity's own pause.
    Run("s:Stop() paused = s:IsPlaying() s:SetPosition(2.5) position = s:GetPosition() s:Go()");
    // After the entity's Stop the sound no longer plays, and Go resumes it at the position set
    // meanwhile.
    EXPECT_FALSE(Bool("paused"));
    EXPECT_NEAR(Number("position"), 2.5, 1e-4);
    EXPECT_TRUE(entity->IsPlaying());
    // Once the track is released the entity reports not playing and holds no track.
    Run("s:PauseSound() s:StopSound() s:ReleaseTrack() playing = s:IsPlaying()");
    EXPECT_FALSE(Bool("playing"));
    EXPECT_EQ(entity->GetTrack(), nullptr);
}

TEST_F(MediaScripts, VoiceEntityIsAnEntityWithTheSameMethodsAndItsOwnVolume)
{
    // Set before the entity is made, so the entity's SetVolume(0.5) below lands on the track as
    // 0.5 × 0.5 = 0.25 without any frame.
    audio.SetVoiceVolume(0.5f);
    Run("v = CreateVoiceEntity('hello')\n"
        "v:SetVolume(0.5) v:SetCyclic(true) v:SetFading(true) v:SetFadeOnPlay(true) v:SetFadeOnStop(true)\n"
        "v:SetFadingRate(2) v:SetStreamResetOnPlay(false) v:PlaySound(false)\n"
        "fading, onPlay, onStop, rate = v:IsFading(), v:IsFadeOnPlay(), v:IsFadeOnStop(), v:GetFadingRate()\n"
        "duration, playing, position = v:GetDuration(), v:IsPlaying(), v:GetPosition()\n"
        "v:SetPosition(1) v:PauseSound() v:StopSound() v:ReleaseTrack() v:SetX(3)");
    auto* entity = Global<CVoiceEntity>("v");
    ASSERT_NE(entity, nullptr);
    EXPECT_FLOAT_EQ(audio.GetVoice("hello")->GetVolume(), 0.25f);
    EXPECT_TRUE(Bool("fading") && Bool("onPlay") && Bool("onStop") && Bool("playing"));
    EXPECT_DOUBLE_EQ(Number("rate"), 2.0);
    EXPECT_NEAR(Number("duration"), 10.0, 1e-4);
    // Read just after PlaySound, before any frame advances the stream.
    EXPECT_DOUBLE_EQ(Number("position"), 0.0);
    // The voice entity also takes the entity base's methods, such as SetX.
    EXPECT_FLOAT_EQ(entity->GetX(), 3.0f);
}

TEST_F(MediaScripts, FactoriesOfUnknownNamesGiveEntitiesWithDefaults)
{
    // A 'none' that was never loaded and an empty name both give entities without a track, and
    // every call on them does nothing.
    Run("s, v = CreateSoundEntity('none'), CreateVoiceEntity('')\n"
        "m, a = CreateMusicEntity('none'), CreateAmbientSoundEntity('none')\n"
        "s:PlaySound(true) v:PlaySound(true) m:PlayMusic(true, 'Nothing') a:PlayAmbientSound(true)\n"
        "results = { s:IsFading(), s:IsFadeOnPlay(), s:IsFadeOnStop(), s:GetFadingRate(), s:GetDuration(),\n"
        "            s:GetPosition(), v:IsPlaying(), m:IsPlaying(), m:IsFading(), m:GetFadingRate(),\n"
        "            m:GetDuration(), a:GetVolume(), a:GetFadingRate(), a:IsPlaying() }\n"
        "summary = table.concat({ tostring(results[1]), tostring(results[2]), tostring(results[3]),\n"
        "  results[4], results[5], results[6], tostring(results[7]), tostring(results[8]),\n"
        "  tostring(results[9]), results[10], results[11], results[12], results[13],\n"
        "  tostring(results[14]) }, ' ')");
    // The booleans pass through tostring because table.concat takes only strings and numbers; the
    // numbers are the trackless defaults: rate 1, duration 0, position 0, volume 0.
    EXPECT_EQ(String("summary"), "false true true 1 0 0 false false false 1 0 0 1 false");
}

TEST_F(MediaScripts, MusicCallsAGlobalFunctionOnceWhenThePieceHasEnded)
{
    // PlayMusic(false, ...) plays without fading, so the named global is called when the
    // one-second piece ends.
    Run("calls = 0\n"
        "function ThemeEnded() calls = calls + 1 end\n"
        "m = CreateMusicEntity('theme')\n"
        "m:SetVolume(0.5) m:SetFadingRate(1)\n"
        "m:PlayMusic(false, 'ThemeEnded')\n"
        "duration, fading = m:GetDuration(), m:IsFading()");
    EXPECT_NEAR(Number("duration"), 1.0, 1e-4);
    EXPECT_FALSE(Bool("fading"));
    EXPECT_FLOAT_EQ(audio.GetMusic("theme")->GetVolume(), 0.5f);
    // At 0.9 s the end is one frame away.
    Frames(9);
    EXPECT_DOUBLE_EQ(Number("calls"), 0.0);
    // Eleven more frames reach 2.0 s, twice the length, and the function has still run only once.
    Frames(11);
    EXPECT_DOUBLE_EQ(Number("calls"), 1.0);
}

TEST_F(MediaScripts, MusicCallsAMethodWithItsObjectAndKeepsTheObjectAlive)
{
    // The listener is a local table, unreachable from the script once the block ends and the
    // collector has run; the method still gets it as self when the piece ends, so the entity holds
    // it.
    Run("m = CreateMusicEntity('theme')\n"
        "do\n"
        "  local listener = { name = 'panel' }\n"
        "  function listener:OnThemeEnd() endedFor = self.name end\n"
        "  m:PlayMusic(true, 'OnThemeEnd', listener)\n"
        "end\n"
        "collectgarbage('collect')");
    // Ten frames reach the one-second end.
    Frames(10);
    EXPECT_EQ(String("endedFor"), "panel");
}

TEST_F(MediaScripts, AnErrorInAFinishCallbackIsReportedAndTheGameGoesOn)
{
    // The callback raises a Lua error when the music ends.
    Run("function Broken() error('broken ending') end\n"
        "m = CreateMusicEntity('theme')\n"
        "m:PlayMusic(false, 'Broken')");
    // Twenty frames run well past the end, so the error is raised within them; reaching the next
    // line shows the frames went on.
    Frames(20);
    // Playing again with no name leaves the track without a finish callback, and pausing makes it
    // report not playing.
    Run("m:PlayMusic(false) m:PauseMusic() paused = m:IsPlaying() m:StopMusic(true)");
    EXPECT_FALSE(Bool("paused"));
    EXPECT_FALSE(audio.GetMusic("theme")->GetFinishCallback());
}

TEST_F(MediaScripts, AmbientSoundEntityPlaysPausesAndStops)
{
    // A rate of 0 becomes 0.01, and PlayAmbientSound(false) plays without fading.
    Run("a = CreateAmbientSoundEntity('rain')\n"
        "a:SetVolume(0.4) a:SetFadingRate(0)\n"
        "a:PlayAmbientSound(false)\n"
        "volume, rate, fading, playing = a:GetVolume(), a:GetFadingRate(), a:IsFading(), a:IsPlaying()\n"
        "a:PauseAmbientSound() paused = a:IsPlaying()\n"
        "a:StopAmbientSound(false)");
    EXPECT_NEAR(Number("volume"), 0.4, 1e-6);
    EXPECT_NEAR(Number("rate"), 0.01, 1e-6);
    EXPECT_FALSE(Bool("fading"));
    EXPECT_TRUE(Bool("playing"));
    EXPECT_FALSE(Bool("paused"));
}

} // namespace
