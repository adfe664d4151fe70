// CParticleSystemEntity: firing on the first update, following the entity tree, and its Lua class.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/testing/RecordingORB.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

using Brackwen::CParticleSystemEntity;
using ZemtaFramework::CEntity;

namespace {

// One stand-in engine for the program: Lua values may outlive a test's locals.
RecordingORB& Orb()
{
    // Created on the first call and never deleted, so the same recording engine serves every test
    // in the run.
    static RecordingORB* orb = new RecordingORB;
    return *orb;
}

// 100 particles a second, endless, each living 10 s, white, size 1, flying at 100 px/s in the
// preset's direction (0 is straight up).
std::string WritePreset(float direction = 0.0f)
{
    // The buffer is zero-filled to the preset file's size, so every field not written below stays
    // 0; put copies a float's four bytes to the offset in the host's byte order.
    std::vector<unsigned char> bytes(orbParticleSystemInfo::kFileSize, 0);
    auto put = [&](std::size_t offset, float value) { std::memcpy(&bytes[offset], &value, 4); };
    const std::int32_t emission = 100;
    std::memcpy(&bytes[4], &emission, 4);
    put(8, -1.0f);                      // lifetime: endless
    put(12, 10.0f);
    put(16, 10.0f);                     // particle life
    put(20, direction);
    put(32, 100.0f);
    put(36, 100.0f);                    // speed
    put(64, 1.0f);
    put(68, 1.0f);                      // size
    for (std::size_t offset : {88u, 92u, 96u, 100u, 104u, 108u, 112u, 116u})
        put(offset, 1.0f);              // colours: opaque white
    // Every call writes the same file name, so each call replaces the preset written before; the
    // direction argument is the only thing that varies.
    const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/up.psi";
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned and the file is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// Each test gets a 2×2 sprite and the manager that ScriptFixture provides; every entity a test
// makes is added to that manager.
class ParticleEntity : public ScriptFixture
{
protected:
    // The stand-in must exist before the sprite takes its engine reference.
    ParticleEntity() : sprite((Orb(), orbSprite(0, 0, 0, 2, 2)))
    {
        // With the hot spot at the centre of the 2×2 sprite, the tests below read a particle's
        // place as the midpoint of a quad's vertices 0 and 2.
        sprite.SetHotSpot(1, 1);  // a drawn quad's centre is the particle's position
        // The engine is shared, so quads recorded by earlier tests and by the sprite's
        // construction are dropped here.
        Orb().ClearRecording();
        Orb().SetRandomFraction(0.5f);
    }

    // The entity is added to the manager before it gets its system and its parent; the test keeps
    // only a raw pointer to it.
    CParticleSystemEntity* Make(CEntity* parent = nullptr)
    {
        auto* entity = new CParticleSystemEntity();
        manager.AddEntity(entity);
        entity->SetParticleSystem(WritePreset(), &sprite);
        if (parent)
            entity->AttachTo(parent);
        return entity;
    }

    // One frame as the manager runs it: render (which places the emitter), then update.
    static void Frame(CParticleSystemEntity& entity, float dt)
    {
        entity.Render();
        entity.Update(dt);
    }

    orbSprite sprite;
};

// The first frame only moves the age from kStopped to kEndless, with nothing emitted yet; the
// second frame's 0.1 s at 100 particles a second is what produces live particles.
TEST_F(ParticleEntity, TheFirstUpdateOnlyFires)
{
    CParticleSystemEntity* entity = Make();
    EXPECT_EQ(entity->GetParticleSystem()->fAge, orbParticleSystem::kStopped);
    Frame(*entity, 0.1f);
    EXPECT_EQ(entity->GetParticleSystem()->fAge, orbParticleSystem::kEndless);
    EXPECT_EQ(entity->GetParticleSystem()->nParticlesAlive, 0);
    Frame(*entity, 0.1f);
    EXPECT_GT(entity->GetParticleSystem()->nParticlesAlive, 0);
}

// The horizontal places of the particles drawn now.
std::vector<float> DrawnXs(CParticleSystemEntity& entity)
{
    // The quads are cleared first, so only this Render's quads are measured.
    Orb().quads.clear();
    entity.Render();
    std::vector<float> xs;
    for (const orbQuad& quad : Orb().quads)
        xs.push_back((quad.v[0].x + quad.v[2].x) / 2);
    return xs;
}

TEST_F(ParticleEntity, StoppedBeforeTheFirstUpdateStaysSilentUntilFired)
{
    CParticleSystemEntity* entity = Make();
    // Stopping before the first update marks the emitter as handled, so the first update does not
    // fire it.
    entity->SetGeneration(false);
    Frame(*entity, 0.1f);
    Frame(*entity, 0.1f);
    EXPECT_EQ(entity->GetParticleSystem()->nParticlesAlive, 0);

    // Moved while stopped, then fired: emission starts at the new place only.
    entity->SetXY(300, 200);
    // Firing happens after the move, and the particles fly straight up, so every drawn x must stay
    // at 300, within 0.01.
    entity->SetGeneration(true);
    Frame(*entity, 0.1f);
    const std::vector<float> xs = DrawnXs(*entity);
    ASSERT_FALSE(xs.empty());
    for (float x : xs)
        EXPECT_NEAR(x, 300, 0.01f);
}

// Here Update runs before any Render has placed the emitter; emission must still begin at 300 and
// not at the origin.
TEST_F(ParticleEntity, ANewEmitterDoesNotSprayFromTheScreenCorner)
{
    CParticleSystemEntity* entity = Make();
    entity->SetXY(300, 200);
    entity->Update(0.1f);  // the manager updates before it renders
    entity->Render();
    entity->Update(0.1f);
    const std::vector<float> xs = DrawnXs(*entity);
    ASSERT_FALSE(xs.empty());
    for (float x : xs)
        EXPECT_NEAR(x, 300, 0.01f);
}

TEST_F(ParticleEntity, TheEntityAngleTurnsTheEmissionOnlyDuringTheUpdate)
{
    auto* parent = new CEntity();
    manager.AddEntity(parent);
    // A quarter turn (π/2) on the parent; each pass below attaches a new child to it.
    parent->SetAngle(static_cast<float>(M_PI / 2));
    for (bool affected : {false, true}) {
        SCOPED_TRACE(affected ? "affected" : "not affected");
        CParticleSystemEntity* entity = Make(parent);
        entity->AffectedByEntityAngle(affected);
        for (int i = 0; i < 3; ++i)
            Frame(*entity, 0.1f);
        // The preset's direction reads 0 again after the frames, so any turn is applied only
        // inside Update and then undone.
        EXPECT_EQ(entity->GetParticleSystem()->info.fDirection, 0.0f);
        Orb().quads.clear();
        entity->Render();
        ASSERT_FALSE(Orb().quads.empty());
        // Straight up unturned; turned a quarter clockwise the particles fly to the right.
        float dx = 0, dy = 0;
        // The emitter sits at the origin, so summing the quad centres gives the overall drift of
        // the emission.
        for (const orbQuad& quad : Orb().quads) {
            dx += (quad.v[0].x + quad.v[2].x) / 2;
            dy += (quad.v[0].y + quad.v[2].y) / 2;
        }
        // Screen y grows downward: unturned particles fly up (negative dy, dx near 0), while
        // turned particles fly right (positive dx, dy near 0).
        if (affected) {
            EXPECT_GT(dx, 1.0f);
            EXPECT_NEAR(dy, 0, 0.01f);
        } else {
            EXPECT_LT(dy, -1.0f);
            EXPECT_NEAR(dx, 0, 0.01f);
        }
    }
}

TEST_F(ParticleEntity, OpacityFadesTheParticlesOnlyWhenAskedTo)
{
    auto* parent = new CEntity();
    manager.AddEntity(parent);
    // Half opacity: 0.5 × 255 = 127.5, truncated to 0x7F in the alpha byte when faded; unfaded
    // particles stay at 0xFF.
    parent->SetOpacity(0.5f);
    for (bool affected : {false, true}) {
        CParticleSystemEntity* entity = Make(parent);
        entity->AffectedByOpacity(affected);
        Frame(*entity, 0.1f);
        Frame(*entity, 0.1f);
        Orb().quads.clear();
        entity->Render();
        ASSERT_FALSE(Orb().quads.empty());
        // col >> 24 is the alpha byte of the first vertex's colour.
        EXPECT_EQ(Orb().quads.front().v[0].col >> 24, affected ? 0x7Fu : 0xFFu) << affected;
    }
}

TEST_F(ParticleEntity, AHiddenAncestorFreezesAndHidesTheParticles)
{
    auto* parent = new CEntity();
    manager.AddEntity(parent);
    CParticleSystemEntity* entity = Make(parent);
    entity->AffectedByOpacity(true);
    Frame(*entity, 0.1f);
    Frame(*entity, 0.1f);
    const int alive = entity->GetParticleSystem()->nParticlesAlive;
    // While the parent is hidden, one frame must neither change the particle count nor draw any
    // quad.
    parent->Hide();
    Orb().quads.clear();
    Frame(*entity, 0.1f);
    EXPECT_EQ(entity->GetParticleSystem()->nParticlesAlive, alive);
    EXPECT_TRUE(Orb().quads.empty());
    parent->Show();
    Frame(*entity, 0.1f);
    // Once the parent is shown again, emission resumes, so the count rises above the frozen value.
    EXPECT_GT(entity->GetParticleSystem()->nParticlesAlive, alive);
}

TEST_F(ParticleEntity, WithoutAParticleSystemNothingHappens)
{
    CParticleSystemEntity entity;
    // With no particle system, SetGeneration leaves started false, and both Update and Render must
    // return without a system.
    entity.SetGeneration(true);
    EXPECT_FALSE(entity.IsStarted());
    entity.Update(0.1f);
    entity.Render();
    EXPECT_EQ(entity.GetParticleSystem(), nullptr);
}

TEST_F(ParticleEntity, ScriptsMakeFireAndStopEmitters)
{
    // The constructed entity has no system; the factory with an unknown sprite name still builds
    // one, drawn with a null sprite.
    Run("local free = CParticleSystemEntity()\n"
        "freeHasSystem = free:GetParticleSystem() ~= nil\n"
        "e = CreateParticleSystemEntity('" + WritePreset() + "', 'no such sprite')\n"
        "e:AffectedByEntityAngle(true) e:AffectedByOpacity(true)\n"
        "e:SetGeneration(true)");
    EXPECT_FALSE(Bool("freeHasSystem"));
    auto* entity = dynamic_cast<CParticleSystemEntity*>(Entity("e"));
    ASSERT_NE(entity, nullptr);
    EXPECT_TRUE(entity->IsStarted());
    EXPECT_EQ(entity->GetParticleSystem()->info.sprite, nullptr);
    Run("e:SetGeneration(false)");
    EXPECT_EQ(entity->GetParticleSystem()->fAge, orbParticleSystem::kStopped);
    EXPECT_EQ(manager.GetEntities().size(), 0u);  // pending: handed to the manager
    // The factory's entity waits as pending; only the manager's next update moves it into its
    // list.
    manager.Update(0);
    EXPECT_EQ(manager.GetEntities().size(), 1u);
}

} // namespace
