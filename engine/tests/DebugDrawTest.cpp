// Debug drawing asks the engine for the right lines and quad.
#include "engine/DebugDraw.h"
#include "engine/ORB_Impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Coordinates match within 1e-4, so points that went through a matrix still compare equal despite
// float rounding, while colour and depth must match exactly.
struct SLine
{
    float x1, y1, x2, y2;
    std::uint32_t color;
    float z;
    bool operator==(const SLine& o) const
    {
        return std::fabs(x1 - o.x1) < 1e-4f && std::fabs(y1 - o.y1) < 1e-4f && std::fabs(x2 - o.x2) < 1e-4f
            && std::fabs(y2 - o.y2) < 1e-4f && color == o.color && z == o.z;
    }
};

std::ostream& operator<<(std::ostream& out, const SLine& l)
{
    // Lets gtest print the lines of a failed comparison; the colour is shown in hex, and std::dec
    // restores decimal for the depth and for later output.
    return out << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ") " << std::hex << l.color
               << std::dec << " z " << l.z;
}

// An engine that records what it is asked to draw.
class RecordingORB : public ORB_Impl
{
public:
    // Only lines and quads are captured here; every other call goes to the engine core as it is.
    RecordingORB() = default;
    ~RecordingORB() override = default;

    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z) override
    {
        lines.push_back({x1, y1, x2, y2, color, z});
    }
    void Gfx_RenderQuad(const orbQuad* quad) override { quads.push_back(*quad); }

    std::vector<SLine> lines;
    std::vector<orbQuad> quads;
};

} // namespace

TEST(DebugDraw, FilledRectangleIsOneTranslucentUntexturedQuad)
{
    RecordingORB orb;
    RenderRectFilled(orb, {10, 20, 30, 40});
    ASSERT_EQ(orb.quads.size(), 1u);
    const orbQuad& quad = orb.quads[0];
    // The rectangle is read as x, y, width, height: corners span 10 to 40 and 20 to 60, listed
    // clockwise from the top left.
    const float xs[4] = {10, 40, 40, 10}, ys[4] = {20, 20, 60, 60};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.v[i].x, xs[i]);
        EXPECT_EQ(quad.v[i].y, ys[i]);
        EXPECT_EQ(quad.v[i].z, 0.0f);
        EXPECT_EQ(quad.v[i].col, 0xAA00000Fu);
    }
    EXPECT_EQ(quad.tex, 0u);
    EXPECT_EQ(quad.maskTex, 0u);
    EXPECT_EQ(quad.blend, BLEND_ALPHABLEND);
    EXPECT_TRUE(orb.lines.empty());
}

TEST(DebugDraw, OutlineIsFourEdges)
{
    RecordingORB orb;
    RenderRectOutline(orb, {10, 20, 30, 40}, 0xFF00FF00u);
    // Each edge is expected at depth 0.5, and in this order: top, bottom, left, right.
    std::vector<SLine> expected = {
        {10, 20, 40, 20, 0xFF00FF00u, 0.5f},  // top
        {10, 60, 40, 60, 0xFF00FF00u, 0.5f},  // bottom
        {10, 20, 10, 60, 0xFF00FF00u, 0.5f},  // left
        {40, 20, 40, 60, 0xFF00FF00u, 0.5f},  // right
    };
    EXPECT_EQ(orb.lines, expected);
}

TEST(DebugDraw, TransformedOutlineJoinsTheMappedCorners)
{
    RecordingORB orb;
    SMatrix2D m;
    m.Scale(2, 2);
    // Scale then Translate maps a point as x' = 2x + 100, y' = 2y: corner (1, 2) goes to (102, 4)
    // and corner (5, 4) to (110, 8).
    m.Translate(100, 0);
    // Corners given the wrong way round still give the rectangle's corners.
    RenderTransformedRectOutline(orb, m, orbRect(5, 4, 1, 2), 0xFFFFFFFFu);
    std::vector<SLine> expected = {
        {102, 4, 110, 4, 0xFFFFFFFFu, 0.5f},
        {110, 4, 110, 8, 0xFFFFFFFFu, 0.5f},
        {110, 8, 102, 8, 0xFFFFFFFFu, 0.5f},
        {102, 8, 102, 4, 0xFFFFFFFFu, 0.5f},
    };
    EXPECT_EQ(orb.lines, expected);
}

TEST(DebugDraw, CrossMarkerIsTwoDiagonals)
{
    RecordingORB orb;
    RenderCrossMarker(orb, 50, 60, 0xFFFF0000u);
    // Each diagonal reaches 10 pixels out from (50, 60) on both axes, spanning 40 to 60 across and
    // 50 to 70 down.
    std::vector<SLine> expected = {
        {40, 50, 60, 70, 0xFFFF0000u, 0.5f},
        {40, 70, 60, 50, 0xFFFF0000u, 0.5f},
    };
    EXPECT_EQ(orb.lines, expected);
}
