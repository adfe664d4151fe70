// Shared pieces of the drawing tests: quads made to measure, and the
// back-buffer pixel a recorded vertex lands on.
#pragma once

#include "engine/ORB.h"
#include "platform/graphics/headless/HeadlessDevice.h"

#include <cstdint>

// A quad over the rectangle with texture and mask coordinates 0..1, opaque
// white, drawn the way sprites draw by default (stencil mode 0, clamped).
orbQuad MakeQuad(float x, float y, float width, float height, HTEXTURE texture = 0, int blend = BLEND_DEFAULT);

struct SPoint
{
    float x, y;
};

// Where the vertex lands on a back buffer (or target) of that size, in
// pixels from the top left, through the draw's view and projection.
SPoint Landing(const platform::graphics::DrawRecord& draw, const platform::graphics::Vertex& vertex, int width,
               int height);
