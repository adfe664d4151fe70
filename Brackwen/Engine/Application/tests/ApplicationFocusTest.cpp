// Focus loss and gain: movie entities in running trees and the current music pause while the
// window is out of focus and resume after, and what the game had paused itself stays paused;
// meanwhile the picture shows the pause sign.
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"

#include <algorithm>

using ZemtaFramework::CEntity;
using ZemtaFramework::CMovieEntity;

namespace {

class ApplicationMedia : public ShellFixture
{
protected:
    // The application's entity manager is made current for the test and unset again in the
    // destructor, so nothing keeps pointing at it afterwards.
    ApplicationMedia() : application(MakeApplication()), manager(application->UseEntityManager())
    {
        SetCurrentEntityManager(&manager);
    }
    ~ApplicationMedia() override { SetCurrentEntityManager(nullptr); }

    // Creates an entity, registers it with the manager, and attaches it to `parent` when one is
    // given.
    template <typename T>
    T* Add(CEntity* parent)
    {
        T* entity = new T();
        manager.AddEntity(entity);
        if (parent)
            entity->AttachTo(parent);
        return entity;
    }

    std::unique_ptr<CTestApplication> application;
    CEntityManager& manager;
};

} // namespace

TEST_F(ApplicationMedia, MoviesInRunningTreesPauseAndResume)
{
    // Two trees: one running, and one whose root the game stops. Movies sit under the running
    // tree, under the stopped tree's child, and without any parent. One movie is stopped by the
    // game itself.
    CEntity* running = Add<CEntity>(nullptr);
    CEntity* pausedParent = Add<CEntity>(nullptr);
    CEntity* pausedChild = Add<CEntity>(pausedParent);
    CMovieEntity* playing = Add<CMovieEntity>(running);
    CMovieEntity* stoppedByGame = Add<CMovieEntity>(running);
    CMovieEntity* underPausedTree = Add<CMovieEntity>(pausedChild);
    CMovieEntity* withoutParent = Add<CMovieEntity>(nullptr);
    manager.Update(0.0f);
    pausedParent->Stop();
    stoppedByGame->Stop();

    application->FocusLost();
    EXPECT_TRUE(playing->IsPaused());
    EXPECT_FALSE(withoutParent->IsPaused()) << "a movie without a parent is left alone";
    // Because this movie was never paused by the focus loss, FocusGain must not pause or resume
    // it, and it plays once its tree runs again.
    pausedParent->Go();  // the tree resumes while out of focus: its movie was never stopped

    application->FocusGain();
    EXPECT_FALSE(playing->IsPaused());
    // Stopped by the game before the focus loss, so it stays paused after the gain.
    EXPECT_TRUE(stoppedByGame->IsPaused());
    EXPECT_FALSE(underPausedTree->IsPaused());
}

// The second loss must not treat the movies the first loss paused as paused by the game, or the
// gain would leave them paused.
TEST_F(ApplicationMedia, ASecondFocusLossKeepsWhatTheFirstOneStopped)
{
    CEntity* running = Add<CEntity>(nullptr);
    CMovieEntity* movie = Add<CMovieEntity>(running);
    manager.Update(0.0f);
    application->FocusLost();
    application->FocusLost();
    application->FocusGain();
    EXPECT_FALSE(movie->IsPaused());
}

TEST_F(ApplicationMedia, AMovieDeletedWhileOutOfFocusIsNotTouched)
{
    CEntity* running = Add<CEntity>(nullptr);
    CMovieEntity* movie = Add<CMovieEntity>(running);
    manager.Update(0.0f);
    application->FocusLost();
    manager.DestroyEntity(movie);
    // After the Update, only the running root remains, so the resume list must no longer hold the
    // destroyed movie.
    manager.Update(0.0f);
    application->FocusGain();  // would resume a deleted entity
    EXPECT_EQ(1u, manager.GetEntities().size());
}

TEST_F(ApplicationMedia, TheCurrentMusicPausesAndResumesWhereItStopped)
{
    const std::string file = save + "music.wav";
    platform::audio::testing::SineParams params;
    // Four seconds of sine at 44100 frames per second. The device then plays one second before the
    // loss, and another second passes while paused.
    params.frames = 44100 * 4;
    ASSERT_TRUE(platform::audio::testing::WriteSine(file, params));
    auto device = std::make_shared<platform::audio::NullAudioDevice>();
    CAudioManager& audio = application->UseAudioManager(device);
    ASSERT_TRUE(audio.LoadMusic("theme", file, 1.0f));
    audio.PlayMusic("theme", false);
    ZemtaFramework::CMusicTrack* music = audio.GetCurrentMusic();
    ASSERT_NE(nullptr, music);
    device->Advance(1.0);

    application->FocusLost();
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(music->GetStream()->IsPlaying());
    const std::int64_t pausedAt = music->GetStream()->GetPosition();
    device->Advance(1.0);

    application->FocusGain();
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(music->GetStream()->IsPlaying());
    // 4410 frames is one tenth of 44100, so the second second out of focus must not have advanced
    // the stream.
    EXPECT_NEAR(pausedAt, music->GetStream()->GetPosition(), 4410) << "within a tenth of a second";
}

TEST_F(ApplicationMedia, MusicThatTheGamePausedStaysPaused)
{
    const std::string file = save + "music.wav";
    ASSERT_TRUE(platform::audio::testing::WriteSine(file, {}));
    CAudioManager& audio = application->UseAudioManager(std::make_shared<platform::audio::NullAudioDevice>());
    ASSERT_TRUE(audio.LoadMusic("theme", file, 1.0f));
    audio.PlayMusic("theme", false);
    // Paused by the game before any focus loss, the music stays paused after the gain.
    audio.PauseCurrentMusic();

    application->FocusLost();
    application->FocusGain();
    EXPECT_TRUE(audio.GetCurrentMusic()->IsPaused());

    // Paused by a focus loss, it survives a second loss before the gain.
    audio.ResumeCurrentMusic();
    // A second loss sees the music already paused and must not claim it as the game's own pause.
    application->FocusLost();
    application->FocusLost();
    application->FocusGain();
    EXPECT_FALSE(audio.GetCurrentMusic()->IsPaused());
}

TEST_F(ApplicationMedia, OutOfFocusThePictureIsDimmedUnderThePauseSign)
{
    // In focus, nothing is drawn, so every quad after the loss belongs to the pause sign.
    application->Render();
    EXPECT_TRUE(orb.quads.empty());

    application->FocusLost();
    application->Render();
    ASSERT_FALSE(orb.quads.empty());
    // The whole screen shaded, the word over it.
    const orbQuad& shade = orb.quads.front();
    EXPECT_EQ(shade.v[0].x, 0.0f);
    EXPECT_EQ(shade.v[0].y, 0.0f);
    EXPECT_EQ(shade.v[2].x, 1024.0f);
    EXPECT_EQ(shade.v[2].y, 768.0f);
    for (const orbVertex& corner : shade.v)
        EXPECT_EQ(corner.col, 0xA0000000u);
    EXPECT_GT(orb.quads.size(), 1u) << "the word";

    application->FocusGain();
    orb.quads.clear();
    application->Render();
    EXPECT_TRUE(orb.quads.empty());
}

// The game names the sign's font; a font that cannot be loaded leaves the built-in one, at a
// size that reads from across the room.
TEST_F(ApplicationMedia, ThePauseSignIsDrawnInTheFontTheGameNames)
{
    // Renders once and returns the tallest quad after the first one, skipping the shade, as the
    // height of the word.
    const auto wordHeight = [&] {
        orb.quads.clear();
        application->Render();
        float height = 0.0f;
        for (size_t i = 1; i < orb.quads.size(); ++i)
            height = std::max(height, orb.quads[i].v[2].y - orb.quads[i].v[0].y);
        return height;
    };
    application->FocusLost();
    const float builtIn = wordHeight();
    ASSERT_GT(builtIn, 0.0f);

    application->SetPauseSignFont("SystemFont", 1.0f);
    // The named font draws the word at a third of the built-in height. A font file that cannot be
    // loaded falls back to the built-in size.
    EXPECT_NEAR(wordHeight(), builtIn / 3.0f, 0.5f) << "the named font at its own scale";
    application->SetPauseSignFont("data/Font/missing.fnt", 1.0f);
    EXPECT_NEAR(wordHeight(), builtIn, 0.5f);
}
