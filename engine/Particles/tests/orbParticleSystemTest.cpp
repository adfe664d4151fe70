// orbParticleSystem: presets from bytes, emission, motion, stopping and the quads it draws.
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A preset record written field by field, as a preset editor would.
class PresetBytes
{
public:
    // Every byte starts at zero, so a field the test does not write reads back as integer 0 or
    // float 0.0.
    PresetBytes() : m_bytes(orbParticleSystemInfo::kFileSize, 0) {}

    // Goes through U32 with the float's bit pattern, so floats land in the file in the same
    // least-significant-byte-first order as integers, whatever the host's memory layout.
    PresetBytes& Float(std::size_t offset, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return U32(offset, bits);
    }
    // Stores the least significant byte first: 250 at offset 4 gives the bytes FA 00 00 00 at 4 to
    // 7. Nothing checks the range, so offset + 3 must stay below the current size.
    PresetBytes& U32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
        return *this;
    }
    PresetBytes& Byte(std::size_t offset, unsigned char value)
    {
        m_bytes[offset] = value;
        return *this;
    }
    // Grows with 0xEE rather than zero, so bytes past the record are plainly not part of it; a
    // smaller size cuts the tail off instead.
    PresetBytes& Resize(std::size_t size)
    {
        m_bytes.resize(size, 0xEE);
        return *this;
    }

    // Written into the test's scratch folder; returns the full path.
    std::string Write(const std::string& name) const
    {
        // ORB_TEST_TMP picks the scratch root, otherwise /tmp; the particles folder is created on
        // every call, and a file of the same name is overwritten.
        const char* tmp = std::getenv("ORB_TEST_TMP");
        const std::string folder = std::string(tmp ? tmp : "/tmp") + "/particles";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the path is returned and the system reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
        return path;
    }

private:
    std::vector<unsigned char> m_bytes;
};

// orb is declared before sprite, so it is built first and destroyed last whatever the initialiser
// list says; the reference counts checked in the copy test rely on that.
class ParticleTest : public ::testing::Test
{
protected:
    // Particles drawn with a 2 x 2 sprite around its centre: a quad's centre is
    // the particle's position and its half width the particle's size.
    ParticleTest() : sprite(0, 0, 0, 2, 2)
    {
        sprite.SetHotSpot(1, 1);
        // With this default every random range yields its midpoint, unless fractions are queued
        // for the next calls.
        orb.SetRandomFraction(0.5f);
    }

    // Lives 10 s, does not move, white, size 1; emits nothing until given a rate.
    orbParticleSystemInfo Preset()
    {
        // fLifetime -1 makes the emitter endless (Fire then sets fAge to kEndless), and zero
        // speed, gravity and accelerations keep particles where they are born.
        orbParticleSystemInfo info;
        info.sprite = &sprite;
        info.fLifetime = -1.0f;
        info.fParticleLifeMin = info.fParticleLifeMax = 10.0f;
        info.fSizeStart = info.fSizeEnd = 1.0f;
        info.colColorStart = info.colColorEnd = orbColorRGB(1, 1, 1, 1);
        return info;
    }

    // What Draw recovers from one quad: centre, half width, rotation and the first vertex's
    // colour.
    struct SDrawn
    {
        float x, y, size, angle;
        std::uint32_t color;
    };

    // Clears the recorded quads first, so only this Render's output is read. The centre is the
    // midpoint of the diagonal v[0] to v[2]; the v[0] to v[1] edge is twice the particle's size
    // for the 2 x 2 sprite, so half its length is the size and its direction the rotation.
    std::vector<SDrawn> Draw(orbParticleSystem& system)
    {
        orb.quads.clear();
        system.Render();
        std::vector<SDrawn> drawn;
        for (const orbQuad& q : orb.quads)
        {
            const float dx = q.v[1].x - q.v[0].x, dy = q.v[1].y - q.v[0].y;
            drawn.push_back({(q.v[0].x + q.v[2].x) / 2, (q.v[0].y + q.v[2].y) / 2, std::hypot(dx, dy) / 2,
                             std::atan2(dy, dx), q.v[0].col});
        }
        return drawn;
    }

    RecordingORB orb;
    orbSprite sprite;
};

TEST_F(ParticleTest, PresetFileIsReadFieldByField)
{
    PresetBytes bytes;
    // Layout checked here: sprite slot at 0, rate as an integer at 4, floats from 8, bRelative as
    // a byte at 28 with three padding bytes, then floats every 4 bytes up to 124, ending at 128.
    bytes.U32(0, 0xDEADBEEF)  // the file's sprite slot: ignored
        .U32(4, 250)
        .Float(8, 2.5f)
        .Float(12, 0.5f)
        .Float(16, 1.5f)
        .Float(20, 0.25f)
        .Float(24, 0.75f)
        .Byte(28, 1)
        .Byte(29, 0xAA)  // padding
        .Float(32, 10)
        .Float(36, 11)
        .Float(40, 12)
        .Float(44, 13)
        .Float(48, 14)
        .Float(52, 15)
        .Float(56, 16)
        .Float(60, 17)
        .Float(64, 18)
        .Float(68, 19)
        .Float(72, 0.2f)
        .Float(76, 21)
        .Float(80, 22)
        .Float(84, 0.3f)
        .Float(88, 0.1f)
        .Float(92, 0.2f)
        .Float(96, 0.3f)
        .Float(100, 0.4f)
        .Float(104, 0.5f)
        .Float(108, 0.6f)
        .Float(112, 0.7f)
        .Float(116, 0.8f)
        .Float(120, 0.9f)
        .Float(124, 0.95f);
    // A longer file: only the first 128 bytes count.
    const std::string path = bytes.Resize(140).Write("full.psi");

    // The sprite passed in replaces whatever the file holds in its sprite slot.
    orbParticleSystem system(path.c_str(), &sprite);
    const orbParticleSystemInfo& info = system.info;
    EXPECT_EQ(info.sprite, &sprite);
    EXPECT_EQ(info.nEmission, 250);
    EXPECT_EQ(info.fLifetime, 2.5f);
    EXPECT_EQ(info.fParticleLifeMin, 0.5f);
    EXPECT_EQ(info.fParticleLifeMax, 1.5f);
    EXPECT_EQ(info.fDirection, 0.25f);
    EXPECT_EQ(info.fSpread, 0.75f);
    EXPECT_TRUE(info.bRelative);
    EXPECT_EQ(info.fSpeedMin, 10);
    EXPECT_EQ(info.fSpeedMax, 11);
    EXPECT_EQ(info.fGravityMin, 12);
    EXPECT_EQ(info.fGravityMax, 13);
    EXPECT_EQ(info.fRadialAccelMin, 14);
    EXPECT_EQ(info.fRadialAccelMax, 15);
    EXPECT_EQ(info.fTangentialAccelMin, 16);
    EXPECT_EQ(info.fTangentialAccelMax, 17);
    EXPECT_EQ(info.fSizeStart, 18);
    EXPECT_EQ(info.fSizeEnd, 19);
    EXPECT_EQ(info.fSizeVar, 0.2f);
    EXPECT_EQ(info.fSpinStart, 21);
    EXPECT_EQ(info.fSpinEnd, 22);
    EXPECT_EQ(info.fSpinVar, 0.3f);
    EXPECT_EQ(info.colColorStart.r, 0.1f);
    EXPECT_EQ(info.colColorStart.g, 0.2f);
    EXPECT_EQ(info.colColorStart.b, 0.3f);
    EXPECT_EQ(info.colColorStart.a, 0.4f);
    EXPECT_EQ(info.colColorEnd.r, 0.5f);
    EXPECT_EQ(info.colColorEnd.g, 0.6f);
    EXPECT_EQ(info.colColorEnd.b, 0.7f);
    EXPECT_EQ(info.colColorEnd.a, 0.8f);
    EXPECT_EQ(info.fColorVar, 0.9f);
    EXPECT_EQ(info.fAlphaVar, 0.95f);

    // A new system is stopped, with nothing alive and nothing logged.
    EXPECT_EQ(system.fAge, orbParticleSystem::kStopped);
    EXPECT_EQ(system.nParticlesAlive, 0);
    EXPECT_EQ(system.fScale, 1.0f);
    EXPECT_TRUE(orb.logLines.empty());
    // A stopped system emits nothing on Update, even with a rate of 250.
    system.Update(1.0f);
    EXPECT_EQ(system.nParticlesAlive, 0);
}

TEST_F(ParticleTest, ShortOrUnreadablePresetGivesAStoppedEmptyEmitterAndAWarning)
{
    struct SCase
    {
        const char* name;
        std::string path;
        const char* warning;
    };
    PresetBytes full;
    // A record that would emit at 1000 a second with a size of 1 if it were read, so a truncated
    // copy must not be read in part: every field is expected at 0.
    full.U32(4, 1000).Float(8, -1).Float(12, 5).Float(16, 5).Float(64, 1);
    // Cutting to 127 bytes drops only the last byte of fAlphaVar, yet the whole record is
    // rejected.
    const SCase cases[] = {
        {"127 bytes", full.Resize(127).Write("short.psi"), "fewer than 128"},
        {"empty file", PresetBytes().Resize(0).Write("empty.psi"), "fewer than 128"},
        {"missing file", "/nonexistent/particles/none.psi", "can't be read"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orb.logLines.clear();
        orbParticleSystem system(c.path.c_str(), &sprite);
        const orbParticleSystemInfo& info = system.info;
        EXPECT_EQ(info.sprite, &sprite);
        EXPECT_EQ(info.nEmission, 0);
        EXPECT_EQ(info.fLifetime, 0.0f);
        EXPECT_EQ(info.fParticleLifeMax, 0.0f);
        EXPECT_EQ(info.fSizeStart, 0.0f);
        EXPECT_EQ(info.colColorStart.r, 0.0f);
        EXPECT_EQ(info.fAlphaVar, 0.0f);
        EXPECT_EQ(system.fAge, orbParticleSystem::kStopped);

        // The warning must name the preset's path and give the case's reason in the same log line.
        bool warned = false;
        for (const std::string& line : orb.logLines)
            warned |= line.find("Particle preset " + c.path) != std::string::npos &&
                      line.find(c.warning) != std::string::npos;
        EXPECT_TRUE(warned);

        // The fallback record has a rate of 0, so firing it still births nothing.
        system.Fire();
        system.Update(1.0f);
        EXPECT_EQ(system.nParticlesAlive, 0);
    }
}

TEST_F(ParticleTest, GarbagePresetRunsWithoutFaultingOrOverflowing)
{
    struct SCase
    {
        const char* name;
        std::uint32_t word;  // repeated over the whole record
    };
    const SCase cases[] = {
        {"all bits set: NaNs and a negative rate", 0xFFFFFFFF},
        {"largest floats and a huge rate", 0x7F7FFFFF},
        {"infinities", 0x7F800000},
        {"quiet NaNs", 0x7FC00000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        PresetBytes bytes;
        // The same word fills every 4-byte slot, the sprite slot, the rate, the bRelative byte and
        // its padding included.
        for (std::size_t offset = 0; offset < orbParticleSystemInfo::kFileSize; offset += 4)
            bytes.U32(offset, c.word);
        const std::string path = bytes.Write("garbage.psi");
        orbParticleSystem system(path.c_str(), &sprite);
        // Tracking is on so the bounding-box update also runs on these values.
        system.bUpdateBoundingBox = true;
        system.FireAt(10, 10);
        for (int i = 0; i < 3; ++i)
        {
            system.Update(0.5f);
            system.MoveTo(20.0f * i, 5);
            system.Render(0.5f);
        }
        // Whatever the values, the count stays between 0 and kMaxParticles and Render still hands
        // the sprite its own colour back.
        EXPECT_GE(system.nParticlesAlive, 0);
        EXPECT_LE(system.nParticlesAlive, orbParticleSystem::kMaxParticles);
        EXPECT_EQ(sprite.GetColor(0), 0xFFFFFFFFu);
    }
}

// 60 a second over 1/120 s is half a particle per update; the sum goes 0.5, 1, 1.5, 2, 2.5, 3 and
// only its whole part is born, giving 0, 1, 1, 2, 2, 3.
TEST_F(ParticleTest, FractionalParticlesAreCarriedToTheNextUpdate)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 60;
    orbParticleSystem system(info);
    system.Fire();
    std::vector<int> alive;
    for (int i = 0; i < 6; ++i)
    {
        system.Update(1.0f / 120);
        alive.push_back(system.nParticlesAlive);
    }
    EXPECT_EQ(alive, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

// The cap and the remainder are separate: at the cap nothing is born, yet the half left over from
// 1.5 survives both the cap and a Stop(true) followed by Fire.
TEST_F(ParticleTest, AtFiveHundredNoneIsBornButTheResidueGoesOn)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 64000;
    orbParticleSystem system(info);
    system.Fire();
    system.Update(1.0f / 64);  // 1000 wanted, exactly
    EXPECT_EQ(system.nParticlesAlive, orbParticleSystem::kMaxParticles);

    system.info.nEmission = 32;
    system.Update(3.0f / 64);  // one and a half wanted, none born
    EXPECT_EQ(system.nParticlesAlive, orbParticleSystem::kMaxParticles);

    system.Stop(true);
    system.Fire();
    system.Update(1.0f / 64);  // half a particle plus the half carried
    EXPECT_EQ(system.nParticlesAlive, 1);
}

// Rate 10 over 0.5 s gives 5 a step; the step that brings the age to the 2 s lifetime births none,
// so the count stops at 15, not 20, and the particles, living 10 s, stay.
TEST_F(ParticleTest, LifetimeEndsTheEmissionWhileTheParticlesLiveOn)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 10;
    info.fLifetime = 2.0f;
    orbParticleSystem timed(info);
    timed.Fire();
    EXPECT_EQ(timed.fAge, 0.0f);
    std::vector<int> alive;
    for (int i = 0; i < 6; ++i)
    {
        timed.Update(0.5f);
        alive.push_back(timed.nParticlesAlive);
    }
    EXPECT_EQ(alive, (std::vector<int>{5, 10, 15, 15, 15, 15}));
    EXPECT_EQ(timed.fAge, orbParticleSystem::kStopped);

    info.fLifetime = -1.0f;
    orbParticleSystem endless(info);
    endless.Fire();
    EXPECT_EQ(endless.fAge, orbParticleSystem::kEndless);
    for (int i = 0; i < 8; ++i)
        endless.Update(0.5f);
    EXPECT_EQ(endless.nParticlesAlive, 40);
    // Stop without kill ends emission only; the 40 live particles remain.
    endless.Stop();
    endless.Update(0.5f);
    EXPECT_EQ(endless.nParticlesAlive, 40);
}

TEST_F(ParticleTest, ParticlesDieAtTheirTerminalAge)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 4;
    info.fParticleLifeMin = 1.0f;
    info.fParticleLifeMax = 3.0f;
    orbParticleSystem system(info);
    // Terminal ages 1, 2, 3 and 1.5 (the first of each particle's random numbers).
    std::vector<float> fractions;
    // Terminal age is min + (max - min) x fraction: 1 + 2 x 0 = 1, 1 + 2 x 0.5 = 2, 1 + 2 x 1 = 3,
    // 1 + 2 x 0.25 = 1.5.
    for (float lifeFraction : {0.0f, 0.5f, 1.0f, 0.25f})
    {
        fractions.push_back(lifeFraction);
        // Each birth draws 15 random numbers, so 14 more per particle keep the next particle's
        // first number aligned.
        fractions.insert(fractions.end(), 14, 0.5f);
    }
    orb.QueueRandomFractions(fractions);
    system.Fire();
    system.Update(1.0f);
    system.Stop();
    EXPECT_EQ(system.nParticlesAlive, 4);
    const int expected[][2] = {{1, 3}, {2, 1}, {3, 0}};  // {seconds later, alive}
    for (const auto& step : expected)
    {
        system.Update(1.0f);
        EXPECT_EQ(system.nParticlesAlive, step[1]) << step[0] << " s later";
    }
}

TEST_F(ParticleTest, StopWithKillRemovesEveryParticleAtOnce)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 10;
    orbParticleSystem system(info);
    system.bUpdateBoundingBox = true;
    system.Fire();
    system.Update(1.0f);
    system.Stop();
    EXPECT_EQ(Draw(system).size(), 10u);
    // Kill empties the particles at once and, with tracking on, leaves the box clean.
    system.Stop(true);
    EXPECT_EQ(system.nParticlesAlive, 0);
    EXPECT_TRUE(Draw(system).empty());
    orbRect box;
    EXPECT_TRUE(system.GetBoundingBox(&box)->bClean);
}

TEST_F(ParticleTest, MovesOfAStoppedEmitterJumpAndOfARunningOneSpreadAlongTheWay)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 3;

    orbParticleSystem jumped(info);
    // A stopped emitter has no path: each move is a jump, and particles are born at the last
    // position only.
    jumped.MoveTo(20, 20);
    jumped.MoveTo(100, 50);
    jumped.Fire();
    jumped.Update(1.0f);
    for (const SDrawn& p : Draw(jumped))
    {
        EXPECT_EQ(p.x, 100.0f);
        EXPECT_EQ(p.y, 50.0f);
    }

    orbParticleSystem running(info);
    running.FireAt(0, 0);
    // Three a second over zero time births none, so all three come from the next update, after the
    // move.
    running.Update(0.0f);
    running.MoveTo(100, 50);
    std::vector<float> fractions;
    for (float along : {0.0f, 0.5f, 1.0f})
    {
        // The second number places a birth along the way from the old position to the new: 0 at
        // (0, 0), 0.5 at (50, 25), 1 at (100, 50); the jitter numbers at 0.5 give an offset of 0.
        fractions.push_back(0.5f);
        fractions.push_back(along);
        fractions.insert(fractions.end(), 13, 0.5f);
    }
    orb.QueueRandomFractions(fractions);
    running.Update(1.0f);
    const std::vector<SDrawn> drawn = Draw(running);
    ASSERT_EQ(drawn.size(), 3u);
    const float expected[3][2] = {{0, 0}, {50, 25}, {100, 50}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(drawn[i].x, expected[i][0]) << "particle " << i;
        EXPECT_EQ(drawn[i].y, expected[i][1]) << "particle " << i;
    }
}

TEST_F(ParticleTest, RandomNumbersAreDrawnInTheFixedOrder)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 1;
    info.fParticleLifeMin = 1;
    info.fParticleLifeMax = 2;
    info.fSpread = 0.5f;
    info.fSpeedMin = 3;
    info.fSpeedMax = 4;
    info.fGravityMin = 5;
    info.fGravityMax = 6;
    info.fRadialAccelMin = 7;
    info.fRadialAccelMax = 8;
    info.fTangentialAccelMin = 9;
    info.fTangentialAccelMax = 10;
    info.fSizeStart = 1;
    info.fSizeEnd = 3;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 2;
    info.fSpinEnd = 6;
    info.fSpinVar = 0.25f;
    info.colColorStart = orbColorRGB(0.2f, 0.4f, 0.6f, 1.0f);
    info.colColorEnd = orbColorRGB(0.6f, 0.8f, 0.2f, 0.0f);
    info.fColorVar = 0.5f;
    info.fAlphaVar = 0.25f;
    orbParticleSystem system(info);
    system.Fire();
    system.Update(1.0f);

    // Each range follows from the preset: size 1 to 1 + (3 - 1) x 0.5 = 2, spin 2 to 2 + (6 - 2) x
    // 0.25 = 3, blue 0.6 to 0.6 + (0.2 - 0.6) x 0.5 = 0.4. Changing the order shifts every queued
    // fraction in the other tests.
    const RecordingORB::SRandomCall expected[] = {
        {1, 2},           // terminal age
        {0, 1},           // where on the way
        {-2, 2},          // x jitter
        {-2, 2},          // y jitter
        {0, 0.5f},        // spread
        {3, 4},           // speed
        {5, 6},           // gravity
        {7, 8},           // radial
        {9, 10},          // tangential
        {1, 2},           // size: start to start + (end - start) x variation
        {2, 3},           // spin
        {0.2f, 0.4f},     // red
        {0.4f, 0.6f},     // green
        {0.6f, 0.4f},     // blue
        {1.0f, 0.75f},    // alpha, with its own variation
    };
    ASSERT_EQ(orb.randomCalls.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_FLOAT_EQ(orb.randomCalls[i].min, expected[i].min) << "call " << i;
        EXPECT_FLOAT_EQ(orb.randomCalls[i].max, expected[i].max) << "call " << i;
    }
}

TEST_F(ParticleTest, ParticlesAreBornAndMovedByThePresetsFormulas)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 1;
    info.fParticleLifeMin = 1;
    info.fParticleLifeMax = 3;
    info.fSpeedMin = info.fSpeedMax = 10;
    info.fGravityMin = info.fGravityMax = 20;
    info.fRadialAccelMin = info.fRadialAccelMax = 5;
    info.fTangentialAccelMin = info.fTangentialAccelMax = 3;
    info.fSizeStart = 1;
    info.fSizeEnd = 3;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 0.5f;
    info.fSpinEnd = 1.5f;
    info.fSpinVar = 1;
    info.colColorStart = orbColorRGB(1, 0, 0, 1);
    info.colColorEnd = orbColorRGB(0, 1, 0, 0);
    info.fColorVar = 0.5f;
    info.fAlphaVar = 1;
    orbParticleSystem system(info);
    // A non-white sprite colour, so the check after Draw can see that Render restores it.
    sprite.SetColor(0xFF112233);

    // Terminal age 2; jitter +2 across and +1 down; the rest at the middle of its range.
    orb.QueueRandomFractions({0.5f, 0.5f, 1.0f, 0.75f});
    system.FireAt(100, 100);
    system.Update(1.0f);
    system.Stop();

    std::vector<SDrawn> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, 102);
    EXPECT_FLOAT_EQ(drawn[0].y, 101);
    EXPECT_NEAR(drawn[0].size, 1.5f, 1e-5f);  // between 1 and 1 + (3 - 1) x 0.5
    EXPECT_NEAR(drawn[0].angle, 0.0f, 1e-6f);  // spin x age, age 0
    // r 0.75, g 0.25, b 0, a 0.5, each x 255 truncated.
    EXPECT_EQ(drawn[0].color, 0x7FBF3F00u);
    // The sprite gets its own colour back.
    EXPECT_EQ(sprite.GetColor(0), 0xFF112233u);
    EXPECT_EQ(sprite.GetColor(3), 0xFF112233u);

    // Half a second on: the velocity (straight up at 10) takes the radial push
    // away from the emitter, the tangential one across it, and gravity.
    system.Update(0.5f);
    // Colour also moves toward its end at (end - start) / terminal age per second: red (0 - 0.75)
    // / 2 x 0.5 = -0.1875, giving 0.5625.
    const float length = std::sqrt(5.0f);
    const float dx = 2 / length, dy = 1 / length;
    const float vx = 0.5f * (5 * dx + 3 * -dy);
    const float vy = -10 + 0.5f * (5 * dy + 3 * dx) + 0.5f * 20;
    drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 1u);
    // The step moves by the velocity after this step's accelerations: vy already holds gravity's
    // 0.5 x 20 when it is multiplied by 0.5.
    EXPECT_NEAR(drawn[0].x, 102 + 0.5f * vx, 0.01f);
    EXPECT_NEAR(drawn[0].y, 101 + 0.5f * vy, 0.01f);
    EXPECT_NEAR(drawn[0].size, 1.5f + 0.75f * 0.5f, 1e-5f);   // size delta (3 - 1.5) / 2
    EXPECT_NEAR(drawn[0].angle, (1.0f + 0.25f * 0.5f) * 0.5f, 1e-5f);  // spin 1 + (1.5 - 1) / 2 x 0.5, times age
    // r 0.5625, g 0.4375, b 0, a 0.375.
    EXPECT_EQ(drawn[0].color, 0x5F8F6F00u);
}

TEST_F(ParticleTest, AlphaFactorAndTheSpritesOwnTint)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 1;
    orbParticleSystem colored(info);
    colored.Fire();
    colored.Update(1.0f);
    // The factor scales only the alpha: 1 x 0.5 x 255 truncates to 0x7F, with the RGB left white.
    colored.Render(0.5f);
    EXPECT_EQ(orb.quads.back().v[0].col, 0x7FFFFFFFu);

    // A negative start red keeps the sprite's RGB and takes only the alpha.
    info.colColorStart = orbColorRGB(-1, 0, 0, 1);
    info.colColorEnd = orbColorRGB(-1, 0, 0, 1);
    orbParticleSystem tinted(info);
    sprite.SetColor(0x20336699);
    tinted.Fire();
    tinted.Update(1.0f);
    tinted.Render(0.5f);
    // The sprite's own alpha 0x20 does not reach the quad: the particle's alpha times the factor
    // does.
    EXPECT_EQ(orb.quads.back().v[0].col, 0x7F336699u);
    tinted.Render();
    EXPECT_EQ(orb.quads.back().v[2].col, 0xFF336699u);
    EXPECT_EQ(sprite.GetColor(0), 0x20336699u);
}

TEST_F(ParticleTest, WithoutASpriteNothingIsDrawn)
{
    orbParticleSystemInfo info = Preset();
    info.sprite = nullptr;
    info.nEmission = 10;
    orbParticleSystem system(info);
    system.Fire();
    system.Update(1.0f);
    // Particles are simulated and counted without a sprite; only drawing needs one.
    EXPECT_EQ(system.nParticlesAlive, 10);
    system.Render();
    system.Render(0.5f);
    EXPECT_TRUE(orb.quads.empty());
}

TEST_F(ParticleTest, OffsetScaleAndBoundingBox)
{
    orbParticleSystemInfo info = Preset();
    info.nEmission = 2;
    orbParticleSystem system(info);
    system.fTx = 5;
    system.fTy = 7;
    system.fScale = 2;
    system.bUpdateBoundingBox = true;
    // Two particles jittered to (8, 19) and (12, 21) around the emitter at (10, 20).
    std::vector<float> fractions = {0.5f, 0.5f, 0.0f, 0.25f};
    fractions.insert(fractions.end(), 11, 0.5f);
    fractions.insert(fractions.end(), {0.5f, 0.5f, 1.0f, 0.75f});
    orb.QueueRandomFractions(fractions);
    system.FireAt(10, 20);
    system.Update(1.0f);

    const std::vector<SDrawn> drawn = Draw(system);
    ASSERT_EQ(drawn.size(), 2u);
    // Drawn at offset plus scale times place; the size 1 doubles to 2.
    EXPECT_FLOAT_EQ(drawn[0].x, 5 + 2 * 8.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, 7 + 2 * 19.0f);
    EXPECT_FLOAT_EQ(drawn[0].size, 2.0f);

    orbRect box;
    EXPECT_EQ(system.GetBoundingBox(&box), &box);
    EXPECT_FALSE(box.bClean);
    // The box is the particles' places times fScale, without the offset: 2 x 8 = 16 and 2 x 21 =
    // 42, where drawing adds 5 and 7.
    EXPECT_FLOAT_EQ(box.x1, 16);
    EXPECT_FLOAT_EQ(box.y1, 38);
    EXPECT_FLOAT_EQ(box.x2, 24);
    EXPECT_FLOAT_EQ(box.y2, 42);

    // Without tracking the box is left alone.
    orbParticleSystem untracked(info);
    untracked.FireAt(10, 20);
    untracked.Update(1.0f);
    // The untracked system's own box stays empty, and GetBoundingBox copies it over the box's
    // earlier contents.
    EXPECT_TRUE(untracked.GetBoundingBox(&box)->bClean);
}

TEST_F(ParticleTest, CopyHoldsItsOwnEngineReferenceAndParticles)
{
    {
        orbParticleSystemInfo info = Preset();
        info.nEmission = 4;
        info.fSpeedMin = info.fSpeedMax = 10;
        orbParticleSystem original(info);
        original.FireAt(50, 50);
        original.Update(1.0f);
        // One reference is held by the sprite and one by the system; the copy adds a third, and
        // after the scope only the sprite's is left.
        EXPECT_EQ(orb.References(), 2);  // the sprite's and the system's

        orbParticleSystem copy(original);
        EXPECT_EQ(orb.References(), 3);
        EXPECT_EQ(copy.nParticlesAlive, 4);
        EXPECT_EQ(copy.fAge, original.fAge);
        const std::vector<SDrawn> a = Draw(original), b = Draw(copy);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_EQ(a[i].x, b[i].x);
            EXPECT_EQ(a[i].y, b[i].y);
        }

        // Killing the copy's particles leaves the original's four, so the copy's particles are its
        // own.
        copy.Stop(true);
        EXPECT_EQ(original.nParticlesAlive, 4);
    }
    EXPECT_EQ(orb.References(), 1);
}

} // namespace
