// orbDistortionMesh: a grid of nodes over a rectangle of a texture, each with its own position, colour and depth.
#pragma once

#include "engine/ORB.h"
#include "engine/Sprite/orbEngineReference.h"

#include <cstdint>
#include <vector>

// Node (col, row) sits at (col x cell width, row x cell height) from the
// mesh's top-left corner until moved. Set the texture before the texture
// rectangle: the rectangle is normalised to the texture's surface.
class orbDistortionMesh
{
public:
    // Fewer than 2 columns or rows are raised to 2: a grid needs two lines
    // each way to have a cell. More than kMaxLines are lowered to it: the
    // numbers come from resource scripts, and a damaged one must not reserve
    // gigabytes of nodes or take seconds to lay them out.
    static constexpr int kMaxLines = 512;
    orbDistortionMesh(int columns, int rows);
    orbDistortionMesh(const orbDistortionMesh&) = delete;
    orbDistortionMesh& operator=(const orbDistortionMesh&) = delete;

    void SetTexture(HTEXTURE tex) { m_quad.tex = tex; }
    HTEXTURE GetTexture() const { return m_quad.tex; }
    void SetBlendMode(int blend) { m_quad.blend = blend; }
    int GetBlendMode() const { return m_quad.blend; }
    // In texels; lays the nodes on the grid with their texture coordinates.
    void SetTextureRect(float x, float y, float w, float h);
    // Every node back on the grid with the colour and depth; texture
    // coordinates stay.
    void Clear(std::uint32_t color, float z);

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // Null outside the grid.
    orbVertex* GetNode(int col, int row);

private:
    orbEngineReference m_orb;
    std::vector<orbVertex> m_nodes;  // row by row
    int m_columns, m_rows;
    float m_cellWidth = 0.0f, m_cellHeight = 0.0f;
    orbQuad m_quad;
};
