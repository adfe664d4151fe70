// The demo's drawing primitives over the engine core: an animated sprite on a
// frame strip painted in code, a particle fountain, and text in the built-in
// "SystemFont" and in a BMFont font.
#pragma once

#include "engine/Animation/orbAnimation.h"
#include "engine/Font/orbFont.h"
#include "engine/Particles/orbParticleSystem.h"

#include <memory>
#include <string>

class CDemoPrimitives
{
public:
    // The engine must be started. The spark texture is borrowed for the
    // particles; the BMFont descriptor is read from the path given.
    CDemoPrimitives(ORB& orb, HTEXTURE spark, const std::string& bmfontPath);
    // Frees the frame strip; the fonts free their own pages.
    ~CDemoPrimitives();
    CDemoPrimitives(const CDemoPrimitives&) = delete;
    CDemoPrimitives& operator=(const CDemoPrimitives&) = delete;

    void Update(float dt);
    // Inside an open scene.
    void Render();

private:
    ORB& m_orb;
    HTEXTURE m_strip = 0;
    std::unique_ptr<orbAnimation> m_animation;
    std::unique_ptr<orbSprite> m_spark;
    std::unique_ptr<orbParticleSystem> m_fountain;
    std::unique_ptr<orbFont> m_systemFont;
    std::unique_ptr<orbFont> m_bmfont;
};
