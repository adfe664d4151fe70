// Sound, voice, music and ambient tracks on the device whose clock the test
// steps: volume steps, fades, play, stop, pause, loops, finish callbacks,
// lazy opening, length and position.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace ZemtaFramework;
using platform::audio::NullAudioDevice;
using platform::audio::OpenSampleSource;
using platform::audio::OutputStreamPtr;
namespace sounds = platform::audio::testing;

namespace {

int CountInLog(const std::string& text)
{
    std::ifstream in(sounds::ScratchPath("Log.html"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// Reads the whole log of this run and counts the places where `text` starts; the search goes on
// from one character past each hit, so hits that overlap are counted too.
class Tracks : public ::testing::Test
{
protected:
    // A log of this run only: the log keeps the entries of earlier runs.
    static void SetUpTestSuite()
    {
        // Removed once for the whole suite, not per test, so a test that counts a warning compares
        // against the count before its own call rather than expecting a fixed number.
        std::filesystem::remove(sounds::ScratchPath("Log.html"));
        GetGameLog()->SetFile(sounds::ScratchPath("Log.html"));
    }

    // A sine file of `seconds` at `rate`, written once per name.
    static std::string File(const std::string& name, float seconds, int rate = 44100)
    {
        // Files are shared by name across tests: the first test that asks for "one.wav" writes it,
        // and later ones reuse it, so one name must always be asked for with the same length and
        // rate.
        const std::string path = sounds::ScratchPath(name);
        if (!std::filesystem::exists(path))
        {
            EXPECT_TRUE(sounds::WriteSine(path, {rate, 1, int(seconds * rate)}));
        }
        return path;
    }

    OutputStreamPtr Stream(const std::string& path)
    {
        // Opened straight on the test device, so a track made by Make has its stream and length
        // from construction, unlike a track made on a path.
        OutputStreamPtr stream = device->OpenStream(OpenSampleSource(path), true);
        EXPECT_TRUE(stream);
        return stream;
    }

    template <class Track>
    std::unique_ptr<Track> Make(const std::string& path, int rate = 44100)
    {
        // `rate` must match the file's own rate: the track turns frames into seconds with it, and
        // the device's 44100 is never used in its place.
        return std::make_unique<Track>("track", Stream(path), &manager, rate);
    }

    // One frame of the game: the device plays, then the track updates.
    void Frames(CTrack& track, int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
        {
            // The device moves first, so each Update sees where the stream stands after dt of
            // playing, as in a game frame.
            device->Advance(dt);
            track.Update(dt);
        }
    }

    // Declared before `manager`, so it is built first and the manager is handed a device that
    // already exists.
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>(44100);
    CAudioManager manager{device};
};

TEST_F(Tracks, StreamVolumeMovesInStepsOfAHundredth)
{
    auto sound = Make<CSoundTrack>(File("one.wav", 1.0f));
    // Stream volume is floor(volume x level x user x 100) / 100: 0.5 x 0.999 x 0.5 x 100 = 24.975
    // gives 0.24; a volume of 1.5 clamps to 1 and a level of 2 to 0.999, giving 99.9 and 0.99; -1
    // clamps to 0.
    struct Case { float volume, fadeLevel, soundVolume, stream; } cases[] = {
        {1.0f, 0.999f, 1.0f, 0.99f},
        {0.5f, 0.999f, 0.5f, 0.24f},
        {1.0f, 0.001f, 1.0f, 0.0f},
        {0.7f, 0.5f, 1.0f, 0.35f},
        {1.5f, 2.0f, 1.0f, 0.99f},   // volume and level clamped
        {-1.0f, 0.5f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.volume << " x " << c.fadeLevel << " x " << c.soundVolume);
        sound->SetVolume(c.volume);
        sound->SetFadeLevel(c.fadeLevel);
        manager.SetSoundVolume(c.soundVolume);
        sound->ApplyVolume();
        EXPECT_FLOAT_EQ(sound->GetStream()->GetVolume(), c.stream);
    }
    sound->SetFadeLevel(0.0f);
    EXPECT_FLOAT_EQ(sound->GetFadeLevel(), 0.001f);
    sound->SetFadeRate(0.0f);
    EXPECT_FLOAT_EQ(sound->GetFadeRate(), 0.01f);
}

TEST_F(Tracks, EachKindTakesItsOwnUserVolume)
{
    const std::string path = File("one.wav", 1.0f);
    manager.SetSoundVolume(0.5f);
    manager.SetMusicVolume(0.3f);
    manager.SetVoiceVolume(0.7f);
    std::unique_ptr<CTrack> tracks[] = {Make<CSoundTrack>(path), Make<CVoiceTrack>(path),
                                        Make<CMusicTrack>(path), Make<CAmbientSoundTrack>(path)};
    // Each is 0.999 x user volume floored to a hundredth: sound 0.4995 to 0.49, voice 0.6993 to
    // 0.69, music 0.2997 to 0.29; the ambient track takes the sound volume, so it also gives 0.49.
    const float expected[] = {0.49f, 0.69f, 0.29f, 0.49f};
    for (int i = 0; i < 4; ++i)
    {
        tracks[i]->ApplyVolume();
        EXPECT_FLOAT_EQ(tracks[i]->GetStream()->GetVolume(), expected[i]) << i;
    }
}

TEST_F(Tracks, SoundWithoutFadingPlaysAtOnceAtFullLevel)
{
    auto sound = Make<CSoundTrack>(File("one.wav", 1.0f));
    sound->Play(false);
    EXPECT_TRUE(sound->GetStream()->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetStream()->GetVolume(), 0.99f);
    EXPECT_FALSE(sound->IsFadingIn());
}

TEST_F(Tracks, FadingSoundStartsSilentAndRisesAtSpeedTimesRate)
{
    // Level rises 0.2 x rate per second: at rate 1 it gains 0.02 per 0.1 s frame, 0.001 + 49 x
    // 0.02 = 0.981 is still short, and the 50th frame reaches the top, where it is clamped to
    // 0.999; rate 2 halves this to 25 frames.
    struct Case { float rate; int framesToFull; } cases[] = {{1.0f, 50}, {2.0f, 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        auto sound = Make<CSoundTrack>(File("ten.wav", 10.0f));
        sound->SetFadeEnabled(true);
        sound->SetFadeRate(c.rate);
        sound->Play(false);
        EXPECT_FLOAT_EQ(sound->GetStream()->GetVolume(), 0.0f);
        // (0.999 - 0.001) / (0.2 x rate) seconds, in frames of 0.1 s.
        Frames(*sound, c.framesToFull - 1);
        EXPECT_TRUE(sound->IsFadingIn());
        EXPECT_LT(sound->GetFadeLevel(), 0.999f);
        Frames(*sound, 1);
        EXPECT_FALSE(sound->IsFadingIn());
        EXPECT_FLOAT_EQ(sound->GetFadeLevel(), 0.999f);
        EXPECT_FLOAT_EQ(sound->GetStream()->GetVolume(), 0.99f);
    }
}

TEST_F(Tracks, FadingSoundStopsByFadingOutUnlessTold)
{
    for (bool fadeOutOnStop : {true, false})
    {
        SCOPED_TRACE(fadeOutOnStop);
        auto sound = Make<CSoundTrack>(File("ten.wav", 10.0f));
        sound->SetFadeEnabled(true);
        sound->SetFadeInOnPlay(false);
        sound->SetFadeOutOnStop(fadeOutOnStop);
        sound->Play(false);
        // Fade-in on play is off, so the level is at 0.999 when Stop is called and a fade-out
        // needs the full 50 frames of 0.1 s to reach the bottom.
        Frames(*sound, 5);
        sound->Stop();
        Frames(*sound, 49);
        EXPECT_TRUE(sound->GetStream()->IsPlaying());
        Frames(*sound, 1);
        // With a fade-out, the 50th frame ends it and the stream stops rewound to frame 0; without
        // one, the test expects the stream still playing 55 frames after Play.
        EXPECT_EQ(sound->GetStream()->IsPlaying(), !fadeOutOnStop);
        if (fadeOutOnStop)
        {
            EXPECT_EQ(sound->GetStream()->GetPosition(), 0);
        }
    }
}

TEST_F(Tracks, LoopingSoundStartsOverUntilStopped)
{
    auto sound = Make<CSoundTrack>(File("tenth.wav", 0.1f));
    sound->Play(true);
    // Frames of 0.15 s are longer than the 0.1 s file, so each frame runs past the end and the
    // stream is playing only because the loop starts it over.
    Frames(*sound, 10, 0.15f);
    EXPECT_TRUE(sound->GetStream()->IsPlaying());
    EXPECT_TRUE(sound->IsLooping());
    sound->Stop();
    EXPECT_FALSE(sound->IsLooping());
    // With the loop flag cleared, 0.45 s is more than the 0.1 s file needs to end.
    Frames(*sound, 3, 0.15f);
    EXPECT_FALSE(sound->GetStream()->IsPlaying());
}

TEST_F(Tracks, LoopingSoundStillFadesInAndOut)
{
    auto sound = Make<CSoundTrack>(File("half.wav", 0.5f));
    sound->SetFadeEnabled(true);
    sound->Play(true);
    // Two seconds of a 0.5 s file, so the loop restarts several times during the fade-in.
    Frames(*sound, 20);
    EXPECT_GT(sound->GetStream()->GetVolume(), 0.0f);

    sound->SetFadeInOnPlay(false);  // the next restart keeps the level
    Frames(*sound, 40);
    EXPECT_FLOAT_EQ(sound->GetFadeLevel(), 0.999f);
    sound->Stop();
    // Six seconds is more than the 4.99 s a fade-out from 0.999 at rate 1 takes.
    Frames(*sound, 60);
    EXPECT_FALSE(sound->GetStream()->IsPlaying());
    EXPECT_FALSE(sound->IsLooping());
}

// A sound entity stops its track itself: a fade-out when the track fades on
// stop, else at once, also when fading is on but fade-out-on-stop is off.
TEST_F(Tracks, LoopingSoundStoppedFieldByFieldStaysStopped)
{
    for (bool fadeOut : {true, false})
    {
        SCOPED_TRACE(fadeOut);
        auto sound = Make<CSoundTrack>(File("tenth.wav", 0.1f));
        sound->SetFadeEnabled(true);
        sound->SetFadeInOnPlay(false);
        sound->SetFadeOutOnStop(fadeOut);
        sound->Play(true);
        Frames(*sound, 3, 0.15f);
        if (fadeOut)
        {
            // Only the flags change here; the test then expects Update to stop the stream and
            // clear the loop flag once the level reaches the bottom.
            sound->SetFadingIn(false);
            sound->SetFadingOut(true);
        }
        else
        {
            sound->GetStream()->Stop();
            sound->GetStream()->Reset();
            sound->SetLooping(false);
        }
        // Forty frames of 0.15 s make 6 s, more than the 4.99 s the fade-out needs.
        Frames(*sound, 40, 0.15f);
        EXPECT_FALSE(sound->GetStream()->IsPlaying());
        EXPECT_FALSE(sound->IsLooping());
        EXPECT_FALSE(sound->IsFadingOut());
    }
}

TEST_F(Tracks, PausedSoundGoesOnWherePausedAndStopsForGoodWhenStopped)
{
    for (bool fading : {false, true})
    {
        SCOPED_TRACE(fading);
        auto sound = Make<CSoundTrack>(File("ten.wav", 10.0f));
        sound->SetFadeEnabled(fading);
        sound->Play(false);
        Frames(*sound, 10);
        sound->Pause();
        const float pausedAt = sound->GetPosition();
        Frames(*sound, 5);
        // The device still advances while paused, yet the position must not move.
        EXPECT_FLOAT_EQ(sound->GetPosition(), pausedAt);
        const float level = sound->GetFadeLevel();
        sound->Play(false);
        EXPECT_FLOAT_EQ(sound->GetFadeLevel(), level);  // no new fade-in
        Frames(*sound, 1);
        // One frame after resuming adds 0.1 s to where it was paused, to within a thousandth.
        EXPECT_NEAR(sound->GetPosition(), pausedAt + 0.1f, 0.001f);

        sound->Pause();
        // Stop on a paused track clears the pause, so the next Play starts from frame 0 and, with
        // fading on, leaves no fade-out running.
        sound->Stop();
        EXPECT_FALSE(sound->IsPaused());
        sound->Play(false);
        Frames(*sound, 1);
        EXPECT_NEAR(sound->GetPosition(), 0.1f, 0.001f);
        EXPECT_FALSE(sound->IsFadingOut());
    }
}

TEST_F(Tracks, RewindOnPlayStartsFromTheBeginning)
{
    auto sound = Make<CSoundTrack>(File("ten.wav", 10.0f));
    sound->SetRewindOnPlay(true);
    sound->Play(false);
    Frames(*sound, 5);
    sound->Pause();
    sound->Play(false);
    // Half a second had played, but Play rewinds before resuming.
    EXPECT_EQ(sound->GetStream()->GetPosition(), 0);
}

TEST_F(Tracks, MusicWithoutCallbackRepeats)
{
    auto music = Make<CMusicTrack>(File("half.wav", 0.5f));
    // Music fades without being told to.
    EXPECT_TRUE(music->IsFadeEnabled());
    music->Play();
    EXPECT_TRUE(music->GetStream()->GetRepeat());
    // 1.2 s of a 0.5 s file: still playing means the stream's repeat flag restarted it.
    Frames(*music, 12);
    EXPECT_TRUE(music->GetStream()->IsPlaying());
}

TEST_F(Tracks, MusicWithCallbackPlaysOnceAndCallsBackOnce)
{
    struct Case { bool fading; float firesAfter; bool playingThen; } cases[] = {
        {false, 1.0f, false},  // after the end, rewound
        {true, 0.8f, true},    // once 0.2 s remain, while it plays on
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fading);
        auto music = Make<CMusicTrack>(File("one.wav", 1.0f));
        music->SetFadeEnabled(c.fading);
        int calls = 0;
        bool playingThen = false;
        music->Play([&] {
            ++calls;
            playingThen = music->GetStream()->IsPlaying();
        });
        EXPECT_FALSE(music->GetStream()->GetRepeat());
        float time = 0.0f;
        // Steps of 0.05 s until the callback runs; the 3 s cap ends the loop when it never does,
        // and EXPECT_NEAR then fails.
        while (calls == 0 && time < 3.0f)
        {
            Frames(*music, 1, 0.05f);
            time += 0.05f;
        }
        EXPECT_NEAR(time, c.firesAfter, 0.03f);
        EXPECT_EQ(playingThen, c.playingThen);
        if (!c.fading)
        {
            EXPECT_EQ(music->GetStream()->GetPosition(), 0);
        }
        // Two more seconds with no second call shows the callback runs once, and the track then
        // stops in both cases.
        Frames(*music, 40, 0.05f);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(music->GetStream()->IsPlaying());
    }
}

TEST_F(Tracks, StoppedMusicDropsItsCallback)
{
    for (bool fading : {false, true})
    {
        auto music = Make<CMusicTrack>(File("one.wav", 1.0f));
        music->SetFadeEnabled(fading);
        int calls = 0;
        music->Play([&] { ++calls; });
        Frames(*music, 3);
        music->Stop();
        // Six seconds: long past the end of the 1 s file and past any fade-out, with the callback
        // never run.
        Frames(*music, 60);
        EXPECT_EQ(calls, 0) << fading;
        EXPECT_FALSE(music->GetStream()->IsPlaying()) << fading;
    }
}

TEST_F(Tracks, PausedMusicGoesOnWithoutANewFadeIn)
{
    auto music = Make<CMusicTrack>(File("ten.wav", 10.0f));
    music->Play();
    Frames(*music, 10);
    const float level = music->GetFadeLevel();
    music->Pause();
    const float pausedAt = music->GetPosition();
    Frames(*music, 10);
    music->Play();
    EXPECT_FALSE(music->IsPaused());
    // Resuming keeps the level it had, with no restart from the bottom.
    EXPECT_FLOAT_EQ(music->GetFadeLevel(), level);
    Frames(*music, 1);
    EXPECT_NEAR(music->GetPosition(), pausedAt + 0.1f, 0.001f);

    // Stopping a paused piece with fading does not leave a fade-out that
    // would be heard at the next play.
    music->Pause();
    music->Stop();
    music->Play();
    EXPECT_FALSE(music->IsFadingOut());
    EXPECT_EQ(music->GetStream()->GetPosition(), 0);
}

TEST_F(Tracks, LengthIsKnownOnAnOpenStreamAndAskedForOnAFile)
{
    auto open = Make<CSoundTrack>(File("half.wav", 0.5f));
    EXPECT_FLOAT_EQ(open->GetLength(), 0.5f);

    CSoundTrack lazy("lazy", File("half.wav", 0.5f), &manager);
    // A track made on a path has no stream and a rate of 0 until something opens it.
    EXPECT_FALSE(lazy.GetStream());
    EXPECT_EQ(lazy.GetSampleRate(), 0);
    // GetLength opens the file on the manager's device, which brings the stream and the file's own
    // rate with it.
    EXPECT_FLOAT_EQ(lazy.GetLength(), 0.5f);
    EXPECT_TRUE(lazy.GetStream());
    EXPECT_EQ(lazy.GetSampleRate(), 44100);
}

TEST_F(Tracks, FileThatFailsToOpenIsReportedOnceAndPlaysNothing)
{
    const std::string good = File("half.wav", 0.5f);
    // Three ways to fail: a file that does not exist, 3000 bytes of no sound format, and a good
    // file cut to 30 bytes.
    ASSERT_TRUE(sounds::WriteGarbage(sounds::ScratchPath("lazy-garbage.wav"), 3000));
    ASSERT_TRUE(sounds::WriteTruncatedCopy(good, sounds::ScratchPath("lazy-cut.wav"), 30));
    for (const char* name : {"lazy-missing.wav", "lazy-garbage.wav", "lazy-cut.wav"})
    {
        SCOPED_TRACE(name);
        const std::string path = sounds::ScratchPath(name);
        CSoundTrack track("broken", path, &manager);
        EXPECT_FLOAT_EQ(track.GetLength(), -1.0f);
        for (int i = 0; i < 5; ++i)
        {
            // Five tries to play and five frames; the failed open is remembered, so none of them
            // opens the file again or writes a second warning.
            track.Play(true);
            Frames(track, 1);
        }
        EXPECT_FALSE(track.AcquireStream());
        EXPECT_FLOAT_EQ(track.GetLength(), -1.0f);
        EXPECT_FLOAT_EQ(track.GetPosition(), 0.0f);
        // Exactly one warning per broken file, even though Play and Update ran five times each.
        EXPECT_EQ(CountInLog("Can't load sound. m_file_path = " + path), 1);
    }
}

TEST_F(Tracks, OpeningAnOpenStreamAgainIsAWarning)
{
    auto sound = Make<CSoundTrack>(File("half.wav", 0.5f));
    const OutputStreamPtr before = sound->GetStream();
    // Counted before the call, because the log holds every warning of the suite so far.
    const int warnings = CountInLog("Tried to initialize already existing stream in CTrack class");
    EXPECT_FALSE(sound->OpenStream());
    EXPECT_EQ(sound->GetStream(), before);
    EXPECT_EQ(CountInLog("Tried to initialize already existing stream in CTrack class"), warnings + 1);
}

TEST_F(Tracks, PositionsUseTheTracksOwnSampleRate)
{
    for (int rate : {22050, 44100, 48000})
    {
        SCOPED_TRACE(rate);
        // Each rate gets its own file name, since File writes a name only once.
        auto sound = Make<CSoundTrack>(File("rate-" + std::to_string(rate) + ".wav", 2.0f, rate), rate);
        EXPECT_FLOAT_EQ(sound->GetLength(), 2.0f);
        sound->Play(false);
        Frames(*sound, 5);
        EXPECT_NEAR(sound->GetPosition(), 0.5f, 0.001f);
        sound->SetPosition(1.5f);
        // 1.5 s is 1.5 x rate frames, 33075 at 22050, so seconds are turned into frames with the
        // track's rate and not the device's.
        EXPECT_EQ(sound->GetStream()->GetPosition(), std::int64_t(1.5 * rate));
        EXPECT_NEAR(sound->GetPosition(), 1.5f, 0.001f);
    }
}

TEST_F(Tracks, LiveCountFollowsConstructionAndDeletion)
{
    const int before = CTrack::GetLiveCount();
    {
        auto music = Make<CMusicTrack>(File("half.wav", 0.5f));
        // A track on a file that does not exist counts as well, though it never opens a stream.
        CSoundTrack lazy("lazy", "nowhere.wav", &manager);
        EXPECT_EQ(CTrack::GetLiveCount(), before + 2);
    }
    // Both tracks are destroyed at the end of the block above, so the count returns to where it
    // was.
    EXPECT_EQ(CTrack::GetLiveCount(), before);
}

} // namespace
