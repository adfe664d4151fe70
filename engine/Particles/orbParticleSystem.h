// orbParticleSystem: the engine's particle emitter, up to 500 live particles drawn with one shared sprite.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "engine/Particles/orbColorRGB.h"
#include "engine/Particles/orbParticleSystemInfo.h"
#include "engine/Particles/orbVector.h"
#include "engine/Sprite/orbEngineReference.h"
#include "engine/orbRect.h"

// One live particle.
struct orbParticle
{
    orbVector vecLocation;
    orbVector vecVelocity;
    float fGravity;
    float fRadialAccel;
    float fTangentialAccel;
    float fSpin;
    float fSpinDelta;
    float fSize;
    float fSizeDelta;
    orbColorRGB colColor;
    orbColorRGB colColorDelta;
    float fAge;
    float fTerminalAge;
};

// All variation comes from the engine's Random_Float. Nothing is allocated
// while emitting or updating: the particles live in one fixed array, and a
// dying particle is replaced by the last live one, so their order changes.
class orbParticleSystem
{
public:
    static constexpr int kMaxParticles = 500;
    // Values of fAge besides the seconds since Fire.
    static constexpr float kStopped = -2.0f;
    static constexpr float kEndless = -1.0f;

    // Reads the preset through the engine's resource loader; the system
    // starts stopped and draws with the sprite (not owned; null draws
    // nothing). A file that cannot be read or holds fewer than 128 bytes
    // gives an all-zero preset, and a warning in the engine log.
    orbParticleSystem(const char* filename, orbSprite* sprite);
    explicit orbParticleSystem(const orbParticleSystemInfo& preset);

    void Update(float dt);
    void Render() { Render(1.0f); }
    // Every particle's alpha multiplied by the factor.
    void Render(float alphaFactor);

    void Fire();
    // Stops, moves, fires: emission starts at the new point only.
    void FireAt(float x, float y);
    // Ends the emission; the live particles fade out unless killed.
    void Stop(bool killParticles = false);
    // Moves the emitter; live particles stay where they are. The next
    // Update spreads its new particles along the way, unless stopped.
    void MoveTo(float x, float y);

    // The box around the particles, all four coordinates multiplied by the
    // drawing scale (the offset is not added). Kept only with box tracking on.
    orbRect* GetBoundingBox(orbRect* rect) const;

    // Shared with every Lua value naming this system: its owner's entity deletes it.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

    orbParticleSystemInfo info;
    float fAge = kStopped;  // kStopped, kEndless, or seconds since Fire
    // Set by the owner: drawing offset and scale, box tracking, live count.
    float fTx = 0.0f, fTy = 0.0f;
    float fScale = 1.0f;
    bool bUpdateBoundingBox = false;
    int nParticlesAlive = 0;

private:
    void Emit(float dt);

    orbEngineReference m_orb;
    float m_fEmissionResidue = 0.0f;
    orbVector m_vecPrevLocation;
    orbVector m_vecLocation;
    orbRect m_rectBoundingBox;
    orbParticle m_particles[kMaxParticles] = {};
    CScriptLife m_life;
};
