// Video entities playing encoded test movies through the headless engine: the frame drawn after
// given updates, the engine-rate hold-back, looping and end actions, the soundtrack on the null
// audio device, alpha and soft edges, bad files and Lua.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/Engine/VideoEntity/VideoEntity.h"
#include "Brackwen/Engine/VideoEntity/VideoPixels.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "ZemtaFramework/MovieEntity/tests/MovieTestEngine.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"
#include "platform/video/VideoManager.h"
#include "platform/video/testing/TestMovies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using Brackwen::CVideoEntity;
using platform::graphics::DrawRecord;
using platform::video::testing::kEightColours;
using platform::video::testing::Near;
namespace sounds = platform::audio::testing;
namespace movies = platform::video::testing;

namespace {

// SetUp writes the eight-colour movie, 64 x 48 with eight frames at 25 a second (0.32 s). It then
// runs the engine at 10 ms frames, which is 100 a second, above the rate below which updates are
// held back.
class VideoEntityTest : public EngineUnderTest, public ScriptFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(movies::WriteMovie(eight, movies::EightColours()));
        EngineRunsAt(10);
    }

    // Runs engine frames of that many milliseconds until the engine has measured their rate.
    void EngineRunsAt(std::uint32_t msPerFrame)
    {
        // 1200 / ms + 2 frames give the engine more than 1.2 s to measure: 122 frames at 10 ms, or
        // 26 at 50 ms. The measured rate must then lie within 2 of 1000 / ms.
        for (int i = 0; i < 1200 / static_cast<int>(msPerFrame) + 2; ++i)
            engine.RunFrame([&] { engine.Clock().Advance(msPerFrame); });
        ASSERT_NEAR(engine.Timer_GetFPS(), 1000.0f / msPerFrame, 2.0f);
    }

    CVideoEntity* Make(const std::string& file, const std::string& sound = "", bool alphaInRightHalf = false)
    {
        // Videos are made in memory (the last argument) and placed at (500, 400), which the
        // drawing tests use as the picture's centre. The manager owns each entity, so tests end
        // them with Destroy and never delete them.
        auto* video = new CVideoEntity(file, sound, alphaInRightHalf, true);
        manager.AddEntity(video);
        video->SetXY(500, 400);
        Frame(0.0f);  // the manager updates an entity from the frame after it was added
        return video;
    }

    // Steps the manager (which updates the video unless it is paused) and draws one scene.
    const std::vector<DrawRecord>& Frame(float dt)
    {
        // The decoding workers first catch up, so that what a step shows does not depend on
        // how fast they are.
        ZemtaFramework::GetVideoManager().WaitUntilIdle();
        manager.Update(dt);
        EXPECT_TRUE(engine.Gfx_BeginScene());
        // ClearRecords comes after BeginScene so that the returned records hold only this scene's
        // draws. The reference is the device's own list, and the next Frame overwrites it.
        engine.Device().ClearRecords();
        manager.Render();
        engine.Gfx_EndScene();
        return engine.Device().Draws();
    }

    std::uint32_t Texel(HTEXTURE texture, int x, int y)
    {
        // Lock and Unlock pair up around every read, and the texture's width is the row stride. A
        // failed lock records a test failure and yields 0.
        std::uint32_t* pixels = engine.Texture_Lock(texture, true);
        EXPECT_NE(pixels, nullptr);
        const std::uint32_t texel = pixels ? pixels[y * engine.Texture_GetWidth(texture) + x] : 0;
        engine.Texture_Unlock(texture);
        return texel;
    }

    // The index of the test colour the picture shows, -1 for none.
    int Shown(CVideoEntity* video)
    {
        if (!video->GetAnimation())
            return -1;
        // (32, 24) is the centre of the 64 x 48 picture. Near tolerates the colour error of lossy
        // decoding; a texel near none of the eight colours gives -1.
        const std::uint32_t texel = Texel(video->GetTexture(), 32, 24);
        for (int n = 0; n < 8; ++n)
            if (Near(texel, kEightColours[n]))
                return n;
        return -1;
    }

    static int CountInLog(const std::string& text)
    {
        std::ifstream in(sounds::ScratchPath("Log.html"));
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int count = 0;
        // Searching again from at + 1 counts every start, overlapping ones too; the tests expect
        // each warning exactly once.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    static bool SoundPlaying(CVideoEntity* video)
    {
        // This needs a sound entity, since GetSoundEntity is dereferenced. No track or no stream
        // counts as silent.
        const ZemtaFramework::CTrack* track = video->GetSoundEntity()->GetTrack();
        return track && track->GetStream() && track->GetStream()->IsPlaying();
    }

    // 150 frames of 48 x 32 carrying their numbers, with a Vorbis tone stored in the file.
    static std::string WriteMoving()
    {
        // At 25 frames a second the 150 frames last 6 s, as long as the stored tone. The seek and
        // clock tests below expect frame n to be due from n / 25 s.
        const std::string moving = sounds::ScratchPath("moving-video.ogv");
        movies::MovieParams params;
        params.width = 48;
        params.height = 32;
        params.movingFrames = 150;
        params.keyframeEvery = 16;
        params.soundSeconds = 6.0;
        EXPECT_TRUE(movies::WriteMovie(moving, params));
        return moving;
    }

    // One frame of 128 x 48 in one colour.
    static std::string WriteWide()
    {
        // With the alpha in the right half this becomes a 64-wide picture whose alpha is the
        // colour's red byte, 0x28.
        movies::MovieParams params;
        params.width = 128;
        params.colours = {0x28C83C};
        const std::string wide = sounds::ScratchPath("wide.ogv");
        EXPECT_TRUE(movies::WriteMovie(wide, params));
        return wide;
    }

    // The number of the frame the picture shows (modulo 32).
    int ShownNumber(CVideoEntity* video) { return movies::MovingFrameNumber(Texel(video->GetTexture(), 2, 2)); }

    const std::string eight = sounds::ScratchPath("eight.ogv");
};

TEST_F(VideoEntityTest, NothingIsDrawnUntilPlayThenTheFirstFrameCentred)
{
    CVideoEntity* video = Make(eight);
    EXPECT_EQ(video->GetPictureWidth(), 64);
    EXPECT_EQ(video->GetPictureHeight(), 48);
    EXPECT_TRUE(video->IsVisible());
    // The entity is visible, yet nothing is drawn before PlayVideo.
    EXPECT_TRUE(Frame(0.1f).empty()) << "not started";
    EXPECT_TRUE(video->IsVideoPaused());

    video->PlayVideo();
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_FALSE(video->IsVideoPaused());
    EXPECT_EQ(Shown(video), 0);
    // Row 48 lies in the surface's padding, below the 48-row image.
    EXPECT_EQ(Texel(video->GetTexture(), 0, 48), Texel(video->GetTexture(), 0, 47))
        << "the last row is repeated into the surface's padding";
    video->SetOpacity(0.5f);
    const auto& draws = Frame(0.0f);
    ASSERT_EQ(draws.size(), 1u);
    // Opacity 0.5 gives a vertex alpha of 0x7F (127).
    EXPECT_EQ(draws[0].vertices[0].color, 0x7FFFFFFFu);
    // The picture is centred on (500, 400): its left edge is at 500 - 64 / 2 = 468 and its bottom
    // at 400 + 48 / 2 = 424.
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[0]).x, 468, 0.01);
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[2]).y, 424, 0.01);

    video->SetOpacity(0.0f);
    EXPECT_TRUE(Frame(0.0f).empty()) << "fully transparent";
}

// 25 frames a second: frame k is due from k/25 s to (k+1)/25 s.
TEST_F(VideoEntityTest, EachUpdateShowsTheFrameDueThenTheEndHidesIt)
{
    struct Pace
    {
        float step;
        std::vector<int> shown;  // the picture after each update, from the start
    };
    // Worked: every 0.09 s the clock reads 0, 0.09, 0.18 and 0.27, which are frames 0, 2 (2.25), 4
    // (4.5) and 6 (6.75). Every 0.05 s it reads 0 to 0.30 in steps, so frame 4 (due from 0.16 to
    // 0.20) is never shown.
    const Pace paces[] = {
        {0.09f, {0, 2, 4, 6}},
        {0.05f, {0, 1, 2, 3, 5, 6, 7}},
    };
    for (const Pace& pace : paces)
    {
        CVideoEntity* video = Make(eight);
        video->PlayVideo();
        std::vector<int> shown = {Shown(video)};
        while (shown.size() < pace.shown.size())
        {
            Frame(pace.step);
            shown.push_back(Shown(video));
        }
        EXPECT_EQ(shown, pace.shown) << "every " << pace.step << " s";
        EXPECT_TRUE(video->IsPlaying());
        EXPECT_FALSE(video->IsDone());
        // Another 0.1 s takes either clock past 0.32 s, so the clip ends, stops and hides.
        Frame(0.1f);
        EXPECT_TRUE(video->IsDone());
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_TRUE(video->IsHidden()) << "hide on stop is the default";
        EXPECT_TRUE(Frame(0.1f).empty());
        video->Destroy();
    }
}

TEST_F(VideoEntityTest, BelowTwentyFourFramesASecondEverySecondUpdateMovesByBothSteps)
{
    EngineRunsAt(50);
    CVideoEntity* video = Make(eight);
    video->PlayVideo();
    // At 20 engine frames a second, an update is held back and added to the next one. So 0.03 is
    // held (0), then 0.03 + 0.04 moves to 0.07, 0.02 is held, and 0.02 + 0.04 reaches 0.13, which
    // is frame 3 (3.25).
    const float expected[] = {0.0f, 0.07f, 0.07f, 0.13f};
    const float steps[] = {0.03f, 0.04f, 0.02f, 0.04f};
    for (int i = 0; i < 4; ++i)
    {
        Frame(steps[i]);
        EXPECT_NEAR(video->GetTimePosition(), expected[i], 1e-5) << "after update " << i;
    }
    EXPECT_EQ(Shown(video), 3);

    // Back at 50 a second nothing is held, so 0.02 s moves at once: 0.13 + 0.02 = 0.15.
    EngineRunsAt(20);
    Frame(0.02f);
    EXPECT_NEAR(video->GetTimePosition(), 0.15f, 1e-5) << "at 50 frames a second every update moves";
}

TEST_F(VideoEntityTest, LoopingNeverEndsAndTheEndActionRunsOnceAfterHiding)
{
    Run("ended = 0\n"
        "function OnVideoEnd() ended = ended + 1; hidden = video:IsHidden() end\n");
    CVideoEntity* video = Make(eight);
    SetEntity("video", video);
    video->SetEndAction("OnVideoEnd");
    video->SetLoop(true);
    video->PlayVideo();
    // Ten 0.1 s steps add up to 1 s, over three times the 0.32 s clip, yet looping never ends it,
    // so the end action is not called.
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(Number("ended"), 0);
    EXPECT_EQ(Frame(0.0f).size(), 1u);

    // Without the loop the next pass reaches the end. The action sees the video already hidden and
    // runs only once, even though further updates follow.
    video->SetLoop(false);
    for (int i = 0; i < 10; ++i)
        Frame(0.1f);
    EXPECT_EQ(Number("ended"), 1);
    EXPECT_TRUE(Bool("hidden"));
}

TEST_F(VideoEntityTest, EndActionIsAGlobalFunctionOrAMethodOfItsObject)
{
    Run("calls = {}\n"
        "function Finished(...) calls[#calls + 1] = 'global ' .. select('#', ...) end\n"
        "watcher = { name = 'watcher' }\n"
        "function watcher.Finished(self) calls[#calls + 1] = 'method ' .. self.name end\n"
        "function watcher.Broken(self) error('broken end action') end\n");
    struct Case
    {
        const char* setup;
        const char* calls;
    };
    // select('#', ...) counts the arguments, so 'global 0' shows that a global action is called
    // with none. The method case shows that self is the object. The broken case expects the Lua
    // error to reach neither calls nor the test, and the video to stop all the same.
    const Case cases[] = {
        {"video:SetEndAction('Finished')", "global 0"},
        {"video:SetEndAction('Finished', watcher)", "method watcher"},
        {"video:SetEndAction('Broken', watcher)", ""},
    };
    for (const Case& c : cases)
    {
        Run("calls = {}");
        CVideoEntity* video = Make(eight);
        SetEntity("video", video);
        Run(c.setup);
        video->PlayVideo();
        // 0.5 s passes the clip's 0.32 s end in a single update.
        Frame(0.5f);
        Run("joined = table.concat(calls, ',')");
        EXPECT_EQ(String("joined"), c.calls) << c.setup;
        EXPECT_FALSE(video->IsPlaying());
        video->Destroy();
    }
}

TEST_F(VideoEntityTest, StopShowsTheFirstFramePausedAndLastFrameAndSeekJump)
{
    CVideoEntity* video = Make(eight);
    video->SetHideOnStop(false);
    video->PlayVideo();
    // 0.13 s is frame 3 (3.25).
    Frame(0.13f);
    EXPECT_EQ(Shown(video), 3);

    // StopVideo shows frame 0 at once, without an update.
    video->StopVideo();
    EXPECT_EQ(Shown(video), 0);
    EXPECT_TRUE(video->IsVideoPaused());
    EXPECT_FALSE(video->IsPlaying());
    Frame(0.1f);
    EXPECT_EQ(Shown(video), 0) << "a stopped video gets no updates";

    video->SetOnLastFrame();
    Frame(0.0f);
    EXPECT_EQ(Shown(video), 7) << "found by a worker, shown by the next update";

    // 0.21 s is frame 5 (5.25), shown by the next update even with a step of 0.
    video->Seek(0.21f);
    video->PlayVideo();
    Frame(0.0f);
    EXPECT_EQ(Shown(video), 5);
    EXPECT_NEAR(video->GetTimePosition(), 0.21f, 1e-5);

    video->RestartVideo();
    EXPECT_NEAR(video->GetTimePosition(), 0.0f, 1e-9);
    Frame(0.05f);
    // After the rewind, 0.05 s is frame 1 (1.25). The duration of 0.32 s is eight frames at 25 a
    // second.
    EXPECT_EQ(Shown(video), 1);
    EXPECT_NEAR(video->GetDuration(), 0.32f, 1e-6);
}

TEST_F(VideoEntityTest, SoundtrackFollowsPlayPauseStopAndSeek)
{
    sounds::SineParams sine;  // one second
    const std::string sound = sounds::ScratchPath("video-sound.wav");
    ASSERT_TRUE(sounds::WriteSine(sound, sine));
    CVideoEntity* video = Make(eight, sound);
    ASSERT_NE(video->GetSoundEntity(), nullptr);
    ASSERT_NE(video->GetSoundEntity()->GetTrack(), nullptr);
    EXPECT_EQ(video->GetSoundEntity()->GetParent(), video);
    EXPECT_FALSE(SoundPlaying(video));

    video->PlayVideo();
    EXPECT_TRUE(SoundPlaying(video));
    // No Frame runs here, so only the null device's clock moves the sound, by 0.2 s.
    game.device->Advance(0.2);
    video->PauseVideo();
    EXPECT_FALSE(SoundPlaying(video));
    const float pausedAt = video->GetSoundEntity()->GetPosition();
    EXPECT_NEAR(pausedAt, 0.2f, 0.02f);
    video->PlayVideo();
    EXPECT_TRUE(SoundPlaying(video));
    EXPECT_NEAR(video->GetSoundEntity()->GetPosition(), pausedAt, 0.02f) << "resumes where it paused";

    video->Stop();
    EXPECT_FALSE(SoundPlaying(video)) << "the entity's pause pauses the sound";
    video->Go();
    EXPECT_TRUE(SoundPlaying(video));

    video->Seek(0.5f);
    EXPECT_NEAR(video->GetSoundEntity()->GetPosition(), 0.5f, 0.02f);

    // StopVideo both pauses the soundtrack and rewinds it to 0.
    video->StopVideo();
    EXPECT_FALSE(SoundPlaying(video));
    EXPECT_NEAR(video->GetSoundEntity()->GetPosition(), 0.0f, 0.02f);

    // The one-second sound outlasts the 0.32 s clip, yet the clip's end stops it.
    video->PlayVideo();
    Frame(0.5f);  // the end of the clip stops the sound
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(SoundPlaying(video));

    // Looping is passed on to the sound entity as cyclic playback.
    video->SetLoop(true);
    EXPECT_TRUE(video->GetSoundEntity()->IsCyclic());
}

TEST_F(VideoEntityTest, AlphaInTheRightHalfIsItsRedChannel)
{
    const std::string wide = WriteWide();
    CVideoEntity* video = Make(wide, "", true);
    EXPECT_EQ(video->GetPictureWidth(), 64);
    EXPECT_EQ(engine.Texture_GetWidth(video->GetTexture(), true), 64);
    video->PlayVideo();
    const std::uint32_t texel = Texel(video->GetTexture(), 32, 24);
    // The alpha comes from the right half's red byte, 0x28, within 12 for lossy decoding; the
    // colour itself comes from the left half.
    EXPECT_NEAR(static_cast<int>(texel >> 24), 0x28, 12) << std::hex << texel;
    EXPECT_TRUE(Near(texel, 0x28C83C));
}

// A plain video's texture takes the decoder's planes, which the device converts as it draws; the
// alpha in the right half is read from pixels, so those come converted.
TEST_F(VideoEntityTest, PlainVideosShowPlanesAndAlphaVideosPixels)
{
    const std::string wide = WriteWide();
    for (bool alphaInRightHalf : {false, true}) {
        SCOPED_TRACE(alphaInRightHalf ? "alpha in the right half" : "plain");
        CVideoEntity* video = Make(wide, "", alphaInRightHalf);
        video->PlayVideo();
        const auto& draws = Frame(0.0f);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].state.texture[0]->ShowsPlanes(), !alphaInRightHalf);
        EXPECT_TRUE(Near(Texel(video->GetTexture(), 32, 24), 0x28C83C));
        // Only the plain video is opaque; the alpha video's texel carries 0x28 from the red byte.
        EXPECT_EQ(Texel(video->GetTexture(), 32, 24) >> 24 == 255u, !alphaInRightHalf);
        video->Destroy();
    }
}

TEST_F(VideoEntityTest, SoftEdgesShapeTheMaskAlpha)
{
    CVideoEntity* video = Make(eight);
    // Sizes below 1 are raised to 1, which SoftEdgeMaskAlpha needs for its divisions.
    video->SetSoftSizeXY(0, -3);
    EXPECT_EQ(video->GetSoftWidth(), 1);
    EXPECT_EQ(video->GetSoftHeight(), 1);

    video->SetSoftSizeXY(20, 20);
    const HTEXTURE mask = video->GetAnimation()->GetMaskTexture();
    ASSERT_NE(mask, 0u);
    struct Texel
    {
        int x, y;
        std::uint32_t alpha;
    };
    // Worked for 64 x 48 with a 20 x 20 border. (10, 10) is a corner: 255 * 100 / 400 = 63. (10,
    // 24) and (54, 24) are 10 from an edge: 10 * 12.75 = 127. (20, 24) is at the ramp's end, 255,
    // and (54, 38) is 10 from both far edges, 63.
    const Texel texels[] = {{0, 24, 0}, {32, 0, 0}, {10, 10, 63}, {20, 24, 255}, {32, 24, 255}, {10, 24, 127},
                            {54, 24, 127}, {32, 38, 127}, {54, 38, 63}};
    for (const Texel& t : texels)
    {
        const std::uint32_t texel = this->Texel(mask, t.x, t.y);
        EXPECT_EQ(texel >> 24, t.alpha) << t.x << "," << t.y;
        // The mask's colour stays white; only its alpha shapes the picture.
        EXPECT_EQ(texel & 0xFFFFFF, 0xFFFFFFu);
    }

    // Turning soft edges off removes the mask texture (0); turning them on builds it again.
    video->SetSoftEdges(false);
    EXPECT_EQ(video->GetAnimation()->GetMaskTexture(), 0u);
    video->SetSoftEdges(true);
    EXPECT_NE(video->GetAnimation()->GetMaskTexture(), 0u);
}

TEST_F(VideoEntityTest, BadFilesWarnAndEveryOperationDoesNothing)
{
    sounds::SineParams vorbis;
    vorbis.format = sounds::SoundFormat::Ogg;
    vorbis.frames = 4410;
    const std::string soundOnly = sounds::ScratchPath("sound-only.ogg");
    ASSERT_TRUE(sounds::WriteSine(soundOnly, vorbis));
    const std::string missing = sounds::ScratchPath("missing.ogv");
    // A missing file and a sound-only Ogg file both fail to open as video.
    for (const std::string& file : {missing, soundOnly})
    {
        CVideoEntity* video = Make(file, sounds::ScratchPath("no-such-sound.wav"));
        // Each bad file gives exactly one warning, written at construction.
        EXPECT_EQ(CountInLog("Can't play video file " + file), 1);
        EXPECT_EQ(video->GetAnimation(), nullptr);
        video->PlayVideo();
        video->SetOnFirstFrame();
        video->SetOnLastFrame();
        video->Seek(0.1f);
        video->SetSoftEdges(true);
        video->StopVideo();
        video->RestartVideo();
        EXPECT_EQ(video->UpdateToNextFrame(), 0.0f);
        EXPECT_FALSE(video->IsDone());
        EXPECT_EQ(video->GetDuration(), 0.0f);
        EXPECT_TRUE(Frame(0.1f).empty());
        EXPECT_EQ(video->GetSoundEntity()->GetTrack(), nullptr) << "an unreadable sound leaves it silent";
        video->Destroy();
    }
}

TEST_F(VideoEntityTest, DestroyVideoReleasesTheClipOnceAndLaterUpdatesDoNothing)
{
    platform::video::VideoManager& videos = ZemtaFramework::GetVideoManager();
    const int before = videos.GetClipCount();
    CVideoEntity* video = Make(eight);
    // The process-wide manager counts every open clip, so counts are taken relative to before.
    EXPECT_EQ(videos.GetClipCount(), before + 1);
    video->PlayVideo();
    video->DestroyVideo();
    // The second call finds no clip and leaves the count alone.
    video->DestroyVideo();
    EXPECT_EQ(videos.GetClipCount(), before);
    EXPECT_EQ(video->GetAnimation(), nullptr);
    EXPECT_TRUE(Frame(0.1f).empty());
    video->SetAutoDestroy(false);
    EXPECT_FALSE(video->IsAutoDestroy());
    // Destroying the entity after DestroyVideo releases nothing more, so the count stays at
    // before.
    video->Destroy();
    Frame(0.0f);
    EXPECT_EQ(videos.GetClipCount(), before);
}

TEST_F(VideoEntityTest, ScriptsCreateAndDriveVideos)
{
    Run("memory = CreateVideoEntity('" + eight + "', '', false)\n"
        "stream = CreateStreamVideoEntity('" + eight + "', '', false)\n"
        "stream:PlayVideo()\n"
        "stream:SetX(100)\n"
        "stepped = stream:UpdateToNextFrame()\n"
        "position = stream:GetTimePosition()\n"
        "duration = stream:GetDuration()\n"
        "playing = stream:IsPlaying()\n"
        "stream:SetBlendMode(3)\n"
        "stream:SetPlaybackSpeed(2)\n"
        "stream:SetNumPrecachedFrames(4)\n"
        "stream:SetNumWorkerThreads(2)\n"
        "stream:SetHideOnStop(false)\n"
        "stream:PauseVideo()\n"
        "paused = stream:IsPaused()\n"
        "hasPicture = stream:GetAnimation() ~= nil\n"
        "memory:Destroy()\n");
    // UpdateToNextFrame moves one frame at 25 a second, 0.04 s, before any update has run.
    EXPECT_NEAR(Number("stepped"), 0.04, 1e-6);
    EXPECT_NEAR(Number("position"), 0.04, 1e-6);
    EXPECT_NEAR(Number("duration"), 0.32, 1e-6);
    EXPECT_TRUE(Bool("playing"));
    EXPECT_TRUE(Bool("paused"));
    EXPECT_TRUE(Bool("hasPicture"));
    auto* stream = dynamic_cast<CVideoEntity*>(Entity("stream"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetAnimation()->GetBlendMode(), 3);
    // Destroy marks the entity dead at once; it is removed at a later sweep.
    EXPECT_TRUE(Entity("memory")->IsAlive() == false);

    Run("stream:PlayVideo()");
    Frame(0.0f);
    // At speed 2, 0.05 s moves the clock 0.10 s: 0.04 + 0.10 = 0.14.
    Frame(0.05f);
    EXPECT_NEAR(stream->GetTimePosition(), 0.14f, 1e-5) << "twice the speed";
    EXPECT_EQ(ZemtaFramework::GetVideoManager().GetWorkerCount(), 2) << "the shared workers";
    // The worker count belongs to the process-wide manager, so it is put back to 4, the entity's
    // default, for the tests that follow.
    Run("stream:SetNumWorkerThreads(4)");
}

TEST(VideoPixels, SoftEdgeAlphaFollowsTheRamps)
{
    struct Case
    {
        int x, y;
        int alpha;
    };
    // A 100 x 80 picture with a 20 x 10 border.
    const Case cases[] = {
        {0, 0, 0},     {10, 5, 63},  {20, 10, 255}, {50, 40, 255}, {10, 40, 127}, {90, 40, 127},
        {80, 40, 255}, {81, 40, 242}, {50, 5, 127},  {50, 75, 127}, {90, 75, 63},  {99, 79, 1},
    };
    // Worked with the 20 x 10 border. (10, 5) is a corner: 255 * 50 / 200 = 63. (50, 5) is 5 rows
    // from the top: 5 * 25.5 = 127. (81, 40) gives 19 * 12.75 = 242, while (80, 40) stays 255
    // because the ramp starts past width - 20. (99, 79) is the far corner: 255 / 200 = 1.
    for (const Case& c : cases)
        EXPECT_EQ(Brackwen::SoftEdgeMaskAlpha(c.x, c.y, 100, 80, 20, 10), c.alpha) << c.x << "," << c.y;
}

TEST_F(VideoEntityTest, LateFramesAreDroppedAndTheNextUpdateCatchesUp)
{
    CVideoEntity* video = Make(WriteMoving());
    video->SetNumPrecachedFrames(1);  // the workers cannot run ahead: what is late is known
    video->Seek(0.0f);                // drops what was decoded ahead before
    video->PlayVideo();
    EXPECT_EQ(ShownNumber(video), 0);
    game.device->Advance(0.13);  // the movie's sound is its clock
    Frame(0.13f);                // frame 3 is due; only frame 1 was decoded
    EXPECT_EQ(ShownNumber(video), 1) << "the newest frame made, though late";
    // An update counts as late when its due frame is not yet decoded and it shows an older one
    // instead.
    EXPECT_EQ(video->GetStatistics().late, 1);
    Frame(0.13f);  // the step is not the clock: the sound has not moved
    EXPECT_EQ(ShownNumber(video), 3) << "frame 2 was dropped to catch up";
    EXPECT_EQ(video->GetStatistics().shown, 3);
    EXPECT_EQ(video->GetStatistics().dropped, 1);
}

TEST_F(VideoEntityTest, SeekWhilePausedShowsTheTargetWhenAWorkerHasFoundIt)
{
    CVideoEntity* video = Make(WriteMoving());
    video->SetHideOnStop(false);
    video->StopVideo();
    struct Case
    {
        float seconds;
        int frame;
    };
    // Worked at 25 a second: 4.1 s is frame 102 (102.5), 0.7 s is frame 17, 5.99 s is frame 149,
    // the last, and 2.5 s is frame 62. ShownNumber gives them modulo 32, so 102 reads as 6.
    const Case cases[] = {{4.1f, 102}, {0.7f, 17}, {5.99f, 149}, {2.5f, 62}};
    for (const Case& c : cases)
    {
        video->Seek(c.seconds);
        // While paused, the 0.1 s step does not move the clock; the update only shows the frame
        // the seek asked for.
        Frame(0.1f);
        EXPECT_EQ(ShownNumber(video), c.frame % 32) << c.seconds;
        EXPECT_NEAR(video->GetTimePosition(), c.seconds, 1e-5);
        EXPECT_FALSE(video->IsPlaying());
    }
    video->SetOnLastFrame();
    Frame(0.0f);
    EXPECT_EQ(ShownNumber(video), 149 % 32);
}

// The sound's position is the clock: the picture follows the device, not the update's steps.
TEST_F(VideoEntityTest, SoundInsideTheMovieIsTheClock)
{
    CVideoEntity* video = Make(WriteMoving());
    const platform::audio::OutputStreamPtr sound = video->GetMovieSound();
    ASSERT_NE(sound, nullptr);
    // Without a soundtrack name the movie's own sound is used, and no sound entity is made.
    EXPECT_EQ(video->GetSoundEntity(), nullptr);
    EXPECT_FALSE(sound->IsPlaying());

    // A jump past the decoded frames shows at the update after the one that found it late.
    auto show = [this] {
        Frame(0.0f);
        Frame(0.0f);
    };
    video->PlayVideo();
    EXPECT_TRUE(sound->IsPlaying());
    // 0.5 s on the device is frame 12 (12.5).
    game.device->Advance(0.5);
    show();
    EXPECT_EQ(ShownNumber(video), 12) << "0.5 s heard: frame 12";
    Frame(1.0f);
    EXPECT_EQ(ShownNumber(video), 12) << "a long step does not run ahead of the sound";

    video->PauseVideo();
    EXPECT_FALSE(sound->IsPlaying());
    // The device's 0.5 s passes while the video is paused and is not heard. After 0.2 s more the
    // position is 0.7 s, which is frame 17.
    game.device->Advance(0.5);
    video->PlayVideo();
    game.device->Advance(0.2);
    show();
    EXPECT_EQ(ShownNumber(video), 17) << "0.7 s heard";

    video->Stop();
    EXPECT_FALSE(sound->IsPlaying()) << "the entity's pause pauses the sound";
    video->Go();
    EXPECT_TRUE(sound->IsPlaying());

    video->Seek(3.0f);
    // The seek moves the movie sound too. Its position is in samples, so 3 s is about 132300 at
    // 44100 a second.
    EXPECT_NEAR(static_cast<double>(sound->GetPosition()) / 44100.0, 3.0, 0.01);
    game.device->Advance(0.1);
    show();
    // 3.1 s is frame 77 (77.5), shown modulo 32 as 13.
    EXPECT_EQ(ShownNumber(video), 77 % 32);

    video->DestroyVideo();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(video->GetMovieSound(), nullptr);

    const std::string wav = sounds::ScratchPath("separate.wav");
    ASSERT_TRUE(sounds::WriteSine(wav, sounds::SineParams()));
    CVideoEntity* separate = Make(WriteMoving(), wav);
    EXPECT_EQ(separate->GetMovieSound(), nullptr) << "a soundtrack of its own replaces the movie's";
    EXPECT_EQ(Make(eight)->GetMovieSound(), nullptr) << "a movie without sound";
}

// A movie whose sound claims a rate no sound has shows its picture without the sound, and the log
// says why.
TEST_F(VideoEntityTest, SoundClaimingNoSoundsRateIsLeftOutWithAWarning)
{
    movies::MovieParams params = movies::EightColours();
    params.soundSeconds = 1.0;
    // The picture must still open even though the sound's claimed rate is refused.
    params.claimedSoundRate = 268435456;
    const std::string file = sounds::ScratchPath("sound-rate.ogv");
    ASSERT_TRUE(movies::WriteMovie(file, params));
    CVideoEntity* video = Make(file);
    EXPECT_EQ(video->GetMovieSound(), nullptr);
    EXPECT_NE(video->GetAnimation(), nullptr);
    // The exact warning must appear once, naming the file and the claimed rate.
    EXPECT_EQ(CountInLog("Video file " + file + ": its sound is not played: damaged Vorbis sound: it claims a "
                         "sample rate of 268435456 Hz"),
              1);
}

// The picture is padded to a power of two (100 x 60 on 128 x 64): the ramps follow the image.
TEST_F(VideoEntityTest, SoftEdgesFollowTheImageOnAPaddedSurfaceAndWideBordersAreClamped)
{
    movies::MovieParams params;
    params.width = 100;
    params.height = 60;
    params.colours = {0x808080};
    const std::string padded = sounds::ScratchPath("padded.ogv");
    ASSERT_TRUE(movies::WriteMovie(padded, params));
    CVideoEntity* video = Make(padded);
    // The picture's size is the padded surface, 128 x 64, while the mask's ramps follow the 100 x
    // 60 image.
    EXPECT_EQ(video->GetPictureWidth(), 128);
    video->SetSoftSizeXY(20, 20);
    const HTEXTURE mask = video->GetAnimation()->GetMaskTexture();
    ASSERT_NE(mask, 0u);
    struct Case
    {
        int x, y;
        std::uint32_t alpha;
    };
    // Worked with the 20 x 20 border on the 100 x 60 image. (99, 30) is 1 from the right: 1 *
    // 12.75 = 12, and (50, 59) likewise from the bottom. (90, 50) is a corner: 255 * 100 / 400 =
    // 63, and (99, 59) gives 255 * 1 / 400 = 0.
    const Case edges[] = {{0, 30, 0}, {99, 30, 12}, {90, 30, 127}, {80, 30, 255}, {81, 30, 242}, {50, 59, 12},
                          {50, 40, 255}, {99, 59, 0}, {90, 50, 63}};
    for (const Case& c : edges)
        EXPECT_EQ(Texel(mask, c.x, c.y) >> 24, c.alpha) << c.x << "," << c.y;

    struct Size
    {
        int width, height;
        int softWidth, softHeight;
    };
    // Sizes are clamped to 1..16384 on each axis. 65536 and the largest int become 16384, the
    // smallest int and 0 become 1, and 5 stays 5.
    const Size sizes[] = {{65536, 65536, 16384, 16384}, {2147483647, 5, 16384, 5}, {-2147483647 - 1, 0, 1, 1}};
    for (const Size& size : sizes)
    {
        video->SetSoftSizeXY(size.width, size.height);
        EXPECT_EQ(video->GetSoftWidth(), size.softWidth);
        EXPECT_EQ(video->GetSoftHeight(), size.softHeight);
    }
    // A 16384 x 16384 border on a 100 x 60 image puts every texel in a corner, so (50, 30) gives
    // 255 * 50 * 30 / 268435456 = 0. The mask handle taken earlier is read here, so the resize is
    // expected to refill that same texture.
    video->SetSoftSizeXY(65536, 65536);
    EXPECT_EQ(Texel(mask, 50, 30) >> 24, 0u) << "the whole picture is border";
}

} // namespace
