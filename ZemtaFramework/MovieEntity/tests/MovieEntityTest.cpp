// Movie entities playing encoded test movies through the headless engine: which frame is drawn
// after which updates, the end, repeat, the soundtrack as clock, Stop/Go, failures and Lua.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "ZemtaFramework/MovieEntity/tests/MovieTestEngine.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"
#include "platform/system/StartThread.h"
#include "platform/video/VideoManager.h"
#include "platform/video/testing/TestMovies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using platform::graphics::DrawRecord;
using platform::video::testing::kEightColours;
using platform::video::testing::Near;
using ZemtaFramework::CMovieEntity;
namespace sounds = platform::audio::testing;
namespace movies = platform::video::testing;

namespace {

class MovieEntityTest : public EngineUnderTest, public ScriptFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(movies::WriteMovie(eight, movies::EightColours()));
        movie = new CMovieEntity();
        manager.AddEntity(movie);
        movie->SetXY(500, 400);
        Frame(0.0f);  // the manager updates an entity from the frame after it was added
    }

    // Steps the manager (which updates the movie unless it is paused) and draws one scene.
    const std::vector<DrawRecord>& Frame(float dt)
    {
        // The decoding workers first catch up, so that what a step shows does not depend on
        // how fast they are.
        ZemtaFramework::GetVideoManager().WaitUntilIdle();
        manager.Update(dt);
        EXPECT_TRUE(engine.Gfx_BeginScene());
        engine.Device().ClearRecords();
        manager.Render();
        engine.Gfx_EndScene();
        return engine.Device().Draws();
    }

    std::uint32_t Texel(int x, int y)
    {
        std::uint32_t* pixels = engine.Texture_Lock(movie->GetTexture(), true);
        EXPECT_NE(pixels, nullptr);
        const std::uint32_t texel = pixels ? pixels[y * engine.Texture_GetWidth(movie->GetTexture()) + x] : 0;
        engine.Texture_Unlock(movie->GetTexture());
        return texel;
    }

    // The index of the test colour the picture shows, -1 for none or no picture.
    int Shown()
    {
        if (!movie->GetSprite())
            return -1;
        const std::uint32_t texel = Texel(32, 24);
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
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    const std::string eight = sounds::ScratchPath("eight.ogv");
    CMovieEntity* movie = nullptr;
};

TEST_F(MovieEntityTest, FirstFrameIsDrawnCentredAtOnce)
{
    EXPECT_EQ(movie->GetDuration(), -1.0f);
    ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(engine.Texture_GetWidth(movie->GetTexture(), true), 64);
    EXPECT_EQ(engine.Texture_GetHeight(movie->GetTexture(), true), 48);
    EXPECT_EQ(Texel(0, 48), Texel(0, 47)) << "the last row is repeated into the surface's padding";
    EXPECT_EQ(Texel(10, 10) >> 24, 0xFFu);
    EXPECT_EQ(movie->PlayMovie(eight, ""), -1);

    const auto& draws = Frame(0.0f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].color, 0xFFFFFFFFu);
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[0]).x, 468, 0.01);
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[0]).y, 376, 0.01);
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[2]).x, 532, 0.01);
    EXPECT_NEAR(BackBufferLanding(engine, draws[0], draws[0].vertices[2]).y, 424, 0.01);

    movie->SetOpacity(0.5f);
    EXPECT_EQ(Frame(0.0f)[0].vertices[0].color, 0x7FFFFFFFu);
}

// 25 frames a second: frame k is due after k/25 s, up to (k+1)/25 s. The float steps add up to a
// little more than their nominal sums, so 12/60 s already lies past 0.2 s.
TEST_F(MovieEntityTest, EachUpdateShowsTheFrameDueAndSkipsTheOthers)
{
    struct Pace
    {
        float step;
        std::vector<int> shown;  // the picture after each update, from the start
    };
    const Pace paces[] = {
        {1.0f / 60, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7}},
        {0.09f, {0, 2, 4, 6}},
    };
    for (const Pace& pace : paces) {
        ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
        std::vector<int> shown = {Shown()};
        while (shown.size() < pace.shown.size()) {
            Frame(pace.step);
            shown.push_back(Shown());
        }
        EXPECT_EQ(shown, pace.shown) << "every " << pace.step << " s";
        EXPECT_TRUE(movie->IsPlaying());
        Frame(0.1f);
        EXPECT_FALSE(movie->IsPlaying()) << "the end releases the movie by default";
        EXPECT_EQ(movie->GetSprite(), nullptr);
        EXPECT_TRUE(Frame(0.1f).empty());
    }
}

TEST_F(MovieEntityTest, EndKeepsTheLastPictureOrRepeats)
{
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
    EXPECT_NEAR(movie->GetDuration(), 0.32f, 1e-6);
    Frame(0.3f);
    Frame(0.1f);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(Shown(), 7);
    EXPECT_EQ(Frame(0.1f).size(), 1u) << "the last picture stays";
    movie->StopMovie();
    EXPECT_TRUE(Frame(0.1f).empty());

    movie->SetDestroyOnEnd(true);
    movie->SetRepeat(true);
    ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
    Frame(0.3f);
    EXPECT_EQ(Shown(), 7);
    Frame(0.1f);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(Shown(), 7) << "the last picture stays until the first new frame";
    Frame(0.01f);
    EXPECT_EQ(Shown(), 0);
    Frame(0.1f);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(MovieEntityTest, GetDurationDoesNotDisturbThePlayback)
{
    ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
    Frame(0.05f);
    EXPECT_NEAR(movie->GetDuration(), 0.32f, 1e-6);
    Frame(0.1f);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_EQ(Shown(), 3);
}

TEST_F(MovieEntityTest, UnplayableFilesReturnZeroWithAWarning)
{
    sounds::SineParams vorbis;
    vorbis.format = sounds::SoundFormat::Ogg;
    vorbis.frames = 4410;
    const std::string soundOnly = sounds::ScratchPath("sound-only.ogg");
    ASSERT_TRUE(sounds::WriteSine(soundOnly, vorbis));
    const std::string missing = sounds::ScratchPath("missing.ogv");

    EXPECT_EQ(movie->PlayMovie(missing, ""), 0);
    EXPECT_EQ(CountInLog("Can't open movie file: " + missing), 1);
    EXPECT_EQ(movie->PlayMovie(soundOnly, ""), 0);
    EXPECT_EQ(CountInLog("Can't find theora stream in file: " + soundOnly), 1);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->GetSprite(), nullptr);
    EXPECT_EQ(movie->GetDuration(), -1.0f);
    EXPECT_TRUE(Frame(0.1f).empty());
}

// The movies' shared manager made while the system has no thread to give. It is made once in a
// process: the test runs in a child that runs it alone.
class MovieWithoutThreadsTest : public MovieEntityTest
{
protected:
    void SetUp() override
    {
        {
            const platform::ThreadStartLimit none(0);
            ZemtaFramework::GetVideoManager();
        }
        MovieEntityTest::SetUp();
    }
};

// With no thread to decode it a movie is refused, with the reason, and the game goes on; once a
// thread can be had, it plays.
TEST_F(MovieWithoutThreadsTest, IsRefusedWithTheReasonAndPlaysOnceAThreadCanBeHad)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int refused = -1;
            {
                const platform::ThreadStartLimit none(0);
                refused = movie->PlayMovie(eight, "");
            }
            const int said = CountInLog("Can't play movie file " + eight +
                                        ": no thread to decode it (refused by a test's limit: Resource "
                                        "temporarily unavailable)");
            const int played = movie->PlayMovie(eight, "");
            std::fprintf(stderr, "refused=%d said=%d played=%d shown=%d\n", refused, said, played, Shown());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "refused=0 said=1 played=1 shown=0");
}

// A sound that is refused, the movie's own or a separate file, is said once with the reason, and
// the movie plays without it.
TEST_F(MovieEntityTest, ARefusedSoundIsSaidOnceAndTheMoviePlays)
{
    movies::MovieParams params = movies::EightColours();
    params.soundSeconds = 1.0;
    params.claimedSoundRate = 268435456;
    const std::string claiming = sounds::ScratchPath("claiming-rate.ogv");
    ASSERT_TRUE(movies::WriteMovie(claiming, params));
    const std::string garbage = sounds::ScratchPath("garbage.wav");
    ASSERT_TRUE(sounds::WriteGarbage(garbage, 1000));
    struct Case
    {
        std::string movie, sound, said;
    } cases[] = {
        {claiming, "",
         "Movie file " + claiming + ": its sound is not played: damaged Vorbis sound: it claims a sample rate of "
         "268435456 Hz"},
        {eight, garbage,
         "Movie file " + eight + ": its sound " + garbage + " is not played: not a sound file this program reads"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        ASSERT_EQ(movie->PlayMovie(c.movie, c.sound), 1);
        Frame(0.1f);
        EXPECT_TRUE(movie->IsPlaying());
        movie->StopMovie();
        EXPECT_EQ(CountInLog(c.said), 1);
    }
}

// A 0.25 s soundtrack under the 0.32 s movie: its position is the clock, and its end the movie's.
TEST_F(MovieEntityTest, SoundtrackIsTheClockAndStopGoPausesBoth)
{
    sounds::SineParams sine;
    sine.frames = 44100 / 4;
    const std::string sound = sounds::ScratchPath("soundtrack.wav");
    ASSERT_TRUE(sounds::WriteSine(sound, sine));
    ASSERT_EQ(movie->PlayMovie(eight, sound), 1);

    game.device->Advance(0.09);
    Frame(1.0f);  // the update time does not count
    EXPECT_EQ(Shown(), 2);

    movie->Stop();
    game.device->Advance(0.1);
    Frame(0.1f);
    EXPECT_EQ(Shown(), 2) << "picture and sound stand still";
    movie->Go();
    game.device->Advance(0.08);  // 0.17 s into the sound
    Frame(0.0f);
    EXPECT_EQ(Shown(), 4);

    game.device->Advance(0.1);
    Frame(0.0f);
    EXPECT_FALSE(movie->IsPlaying()) << "the movie ends with its soundtrack";
}

TEST_F(MovieEntityTest, PausedAncestorLeavesTheSoundtrackRunningAndTheMovieCatchesUp)
{
    sounds::SineParams sine;
    const std::string sound = sounds::ScratchPath("long.wav");
    ASSERT_TRUE(sounds::WriteSine(sound, sine));
    auto* parent = new Brackwen::CAutoRegisterEntity();
    movie->AttachTo(parent);
    ASSERT_EQ(movie->PlayMovie(eight, sound), 1);
    Frame(0.0f);

    parent->Stop();
    game.device->Advance(0.15);
    Frame(0.1f);
    EXPECT_EQ(Shown(), 0) << "not updated";
    parent->Go();
    Frame(0.0f);
    EXPECT_EQ(Shown(), 3) << "straight to the frame due at the sound's position";
}

TEST_F(MovieEntityTest, KeyAndSoftEdgesShapeTheUploadedAlpha)
{
    movies::MovieParams params;
    params.colours = {0x28C83C};
    const std::string green = sounds::ScratchPath("green.ogv");
    ASSERT_TRUE(movies::WriteMovie(green, params));
    movie->SetAlpha(true, 1);
    movie->SetSoftEdges(true);
    movie->SetSoftSizeXY(20, 20);
    ASSERT_EQ(movie->PlayMovie(green, ""), 1);

    EXPECT_EQ(Texel(0, 24) >> 24, 0u);
    const std::uint32_t middle = Texel(32, 24);
    EXPECT_NEAR(static_cast<int>(middle >> 24), 95, 20) << std::hex << middle;
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 50, 12) << "green pulled down to the mean";
    EXPECT_EQ(Texel(10, 10) >> 24, 63u) << "corner";
}

// Without the key and the soft edges the texture takes the decoder's planes; switched on or off
// while the movie plays, the next frame is shaped or plain again, also when it was decoded before.
TEST_F(MovieEntityTest, KeyAndSoftEdgesSwitchedDuringPlayShapeTheNextFrame)
{
    movies::MovieParams params;
    params.colours.assign(6, 0x28C83C);
    const std::string green = sounds::ScratchPath("green-frames.ogv");
    ASSERT_TRUE(movies::WriteMovie(green, params));
    ASSERT_EQ(movie->PlayMovie(green, ""), 1);
    platform::graphics::Texture* texture = Frame(0.0f).at(0).state.texture[0];
    EXPECT_TRUE(texture->ShowsPlanes());
    EXPECT_EQ(Texel(0, 24) >> 24, 255u);

    movie->SetAlpha(true, 1);
    movie->SetSoftEdges(true);
    Frame(0.05f);
    EXPECT_FALSE(texture->ShowsPlanes());
    EXPECT_EQ(Texel(0, 24) >> 24, 0u) << "soft edge";
    EXPECT_NEAR(static_cast<int>(Texel(32, 24) >> 24), 95, 20) << "keyed";

    movie->SetAlpha(false, 1);
    movie->SetSoftEdges(false);
    Frame(0.05f);
    EXPECT_EQ(Texel(0, 24) >> 24, 255u);
    EXPECT_TRUE(Near(Texel(32, 24), 0x28C83C));
}

TEST_F(MovieEntityTest, ScriptsCreateAndDriveAMovie)
{
    Run("movie = CreateMovieEntity()\n"
        "before = movie:GetDuration()\n"
        "started = movie:PlayMovie('" + eight + "', '')\n"
        "movie:SetRepeat(true)\n"
        "movie:SetAlpha(false, 7)\n"
        "movie:SetAlphaSettings(306, 10, 200)\n"
        "movie:SetBlendMode(3)\n");
    ZemtaFramework::GetVideoManager().WaitUntilIdle();
    Run("movie:Update(0.05)\n"
        "position = movie:GetTimePosition()\n"
        "duration = movie:GetDuration()\n"
        "playing = movie:IsPlaying()\n"
        "movie:Stop()\n"
        "movie:Go()\n"
        "movie:StopMovie()\n"
        "stopped = not movie:IsPlaying()\n");
    EXPECT_EQ(Number("before"), -1);
    EXPECT_EQ(Number("started"), 1);
    EXPECT_NEAR(Number("position"), 0.08, 1e-6);
    EXPECT_NEAR(Number("duration"), 0.32, 1e-6);
    EXPECT_TRUE(Bool("playing"));
    EXPECT_TRUE(Bool("stopped"));
    EXPECT_NE(dynamic_cast<CMovieEntity*>(Entity("movie")), nullptr);
}

// Without a sound file the sound stored in the movie plays and is the clock; when it ends a
// little before the picture, the update times carry the picture to its end.
TEST_F(MovieEntityTest, SoundInsideTheMovieIsTheClockWithoutASoundFile)
{
    movies::MovieParams params;
    params.width = 48;
    params.height = 32;
    params.movingFrames = 50;  // 2 s
    params.soundSeconds = 1.5;
    const std::string moving = sounds::ScratchPath("moving-movie.ogv");
    ASSERT_TRUE(movies::WriteMovie(moving, params));
    ASSERT_EQ(movie->PlayMovie(moving, ""), 1);
    const platform::audio::OutputStreamPtr sound = movie->GetSoundtrack();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    auto number = [this] { return movies::MovingFrameNumber(Texel(2, 2)); };
    // A jump past the decoded frames shows at the update after the one that found it late.
    auto show = [this](float dt) {
        Frame(dt);
        Frame(0.0f);
    };

    game.device->Advance(0.5);
    show(1.0f);  // the update time does not count while the sound plays
    EXPECT_EQ(number(), 12);
    movie->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    game.device->Advance(0.3);
    movie->Go();
    game.device->Advance(0.2);
    show(0.0f);
    EXPECT_EQ(number(), 17) << "0.7 s heard";

    game.device->Advance(1.0);  // past the end of the sound
    show(0.0f);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(movie->IsPlaying()) << "the picture goes on without its sound";
    show(0.3f);
    EXPECT_TRUE(movie->IsPlaying());
    for (int step = 0; step < 10 && movie->IsPlaying(); ++step)
        Frame(0.1f);
    EXPECT_FALSE(movie->IsPlaying());

    ASSERT_EQ(movie->PlayMovie(moving, sounds::ScratchPath("missing.wav")), 1);
    EXPECT_EQ(movie->GetSoundtrack(), nullptr) << "a sound file named replaces the movie's own";
    movie->StopMovie();
    ASSERT_EQ(movie->PlayMovie(eight, ""), 1);
    EXPECT_EQ(movie->GetSoundtrack(), nullptr) << "a movie without sound";
}

// A 100 x 60 picture on a 128 x 64 texture: the ramps follow the picture; a border wider than
// any picture is clamped instead of overflowing the corner products.
TEST_F(MovieEntityTest, SoftEdgesFollowThePictureOnAPaddedTextureAndWideBordersAreClamped)
{
    movies::MovieParams params;
    params.width = 100;
    params.height = 60;
    params.colours = {0x808080};
    const std::string padded = sounds::ScratchPath("padded-movie.ogv");
    ASSERT_TRUE(movies::WriteMovie(padded, params));
    movie->SetSoftEdges(true);
    movie->SetSoftSizeXY(20, 20);
    ASSERT_EQ(movie->PlayMovie(padded, ""), 1);
    EXPECT_EQ(engine.Texture_GetWidth(movie->GetTexture()), 128);
    struct Case
    {
        int x, y;
        std::uint32_t alpha;
    };
    const Case edges[] = {{0, 30, 0}, {99, 30, 12}, {90, 30, 127}, {81, 30, 255}, {50, 59, 12}, {99, 59, 0}, {90, 50, 63}};
    for (const Case& c : edges)
        EXPECT_EQ(Texel(c.x, c.y) >> 24, c.alpha) << c.x << "," << c.y;
    movie->StopMovie();

    struct Size
    {
        int width, height;
        std::uint32_t alpha;  // at (50, 30)
    };
    const Size sizes[] = {{65536, 65536, 0}, {2147483647, 2147483647, 0}, {-5, -5, 255}, {0, 20, 255}};
    for (const Size& size : sizes) {
        movie->SetSoftSizeXY(size.width, size.height);
        ASSERT_EQ(movie->PlayMovie(padded, ""), 1);
        EXPECT_EQ(Texel(50, 30) >> 24, size.alpha) << size.width << " x " << size.height;
        movie->StopMovie();
    }
}

} // namespace
