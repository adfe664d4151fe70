// orbDistortionMesh: the grid's nodes after construction, SetTextureRect and Clear.
#include "engine/DistortionMesh/orbDistortionMesh.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Each test gets a fresh RecordingORB, whose References() count shows whether a mesh holds the
// engine and whose AddTexture makes a texture of a given size.
class MeshTest : public ::testing::Test
{
protected:
    RecordingORB orb;
};

TEST_F(MeshTest, NewMeshHasWhiteNodesAtTheOriginAndDrawsWithDepthWrites)
{
    {
        orbDistortionMesh mesh(3, 2);
        // The count is 1 while the mesh lives and 0 once its scope closes, so the mesh holds one
        // engine reference for its lifetime.
        EXPECT_EQ(orb.References(), 1);
        EXPECT_EQ(mesh.GetColumns(), 3);
        EXPECT_EQ(mesh.GetRows(), 2);
        EXPECT_EQ(mesh.GetTexture(), 0u);
        EXPECT_EQ(mesh.GetBlendMode(), BLEND_ALPHABLEND | BLEND_ZWRITE);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
            {
                const orbVertex* node = mesh.GetNode(col, row);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(node->x, 0.0f);
                EXPECT_EQ(node->y, 0.0f);
                EXPECT_EQ(node->tx, 0.0f);
                EXPECT_EQ(node->ty, 0.0f);
                EXPECT_EQ(node->z, 0.5f);
                EXPECT_EQ(node->col, 0xFFFFFFFFu);
            }
        // Column 3 and row 2 are one past the last index and -1 is below the first; each gives
        // null.
        EXPECT_EQ(mesh.GetNode(3, 0), nullptr);
        EXPECT_EQ(mesh.GetNode(0, 2), nullptr);
        EXPECT_EQ(mesh.GetNode(-1, 0), nullptr);
    }
    EXPECT_EQ(orb.References(), 0);
}

TEST_F(MeshTest, TextureRectangleLaysTheNodesOnTheGrid)
{
    struct SCase
    {
        const char* name;
        int surface;  // square texture; 0: none
        float x, y, w, h;
        float lastX, lastY, lastU, lastV, firstU, firstV;
    };
    // Worked row: a 128 texture with rectangle (32, 64, 64, 32) puts the last node at u = (32 +
    // 64) / 128 = 0.75 and v = (64 + 32) / 128 = 0.75, the first at 32 / 128 and 64 / 128.
    const SCase cases[] = {
        {"on a texture", 128, 0, 0, 64, 32, 64, 32, 0.5f, 0.25f, 0, 0},
        {"offset on a texture", 128, 32, 64, 64, 32, 64, 32, 0.75f, 0.75f, 0.25f, 0.5f},
        // Without a texture the coordinates run from x / w to (x + w) / w.
        {"no texture", 0, 16, 8, 64, 32, 64, 32, 80.0f / 64, 40.0f / 32, 16.0f / 64, 8.0f / 32},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orbDistortionMesh mesh(3, 2);
        if (c.surface)
            mesh.SetTexture(orb.AddTexture(c.surface, c.surface));
        mesh.SetTextureRect(c.x, c.y, c.w, c.h);
        const orbVertex* first = mesh.GetNode(0, 0);
        const orbVertex* middle = mesh.GetNode(1, 1);
        const orbVertex* last = mesh.GetNode(2, 1);
        EXPECT_FLOAT_EQ(first->tx, c.firstU);
        EXPECT_FLOAT_EQ(first->ty, c.firstV);
        EXPECT_FLOAT_EQ(last->x, c.lastX);
        EXPECT_FLOAT_EQ(last->y, c.lastY);
        EXPECT_FLOAT_EQ(last->tx, c.lastU);
        EXPECT_FLOAT_EQ(last->ty, c.lastV);
        // A 3 x 2 grid over 64 x 32: cells of 32 x 32.
        EXPECT_FLOAT_EQ(middle->x, 32);
        EXPECT_FLOAT_EQ(middle->y, 32);
        // Column 1 of 3 lies halfway across, so its u is the mean of the two ends.
        EXPECT_FLOAT_EQ(middle->tx, (first->tx + last->tx) / 2);
    }
}

TEST_F(MeshTest, ClearPutsMovedNodesBackWithColourAndDepth)
{
    orbDistortionMesh mesh(3, 3);
    mesh.SetTexture(orb.AddTexture(256, 256));
    mesh.SetBlendMode(BLEND_DEFAULT);
    EXPECT_EQ(mesh.GetBlendMode(), BLEND_DEFAULT);
    // A 3 x 3 grid over 100 x 50 gives cells of 50 x 25, so Clear must put node (c, r) at (c x 50,
    // r x 25).
    mesh.SetTextureRect(0, 0, 100, 50);
    orbVertex* node = mesh.GetNode(1, 2);
    const float u = node->tx, v = node->ty;
    // The node is moved and its u overwritten so that Clear has something to undo and something it
    // must leave as it is.
    node->x += 7;
    node->y -= 3;
    node->tx = 0.9f;

    mesh.Clear(0x80FF00FF, 0.25f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            const orbVertex* n = mesh.GetNode(col, row);
            EXPECT_FLOAT_EQ(n->x, col * 50.0f);
            EXPECT_FLOAT_EQ(n->y, row * 25.0f);
            EXPECT_EQ(n->col, 0x80FF00FFu);
            EXPECT_EQ(n->z, 0.25f);
        }
    // Texture coordinates stay as they are, moved or not.
    EXPECT_EQ(node->tx, 0.9f);
    EXPECT_EQ(node->ty, v);
    // The original u was 50 / 256; differing from 0.9 shows the 0.9 seen after Clear is the
    // overwrite, not a restored coordinate.
    EXPECT_NE(u, 0.9f);
}

TEST_F(MeshTest, DegenerateGridsAndRectanglesStayFinite)
{
    struct SCase
    {
        int columns, rows;
        float w, h;
    };
    // Each case hits a clamp or fallback: 1 x 1 and zero or negative counts rise to 2, INT_MAX and
    // 100000 fall to 512, and the 0 x 0 rectangle divides by the fallback size 1 with cells of 0.
    const SCase cases[] = {{1, 1, 64, 64}, {0, 5, 64, 64}, {-3, -3, 64, 64}, {2, 2, 0, 0},
                           {INT_MAX, 3, 64, 64}, {100000, 100000, 64, 64}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << ", " << c.w << " x " << c.h);
        orbDistortionMesh mesh(c.columns, c.rows);
        EXPECT_GE(mesh.GetColumns(), 2);
        EXPECT_GE(mesh.GetRows(), 2);
        EXPECT_LE(mesh.GetColumns(), orbDistortionMesh::kMaxLines);
        EXPECT_LE(mesh.GetRows(), orbDistortionMesh::kMaxLines);
        mesh.SetTextureRect(0, 0, c.w, c.h);
        mesh.Clear(0xFFFFFFFF, 0.5f);
        for (int row = 0; row < mesh.GetRows(); ++row)
            for (int col = 0; col < mesh.GetColumns(); ++col)
            {
                const orbVertex* n = mesh.GetNode(col, row);
                // A non-finite value here would come from dividing by a zero texture size.
                EXPECT_TRUE(std::isfinite(n->x) && std::isfinite(n->y));
                EXPECT_TRUE(std::isfinite(n->tx) && std::isfinite(n->ty));
            }
    }
}

} // namespace
