// orbParticleSystem: preset loading, emission, motion and drawing of the particles.
#include "engine/Particles/orbParticleSystem.h"

#include "engine/Sprite/orbSprite.h"

#include <cmath>
#include <string>

namespace {

// Subtracting this from fDirection turns the preset's 0 (straight up) into -pi/2, whose cos and
// sin give (0, -1), which points up when y grows downward.
constexpr float kHalfPi = 1.57079632679489661923f;

} // namespace

// The preset's bytes are freed whichever branch runs. The sprite is set after ReadPreset, which
// leaves that field alone.
orbParticleSystem::orbParticleSystem(const char* filename, orbSprite* sprite)
{
    std::uint32_t size = 0;
    void* bytes = m_orb->Resource_Load(filename, &size);
    // A null filename gives an empty name in the log messages.
    const std::string name = filename ? filename : "";
    // An unread or short preset would leave the emitter with undefined
    // values; it gets an empty one instead, which emits nothing.
    if (!bytes)
        m_orb->System_Log("%s", ("Particle preset " + name + " can't be read; the emitter gets an empty preset.").c_str());
    else if (size < orbParticleSystemInfo::kFileSize)
        m_orb->System_Log("%s", ("Particle preset " + name + " holds " + std::to_string(size) +
                                 " bytes, fewer than 128; the emitter gets an empty preset.")
                                    .c_str());
    else
        info.ReadPreset(static_cast<const unsigned char*>(bytes));
    if (bytes)
        m_orb->Resource_Free(bytes);
    info.sprite = sprite;
}

orbParticleSystem::orbParticleSystem(const orbParticleSystemInfo& preset) : info(preset) {}

void orbParticleSystem::Fire()
{
    // An endless preset (fLifetime -1) sets kEndless, which Update never advances, so only Stop
    // ends its emission; any other lifetime counts up from 0.
    fAge = info.fLifetime == kEndless ? kEndless : 0.0f;
}

void orbParticleSystem::FireAt(float x, float y)
{
    // Stopping first makes MoveTo see kStopped and put the previous location at the new point, so
    // no particles are sprayed along the jump from the old one.
    Stop();
    MoveTo(x, y);
    Fire();
}

void orbParticleSystem::Stop(bool killParticles)
{
    fAge = kStopped;
    if (killParticles)
    {
        nParticlesAlive = 0;
        m_rectBoundingBox.Clear();
    }
}

void orbParticleSystem::MoveTo(float x, float y)
{
    // A stopped system must not spray particles along the jump when it fires.
    m_vecPrevLocation = fAge == kStopped ? orbVector(x, y) : m_vecLocation;
    m_vecLocation = orbVector(x, y);
}

// rect must point to storage; it is filled and returned.
orbRect* orbParticleSystem::GetBoundingBox(orbRect* rect) const
{
    *rect = m_rectBoundingBox;
    rect->x1 *= fScale;
    rect->y1 *= fScale;
    rect->x2 *= fScale;
    rect->y2 *= fScale;
    return rect;
}

void orbParticleSystem::Update(float dt)
{
    // Only a counting age advances. For example, with fLifetime 2, fAge 1.99 and dt 0.02, the age
    // passes 2 and the system stops, so this Update moves the live particles but emits none.
    if (fAge >= 0.0f)
    {
        fAge += dt;
        if (fAge >= info.fLifetime)
            fAge = kStopped;
    }
    // The box is rebuilt from nothing each Update, out of the surviving and new particles.
    if (bUpdateBoundingBox)
        m_rectBoundingBox.Clear();

    // i advances only past a live particle; a removed slot is processed again with its new
    // contents.
    for (int i = 0; i < nParticlesAlive;)
    {
        orbParticle& particle = m_particles[i];
        particle.fAge += dt;
        // When the dying particle is the last live one, it is copied onto itself, and the loop
        // ends because i now equals the count.
        if (particle.fAge >= particle.fTerminalAge)
        {
            // The last live particle takes the slot and is processed next.
            --nParticlesAlive;
            particle = m_particles[nParticlesAlive];
            continue;
        }
        orbVector outward = particle.vecLocation - m_vecLocation;
        outward.Normalize();
        const orbVector radial = outward * particle.fRadialAccel;
        // (-y, x) is the outward direction turned a quarter turn, so this pushes the particle
        // around the emitter rather than away from it.
        const orbVector tangential = orbVector(-outward.y, outward.x) * particle.fTangentialAccel;
        particle.vecVelocity += (radial + tangential) * dt;
        particle.vecVelocity.y += particle.fGravity * dt;
        particle.vecLocation += particle.vecVelocity * dt;
        particle.fSpin += particle.fSpinDelta * dt;
        particle.fSize += particle.fSizeDelta * dt;
        particle.colColor += particle.colColorDelta * dt;
        if (bUpdateBoundingBox)
            m_rectBoundingBox.Encapsulate(particle.vecLocation.x, particle.vecLocation.y);
        ++i;
    }

    // Emission comes after the motion, so a new particle is not moved in its first frame.
    if (fAge != kStopped)
        Emit(dt);
    // The next Update's path for new particles starts here unless MoveTo is called first.
    m_vecPrevLocation = m_vecLocation;
}

// The random numbers are drawn in a fixed order per particle (terminal age,
// position on the way, x and y jitter, spread, speed, gravity, radial,
// tangential, size, spin, red, green, blue, alpha), so a seeded run repeats.
void orbParticleSystem::Emit(float dt)
{
    // The fraction carries over. For example, 30 per second at dt 0.05 gives 1.5: one particle now
    // with 0.5 kept, then 2.0 gives two next frame.
    const float needed = info.nEmission * dt + m_fEmissionResidue;
    // Kept as a float: a huge step must not overflow a conversion to int.
    const float created = std::trunc(needed);
    m_fEmissionResidue = needed - created;

    // Past kMaxParticles the rest are dropped, and the residue is not restored.
    for (float n = 0.0f; n < created && nParticlesAlive < kMaxParticles; n += 1.0f)
    {
        orbParticle& particle = m_particles[nParticlesAlive];
        particle.fAge = 0.0f;
        particle.fTerminalAge = m_orb->Random_Float(info.fParticleLifeMin, info.fParticleLifeMax);

        // New particles are spread along the way from the previous location to the current one,
        // each with up to 2 pixels of jitter.
        particle.vecLocation = m_vecPrevLocation + (m_vecLocation - m_vecPrevLocation) * m_orb->Random_Float(0.0f, 1.0f);
        particle.vecLocation.x += m_orb->Random_Float(-2.0f, 2.0f);
        particle.vecLocation.y += m_orb->Random_Float(-2.0f, 2.0f);

        // Drawing 0..fSpread and subtracting half of it centres the cone on the direction: a
        // spread of 1 gives -0.5..0.5 around it.
        float angle = info.fDirection - kHalfPi + m_orb->Random_Float(0.0f, info.fSpread) - info.fSpread / 2.0f;
        if (info.bRelative)
            angle += (m_vecPrevLocation - m_vecLocation).Angle() + kHalfPi;
        particle.vecVelocity = orbVector(std::cos(angle), std::sin(angle)) *
                               m_orb->Random_Float(info.fSpeedMin, info.fSpeedMax);

        particle.fGravity = m_orb->Random_Float(info.fGravityMin, info.fGravityMax);
        particle.fRadialAccel = m_orb->Random_Float(info.fRadialAccelMin, info.fRadialAccelMax);
        particle.fTangentialAccel = m_orb->Random_Float(info.fTangentialAccelMin, info.fTangentialAccelMax);

        // With fSizeVar 0 the size starts exactly at fSizeStart. For example, start 1, end 3 and
        // var 0.5 give 1..2; a drawn 1.5 with terminal age 2 has delta 0.75, so it reaches 3 as it
        // dies.
        particle.fSize = m_orb->Random_Float(info.fSizeStart,
                                             info.fSizeStart + (info.fSizeEnd - info.fSizeStart) * info.fSizeVar);
        particle.fSizeDelta = (info.fSizeEnd - particle.fSize) / particle.fTerminalAge;
        particle.fSpin = m_orb->Random_Float(info.fSpinStart,
                                             info.fSpinStart + (info.fSpinEnd - info.fSpinStart) * info.fSpinVar);
        particle.fSpinDelta = (info.fSpinEnd - particle.fSpin) / particle.fTerminalAge;

        const orbColorRGB& start = info.colColorStart;
        const orbColorRGB& end = info.colColorEnd;
        orbColorRGB& color = particle.colColor;
        color.r = m_orb->Random_Float(start.r, start.r + (end.r - start.r) * info.fColorVar);
        color.g = m_orb->Random_Float(start.g, start.g + (end.g - start.g) * info.fColorVar);
        color.b = m_orb->Random_Float(start.b, start.b + (end.b - start.b) * info.fColorVar);
        color.a = m_orb->Random_Float(start.a, start.a + (end.a - start.a) * info.fAlphaVar);
        particle.colColorDelta = orbColorRGB((end.r - color.r) / particle.fTerminalAge,
                                             (end.g - color.g) / particle.fTerminalAge,
                                             (end.b - color.b) / particle.fTerminalAge,
                                             (end.a - color.a) / particle.fTerminalAge);

        if (bUpdateBoundingBox)
            m_rectBoundingBox.Encapsulate(particle.vecLocation.x, particle.vecLocation.y);
        ++nParticlesAlive;
    }
}

void orbParticleSystem::Render(float alphaFactor)
{
    orbSprite* sprite = info.sprite;
    if (!sprite)
        return;
    const std::uint32_t spriteColor = sprite->GetColor(0);
    // A negative start red keeps the sprite's own colour, and only the alpha is taken from the
    // particle.
    const bool keepSpriteColor = info.colColorStart.r < 0.0f;
    for (int i = 0; i < nParticlesAlive; ++i)
    {
        const orbParticle& particle = m_particles[i];
        std::uint32_t color;
        if (keepSpriteColor)
        {
            // Keeps the sprite's RGB bytes and puts the particle's alpha, scaled by the factor, in
            // the top byte.
            color = (spriteColor & 0x00FFFFFFu) + (orbColorLane(alphaFactor * particle.colColor.a) << 24);
        }
        else
        {
            orbColorRGB faded = particle.colColor;
            faded.a *= alphaFactor;
            color = faded.GetHWColor();
        }
        sprite->SetColor(color);
        sprite->RenderEx(fTx + fScale * particle.vecLocation.x, fTy + fScale * particle.vecLocation.y,
                         particle.fSpin * particle.fAge, fScale * particle.fSize);
    }
    // The sprite's own colour comes back, since the loop left it at the last particle's colour.
    sprite->SetColor(spriteColor);
}
