// Quads for the drawing tests and the mapping of recorded vertices.
#include "engine/tests/GfxTestSupport.h"

orbQuad MakeQuad(float x, float y, float width, float height, HTEXTURE texture, int blend)
{
    orbQuad quad{};
    // Corners go clockwise from the top left, with y growing downward, and each one doubles as its
    // texture and mask coordinate, so v[2] is the far corner: MakeQuad(10, 20, 30, 40) puts v[2]
    // at (40, 60) with coordinates (1, 1).
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = orbVertex{x + corners[i][0] * width, y + corners[i][1] * height, 0.5f, 0xFFFFFFFF,
                              corners[i][0], corners[i][1], corners[i][0], corners[i][1]};
    quad.tex = texture;
    quad.blend = blend;
    quad.maskScaleX = quad.maskScaleY = 1.0f;
    quad.clamp = true;
    return quad;
}

SPoint Landing(const platform::graphics::DrawRecord& draw, const platform::graphics::Vertex& vertex, int width,
               int height)
{
    using namespace platform::graphics;
    // The point is a row vector on the left, so out = p · view · projection.
    Matrix m = Multiply(draw.state.view, draw.state.projection);
    float p[4] = {vertex.x, vertex.y, vertex.z, 1.0f};
    float out[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            out[column] += p[row] * m.m[row][column];
    // Perspective divide, then clip space -1..1 to pixels with y flipped: (-1, 1) lands at (0, 0)
    // and (1, -1) at (width, height).
    float ndcX = out[0] / out[3], ndcY = out[1] / out[3];
    return {(ndcX + 1.0f) * 0.5f * width, (1.0f - ndcY) * 0.5f * height};
}
