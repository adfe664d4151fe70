// The audio manager on the device whose clock the test steps (and once on
// SDL's dummy driver): loading, lookup, playing, switching, stopping,
// sharing, removing, volumes, the finish callbacks and bad sound files.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace ZemtaFramework;
using platform::audio::NullAudioDevice;
namespace sounds = platform::audio::testing;

namespace {

// Reads the whole scratch log into one string and looks for the text anywhere in it, markup
// included. A log that cannot be opened reads as empty, so the check gives false instead of
// throwing.
bool LogHas(const std::string& text)
{
    std::ifstream in(sounds::ScratchPath("Log.html"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find(text) != std::string::npos;
}

// Writes a mono 44100 Hz sine of int(seconds * 44100) samples only when the file is not there yet,
// so the file is shared by every test and every later run. For example, 0.05 s gives 2205 samples.
// A file already on disk is reused whatever its length, so each name must always be asked for with
// the same length.
std::string File(const std::string& name, float seconds)
{
    const std::string path = sounds::ScratchPath(name);
    if (!std::filesystem::exists(path))
    {
        EXPECT_TRUE(sounds::WriteSine(path, {44100, 1, int(seconds * 44100)}));
    }
    return path;
}

class AudioManager : public ::testing::Test
{
protected:
    // A log of this run only: the log keeps the entries of earlier runs.
    static void SetUpTestSuite()
    {
        // Removed before the log is pointed at it, so that LogHas cannot match a line left by an
        // earlier run.
        std::filesystem::remove(sounds::ScratchPath("Log.html"));
        GetGameLog()->SetFile(sounds::ScratchPath("Log.html"));
    }

    // One frame of the game: the device plays, then the manager updates.
    void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
        {
            device->Advance(dt);
            manager.Update(dt);
        }
    }

    // False for a null track and for a track that has no stream yet, such as a sound loaded for
    // later that was never played.
    static bool Playing(CTrack* track) { return track && track->GetStream() && track->GetStream()->IsPlaying(); }

    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>(44100);
    // Declared after device, so it is built from an already made device.
    CAudioManager manager{device};
    const std::string ten = File("ten.wav", 10.0f);
    const std::string one = File("one.wav", 1.0f);
};

// Without a device every load reports success, even of a missing file, yet nothing is stored:
// lookups give null, Has gives false, and plays, stops and removes do nothing.
TEST_F(AudioManager, WithoutADeviceEverythingIsSilentAndSucceeds)
{
    CAudioManager silent(nullptr);
    EXPECT_TRUE(silent.LoadSound("s", ten, true, 1.0f));
    EXPECT_TRUE(silent.LoadSound("s", "missing.wav", true, 1.0f));
    EXPECT_TRUE(silent.LoadMusic("m", ten, 1.0f));
    EXPECT_TRUE(silent.LoadAmbient("a", ten, 1.0f));
    EXPECT_TRUE(silent.LoadVoice("v", ten, 1.0f));
    EXPECT_FALSE(silent.HasSound("s") || silent.HasMusic("m") || silent.HasAmbient("a") || silent.HasVoice("v"));
    EXPECT_FALSE(silent.GetSound("s"));
    EXPECT_FALSE(silent.GetVoice("v"));
    EXPECT_FALSE(silent.GetMusic("m"));
    EXPECT_FALSE(silent.GetAmbient("a"));
    silent.PlaySound("s");
    silent.PlayMusic("m", true);
    silent.PlayAmbient("a", false);
    silent.Update(0.1f);
    EXPECT_FALSE(silent.RemoveSound("s") || silent.RemoveVoice("v"));
    EXPECT_EQ(silent.GetCurrentMusicName(), "");
    EXPECT_FALSE(silent.GetDevice());
}

// Names are matched case-sensitively, and each kind keeps its own list, so a music name is not
// found as an ambient.
TEST_F(AudioManager, LoadsEachKindAndFindsItByExactName)
{
    EXPECT_TRUE(manager.LoadSound("Click", one, true, 0.5f));
    // The third argument false defers the load: the sound is listed but has no stream until first
    // use.
    EXPECT_TRUE(manager.LoadSound("Lazy", one, false, 1.0f));
    EXPECT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    EXPECT_TRUE(manager.LoadAmbient("Rain", ten, 1.0f));
    // The volume asked for is 2.0, but the voice stores 1.0.
    EXPECT_TRUE(manager.LoadVoice("Hello", one, 2.0f));
    EXPECT_TRUE(manager.HasSound("Click") && manager.HasSound("Lazy"));
    EXPECT_FALSE(manager.HasSound("click"));
    EXPECT_TRUE(manager.HasMusic("Theme") && manager.HasAmbient("Rain") && manager.HasVoice("Hello"));
    EXPECT_FALSE(manager.HasMusic("Rain") || manager.HasAmbient("Theme"));
    EXPECT_FLOAT_EQ(manager.GetSound("Click")->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager.GetVoice("Hello")->GetVolume(), 1.0f);
    EXPECT_TRUE(manager.GetSound("Click")->GetStream());
    EXPECT_FALSE(manager.GetSound("Lazy")->GetStream());
    EXPECT_EQ(manager.GetMusicTrack("Theme"), manager.GetMusic("Theme"));
}

// Each of the four loaders is given an unreadable file, a cut-short copy and a missing file. Each
// must fail and log a line, while music already playing keeps its place.
TEST_F(AudioManager, BadFilesFailWithALogLineWhileOthersPlayOn)
{
    const std::string garbage = sounds::ScratchPath("noise.ogg");
    const std::string cut = sounds::ScratchPath("cut.wav");
    ASSERT_TRUE(sounds::WriteGarbage(garbage, 5000));
    ASSERT_TRUE(sounds::WriteTruncatedCopy(one, cut, 40));
    const std::string missing = sounds::ScratchPath("missing.flac");

    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    manager.PlayMusic("Theme", false);
    // Two frames put Theme at 0.2 s before the failing loads.
    Frames(2);

    struct Case { std::function<bool(const std::string&)> load; std::string warning; } cases[] = {
        {[&](const std::string& f) { return manager.LoadSound("x", f, true, 1.0f); }, "Can't load sound. file = "},
        {[&](const std::string& f) { return manager.LoadMusic("x", f, 1.0f); }, "Can't load music. file = "},
        {[&](const std::string& f) { return manager.LoadAmbient("x", f, 1.0f); }, "Can't load ambiend sound. file = "},
        {[&](const std::string& f) { return manager.LoadVoice("x", f, 1.0f); }, "Can't load voice. file = "},
    };
    for (const Case& c : cases)
    {
        for (const std::string& file : {garbage, cut, missing})
        {
            SCOPED_TRACE(c.warning + file);
            EXPECT_FALSE(c.load(file));
            EXPECT_TRUE(LogHas(c.warning + file));
        }
        // The line says why.
        EXPECT_TRUE(LogHas(c.warning + garbage + ": not a sound file"));
        EXPECT_TRUE(LogHas(c.warning + missing + ": the file is missing"));
    }
    // A failed load under "x" leaves no entry behind in any list.
    EXPECT_FALSE(manager.HasSound("x") || manager.HasMusic("x") || manager.HasAmbient("x") || manager.HasVoice("x"));
    Frames(2);
    EXPECT_TRUE(Playing(manager.GetMusic("Theme")));
    // 0.2 s before plus two more frames gives 0.4: the failed loads neither stopped nor rewound
    // the stream.
    EXPECT_NEAR(manager.GetMusic("Theme")->GetPosition(), 0.4f, 0.001f);
}

// A deferred load of a missing file still reports success; the failure shows only when the sound
// is first used. Its log line names the path with a different label than the immediate loads use.
TEST_F(AudioManager, SoundLoadedForLaterFailsAtFirstUseWithALogLine)
{
    const std::string missing = sounds::ScratchPath("later-missing.wav");
    ASSERT_TRUE(manager.LoadSound("Later", missing, false, 1.0f));
    manager.PlaySound("Later");
    Frames(3);
    EXPECT_TRUE(LogHas("Can't load sound. m_file_path = " + missing));
    // After the failed late load, the sound reports a length of -1.
    EXPECT_FLOAT_EQ(manager.GetSound("Later")->GetLength(), -1.0f);
}

// Two loads under one name keep two entries. PlaySound starts only the first of them, and
// StopSound silences all of them.
TEST_F(AudioManager, SoundsOfOneNamePlayTheFirstAndStopEvery)
{
    ASSERT_TRUE(manager.LoadSound("Twin", ten, true, 1.0f));
    ASSERT_TRUE(manager.LoadSound("Twin", ten, true, 1.0f));
    manager.PlaySound("Twin", false);
    EXPECT_TRUE(Playing(manager.GetSound("Twin").get()));
    // One sine at 0.5 x 0.99, not two on top of each other.
    const std::vector<float>& out = device->Advance(0.1);
    // The tolerance of 0.01 tells one sine from two summed, which would peak near 0.99.
    EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 0.495f, 0.01f);

    manager.StopSound("Twin");
    const std::vector<float>& after = device->Advance(0.1);
    // Exactly zero: no entry of that name is still sounding.
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
}

TEST_F(AudioManager, PlayMusicSwitchesTheCurrentPiece)
{
    ASSERT_TRUE(manager.LoadMusic("Day", ten, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("Night", ten, 1.0f));
    CMusicTrack* day = manager.GetMusic("Day");
    CMusicTrack* night = manager.GetMusic("Night");

    manager.PlayMusic("Day", false);
    EXPECT_EQ(manager.GetCurrentMusicName(), "Day");
    Frames(5);
    // An unknown name changes nothing; the current piece stays and keeps playing.
    manager.PlayMusic("Unknown", false);
    EXPECT_EQ(manager.GetCurrentMusicName(), "Day");
    EXPECT_TRUE(Playing(day));

    // The same piece again: with fade it goes on, without it starts over.
    manager.PlayMusic("Day", true);
    Frames(1);
    // Five frames and one more give 0.6, so a faded replay of the current piece does not restart
    // it.
    EXPECT_NEAR(day->GetPosition(), 0.6f, 0.001f);
    EXPECT_FALSE(day->IsFadingOut());
    manager.PlayMusic("Day", false);
    Frames(1);
    // Without fade it restarts from 0, and one frame gives 0.1.
    EXPECT_NEAR(day->GetPosition(), 0.1f, 0.001f);

    // Another piece with fade: the old one fades out while the new one fades in.
    manager.PlayMusic("Night", true);
    EXPECT_EQ(manager.GetCurrentMusicName(), "Night");
    EXPECT_TRUE(day->IsFadingOut());
    EXPECT_TRUE(night->IsFadingIn());
    // Fifty frames are 5 s, well past a fade at the default speed.
    Frames(50);
    EXPECT_FALSE(Playing(day));
    EXPECT_TRUE(Playing(night));
    // The fade-in levels off at 0.999, not 1.
    EXPECT_FLOAT_EQ(night->GetFadeLevel(), 0.999f);
}

TEST_F(AudioManager, StoppingMusicAndAmbientsForgetsTheCurrentOneAsTold)
{
    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("Other", ten, 1.0f));
    ASSERT_TRUE(manager.LoadAmbient("Rain", ten, 1.0f));

    // Every case first plays Theme and Rain again, so each starts from the same state. Passing no
    // second argument to StopAmbient stops Rain at once but keeps it current. Passing false stops
    // it and forgets it. Passing true forgets it while it goes on sounding as it fades out.
    struct Case { std::function<void()> stop; std::string music, ambient; bool rainPlays; } cases[] = {
        {[&] { manager.StopAmbient("Rain"); }, "Theme", "Rain", false},
        {[&] { manager.StopAmbient("Rain", false); }, "Theme", "", false},
        {[&] { manager.StopAmbient("Rain", true); }, "Theme", "", true},  // fading out
        {[&] { manager.StopMusic("Theme"); }, "", "Rain", true},
        {[&] { manager.StopMusic("Theme", true); }, "", "Rain", true},
        {[&] { manager.StopMusic("Other", false); }, "Theme", "Rain", true},  // not the current one
        {[&] { manager.StopMusic("Unknown", false); }, "Theme", "Rain", true},
    };
    for (const Case& c : cases)
    {
        manager.PlayMusic("Theme", false);
        manager.PlayAmbient("Rain", false);
        Frames(1);
        c.stop();
        Frames(1);
        EXPECT_EQ(manager.GetCurrentMusicName(), c.music);
        EXPECT_EQ(manager.GetCurrentAmbientName(), c.ambient);
        EXPECT_EQ(Playing(manager.GetAmbient("Rain")), c.rainPlays);
    }
}

TEST_F(AudioManager, PauseAndResumeTheCurrentMusic)
{
    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    // With no current piece, both calls do nothing.
    manager.PauseCurrentMusic();  // nothing current: nothing happens
    manager.ResumeCurrentMusic();
    manager.PlayMusic("Theme", true);
    Frames(10);
    CMusicTrack* theme = manager.GetMusic("Theme");
    manager.PauseCurrentMusic();
    EXPECT_TRUE(theme->IsPaused());
    Frames(10);
    // Ten frames played give 1.0 s, and the ten paused frames add nothing.
    EXPECT_NEAR(theme->GetPosition(), 1.0f, 0.001f);
    manager.ResumeCurrentMusic();
    Frames(5);
    // Five frames after resuming give 1.5 s.
    EXPECT_NEAR(theme->GetPosition(), 1.5f, 0.001f);
}

TEST_F(AudioManager, FinishCallbackRunsOnceAndMayChangeTheLists)
{
    ASSERT_TRUE(manager.LoadMusic("Intro", one, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("Loop", ten, 1.0f));
    int calls = 0;
    // The one-second Intro ends within the 30 frames (3 s). The callback loads a new piece,
    // switches the music and removes the finished Intro itself, and the manager must come through
    // all of that intact.
    manager.PlayMusic("Intro", false, [&] {
        ++calls;
        // What a script might do at the end of a piece.
        manager.LoadMusic("More", ten, 1.0f);
        manager.PlayMusic("Loop", false);
        manager.RemoveMusic("Intro");
    });
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(manager.HasMusic("Intro"));
    EXPECT_TRUE(manager.HasMusic("More"));
    EXPECT_EQ(manager.GetCurrentMusicName(), "Loop");
    EXPECT_TRUE(Playing(manager.GetMusic("Loop")));
}

TEST_F(AudioManager, RemovingTheCurrentMusicOrAmbientForgetsIt)
{
    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    // The same name is loaded twice; the single RemoveMusic below must take both entries, since
    // HasMusic is then false.
    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("Next", ten, 1.0f));
    ASSERT_TRUE(manager.LoadAmbient("Rain", ten, 1.0f));
    manager.PlayMusic("Theme", false);
    manager.PlayAmbient("Rain", false);
    manager.RemoveMusic("Theme");
    manager.RemoveAmbient("Rain");
    EXPECT_FALSE(manager.HasMusic("Theme"));
    EXPECT_FALSE(manager.GetCurrentMusic());
    EXPECT_FALSE(manager.GetCurrentAmbient());
    EXPECT_EQ(manager.GetCurrentMusicName(), "");
    // With the current piece removed, this must do nothing.
    manager.PauseCurrentMusic();
    manager.PlayMusic("Next", false);  // would stop a deleted track otherwise
    Frames(2);
    EXPECT_TRUE(Playing(manager.GetMusic("Next")));
}

TEST_F(AudioManager, HandedOutSoundsShareOneCountWithTheList)
{
    ASSERT_TRUE(manager.LoadSound("Bell", one, true, 1.0f));
    ASSERT_TRUE(manager.LoadVoice("Hello", one, 1.0f));
    // A count of track objects alive across the whole program, so each check below compares
    // against this baseline.
    const int live = CTrack::GetLiveCount();

    CAudioManager::SoundPtr first = manager.GetSound("Bell");
    CAudioManager::SoundPtr second = manager.GetSound("Bell");
    EXPECT_EQ(first, second);
    // GetSound hands out the list's own shared pointer, not a copy of the track.
    EXPECT_EQ(first.use_count(), 3);  // the list and the two holders

    // A holder that lets go before removing leaves the list intact.
    manager.GetVoice("Hello").reset();
    manager.PlaySound("Bell");
    EXPECT_TRUE(manager.HasVoice("Hello"));

    EXPECT_TRUE(manager.RemoveSound("Bell"));
    EXPECT_FALSE(manager.HasSound("Bell"));
    EXPECT_FALSE(manager.RemoveSound("Bell"));
    // Removed from the list but still held, so nothing is destroyed yet.
    EXPECT_EQ(CTrack::GetLiveCount(), live);
    first.reset();
    EXPECT_EQ(CTrack::GetLiveCount(), live);
    second->Play(false);  // a holder still plays its track
    second.reset();
    // The last holder lets go, and only now is the sound destroyed.
    EXPECT_EQ(CTrack::GetLiveCount(), live - 1);

    EXPECT_TRUE(manager.RemoveVoice("Hello"));
    // No one else held the voice, so removing it destroys it at once.
    EXPECT_EQ(CTrack::GetLiveCount(), live - 2);
    EXPECT_FALSE(manager.RemoveVoice("Hello"));
}

TEST_F(AudioManager, ClearStopsEverythingButLeavesHeldTracksToTheirHolders)
{
    ASSERT_TRUE(manager.LoadSound("Bell", ten, true, 1.0f));
    ASSERT_TRUE(manager.LoadVoice("Hello", ten, 1.0f));
    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    ASSERT_TRUE(manager.LoadAmbient("Rain", ten, 1.0f));
    manager.PlaySound("Bell");
    manager.PlayMusic("Theme", false);
    manager.PlayAmbient("Rain", false);
    CAudioManager::VoicePtr held = manager.GetVoice("Hello");
    held->Play(false);

    // Clear empties every list and the current names, and stops the voice that a holder still
    // keeps.
    manager.Clear();
    EXPECT_FALSE(manager.HasSound("Bell") || manager.HasVoice("Hello") || manager.HasMusic("Theme") ||
                 manager.HasAmbient("Rain"));
    EXPECT_EQ(manager.GetCurrentMusicName(), "");
    EXPECT_EQ(manager.GetCurrentAmbientName(), "");
    EXPECT_FALSE(held->GetStream()->IsPlaying());
    held->Play(false);
    // The held voice is stopped, not destroyed; its holder can start it again.
    EXPECT_TRUE(held->GetStream()->IsPlaying());
}

TEST(AudioManagerLifetime, HeldTrackOutlivesTheManager)
{
    auto device = std::make_shared<NullAudioDevice>(44100);
    CAudioManager::SoundPtr held;
    {
        CAudioManager manager(device);
        ASSERT_TRUE(manager.LoadSound("Bell", File("one.wav", 1.0f), true, 1.0f));
        held = manager.GetSound("Bell");
    }
    // It no longer reaches the manager for volumes and fade speed.
    held->SetFadeEnabled(true);
    held->Play(false);
    held->Update(0.1f);
    EXPECT_TRUE(held->GetStream()->IsPlaying());
    held->Stop();
    held->Update(0.1f);
    // With fade enabled, Stop begins a fade-out instead of silencing at once, even without the
    // manager.
    EXPECT_TRUE(held->IsFadingOut());
}

TEST_F(AudioManager, VolumesAndFadeSpeedAreClampedAndReachPlayingTracks)
{
    // Values above 1 are clamped to 1, values below 0 are clamped to 0, and values in between are
    // kept.
    struct Case { float given, stored; } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (const Case& c : cases)
    {
        manager.SetSoundVolume(c.given);
        manager.SetMusicVolume(c.given);
        manager.SetVoiceVolume(c.given);
        EXPECT_FLOAT_EQ(manager.GetSoundVolume(), c.stored);
        EXPECT_FLOAT_EQ(manager.GetMusicVolume(), c.stored);
        EXPECT_FLOAT_EQ(manager.GetVoiceVolume(), c.stored);
    }
    manager.SetFadeSpeed(0.0f);
    // A fade speed of zero is raised to 0.01.
    EXPECT_FLOAT_EQ(manager.GetFadeSpeed(), 0.01f);
    manager.SetFadeSpeed(0.5f);

    ASSERT_TRUE(manager.LoadMusic("Theme", ten, 1.0f));
    manager.PlayMusic("Theme", false);
    manager.SetMusicVolume(0.5f);
    Frames(1);
    // The stream takes the new music volume within one frame, without a replay.
    EXPECT_FLOAT_EQ(manager.GetMusic("Theme")->GetStream()->GetVolume(), 0.49f);

    // A fade of the whole range takes (0.999 - 0.001) / 0.5 seconds now.
    manager.PlayMusic("Theme", true);
    manager.StopMusic("Theme", true);
    // (0.999 - 0.001) / 0.5 = 1.996 s. After 19 frames (1.9 s) the piece is still sounding.
    Frames(19);
    EXPECT_TRUE(Playing(manager.GetMusic("Theme")));
    Frames(1);
    // The 20th frame passes 1.996 s, and the fade has stopped the stream.
    EXPECT_FALSE(Playing(manager.GetMusic("Theme")));
}

TEST(AudioManagerOnSdl, PlaysASoundToItsEndOnTheDummyDriver)
{
    GetGameLog()->SetFile(sounds::ScratchPath("Log.html"));
    // A real SDL device; the test needs it to open.
    CAudioManager manager(platform::audio::OpenDevice("", "global=false"));
    ASSERT_TRUE(manager.GetDevice());
    // A 0.05 s sound: 2205 samples.
    ASSERT_TRUE(manager.LoadSound("Blip", File("blip.wav", 0.05f), true, 1.0f));
    manager.PlaySound("Blip");
    CAudioManager::SoundPtr blip = manager.GetSound("Blip");
    // SDL's audio thread runs on its own clock; only the outcome is checked.
    for (int wait = 0; wait < 500 && blip->GetStream()->IsPlaying(); ++wait)
    {
        manager.Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(blip->GetStream()->IsPlaying());
}

} // namespace
