// Voice entities: the voice volume, and a voice that every destroyed entity stops.
#include "Brackwen/Engine/Media/VoiceEntity.h"
#include "Brackwen/Engine/Media/tests/MediaFixture.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"

using Brackwen::CreateVoiceEntity;
using Brackwen::CVoiceEntity;
using ZemtaFramework::CVoiceTrack;

namespace {

class VoiceEntity : public MediaFixture
{
protected:
    // 'line' is a ten-second voice, long enough to play through each test.
    VoiceEntity() { EXPECT_TRUE(audio.LoadVoice("line", Sine(10.0f), 1.0f)); }

    CVoiceEntity* Make(const std::string& name)
    {
        CVoiceEntity* entity = CreateVoiceEntity(name);
        manager.Update(0.0f);
        return entity;
    }
};

TEST_F(VoiceEntity, TakesTheVoiceWithoutStoppingIt)
{
    // Plays the voice before any entity takes it.
    audio.GetVoice("line")->Play(false);
    CVoiceEntity* entity = Make("line");
    EXPECT_FALSE(entity->IsVisible());
    EXPECT_EQ(entity->GetTrack(), audio.GetVoice("line").get());
    // Unlike a sound entity, a voice entity leaves a playing voice playing.
    EXPECT_TRUE(entity->IsPlaying());
    // A name never loaded gives an entity without a track.
    EXPECT_EQ(Make("no such voice")->GetTrack(), nullptr);
}

TEST_F(VoiceEntity, VoiceVolumeCountsOnceUntilSetVolumeAndTwiceAfter)
{
    // Set before the entity is made and before PlaySound.
    audio.SetVoiceVolume(0.5f);
    CVoiceEntity* entity = Make("line");
    entity->PlaySound(false);
    Frames(1);
    // floor(1.0 x 0.999 x 0.5 x 100) / 100: the voice's update leaves the track's volume alone.
    EXPECT_FLOAT_EQ(entity->GetTrack()->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(StreamVolume(entity->GetTrack()), 0.49f);

    entity->SetVolume(0.5f);
    Frames(1);
    // floor(0.5 x 0.5 x 0.999 x 0.5 x 100) / 100
    EXPECT_FLOAT_EQ(entity->GetTrack()->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(StreamVolume(entity->GetTrack()), 0.12f);
}

TEST_F(VoiceEntity, RestartsWhenCyclic)
{
    ASSERT_TRUE(audio.LoadVoice("short", Sine(0.5f), 1.0f));
    CVoiceEntity* entity = Make("short");
    entity->PlaySound(true);
    // 1.2 s of a half-second voice: it is still playing, restarted.
    Frames(12);
    EXPECT_TRUE(entity->IsPlaying());
}

TEST_F(VoiceEntity, EveryDestroyedEntityStopsTheVoiceAndTheLastUnloadsIt)
{
    CVoiceEntity* first = Make("line");
    CVoiceEntity* second = Make("line");
    std::weak_ptr<CVoiceTrack> watch = audio.GetVoice("line");
    first->PlaySound(false);
    Frames(3);

    // Every deleted entity stops the voice, though the second entity still holds it, and the voice
    // stays loaded.
    Delete(first);
    EXPECT_FALSE(Playing(watch.lock().get()));
    EXPECT_TRUE(audio.HasVoice("line"));

    second->PlaySound(false);
    // The last entity's deletion unloads the voice even while it plays, and frees the track.
    Delete(second);
    EXPECT_FALSE(audio.HasVoice("line"));
    EXPECT_TRUE(watch.expired());
}

} // namespace
