// orbParticleSystemInfo: the preset of a particle emitter, read from a 128-byte preset record.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "engine/Particles/orbColorRGB.h"

#include <cstddef>

class orbSprite;

// In memory the first field holds the sprite the particles are drawn with
// (not owned); in a preset file its four bytes are ignored.
struct orbParticleSystemInfo
{
    // The record in a preset file, little-endian, no header.
    static constexpr std::size_t kFileSize = 128;

    orbSprite* sprite = nullptr;
    int nEmission = 0;           // particles per second
    float fLifetime = 0.0f;      // seconds of emission; -1 for ever
    float fParticleLifeMin = 0.0f;
    float fParticleLifeMax = 0.0f;
    float fDirection = 0.0f;     // radians, 0 straight up
    float fSpread = 0.0f;        // radians, the full width of the cone
    bool bRelative = false;      // direction relative to the emitter's motion
    float fSpeedMin = 0.0f;      // pixels per second
    float fSpeedMax = 0.0f;
    float fGravityMin = 0.0f;    // pixels per second squared, positive down
    float fGravityMax = 0.0f;
    float fRadialAccelMin = 0.0f;  // away from the emitter
    float fRadialAccelMax = 0.0f;
    float fTangentialAccelMin = 0.0f;
    float fTangentialAccelMax = 0.0f;
    float fSizeStart = 0.0f;     // scale of the sprite
    float fSizeEnd = 0.0f;
    float fSizeVar = 0.0f;       // 0..1
    float fSpinStart = 0.0f;     // radians per second
    float fSpinEnd = 0.0f;
    float fSpinVar = 0.0f;       // 0..1
    // A negative start red keeps the sprite's own colour and takes only the alpha from here.
    orbColorRGB colColorStart;
    orbColorRGB colColorEnd;
    float fColorVar = 0.0f;      // 0..1, red, green and blue
    float fAlphaVar = 0.0f;      // 0..1

    // The fields of a preset record (kFileSize bytes); the sprite is left as it is.
    void ReadPreset(const unsigned char* bytes);

    // Lua reaches a system's settings by reference ("info"): the value reads as gone with them.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

private:
    CScriptLife m_life;
};
