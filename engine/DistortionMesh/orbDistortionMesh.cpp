// orbDistortionMesh: construction and set-up of the grid.
#include "engine/DistortionMesh/orbDistortionMesh.h"

#include "engine/Sprite/orbSprite.h"

#include <algorithm>

// Counts outside 2..kMaxLines are clamped before any node exists, so m_nodes always holds columns
// x rows entries; (1, 1000) gives a 2 x 512 grid.
orbDistortionMesh::orbDistortionMesh(int columns, int rows)
    : m_columns(std::clamp(columns, 2, kMaxLines)), m_rows(std::clamp(rows, 2, kMaxLines))
{
    orbDefaultQuad(m_quad);
    // Colour multiplied, alpha blended, depth written.
    m_quad.blend = BLEND_ALPHABLEND | BLEND_ZWRITE;
    m_quad.maskBlend = 0;
    orbVertex node{};
    node.z = 0.5f;
    node.col = 0xFFFFFFFF;
    // Every node starts white at depth 0.5, at the origin with texture coordinates 0; the size_t
    // cast keeps the product out of int arithmetic.
    m_nodes.assign(static_cast<std::size_t>(m_columns) * m_rows, node);
}

orbVertex* orbDistortionMesh::GetNode(int col, int row)
{
    if (col < 0 || col >= m_columns || row < 0 || row >= m_rows)
        return nullptr;
    // Row by row: in a 3-column grid node (1, 1) is entry 1 x 3 + 1 = 4.
    return &m_nodes[static_cast<std::size_t>(row) * m_columns + col];
}

void orbDistortionMesh::SetTextureRect(float x, float y, float w, float h)
{
    float tw = w, th = h;
    if (m_quad.tex)
    {
        tw = static_cast<float>(m_orb->Texture_GetWidth(m_quad.tex));
        th = static_cast<float>(m_orb->Texture_GetHeight(m_quad.tex));
    }
    // An empty rectangle without a texture, or a texture the engine cannot
    // measure, would make every coordinate infinite or undefined.
    if (!(tw > 0.0f))
        tw = 1.0f;
    if (!(th > 0.0f))
        th = 1.0f;
    // Cells come from the rectangle, not the texture: 64 texels over 3 columns give cells of 32,
    // and a zero-width rectangle stacks every node at x 0 while tw falls back to 1.
    m_cellWidth = w / (m_columns - 1);
    m_cellHeight = h / (m_rows - 1);
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_columns; ++col)
        {
            orbVertex& node = *GetNode(col, row);
            node.tx = (x + col * m_cellWidth) / tw;
            node.ty = (y + row * m_cellHeight) / th;
            node.x = col * m_cellWidth;
            node.y = row * m_cellHeight;
        }
}

void orbDistortionMesh::Clear(std::uint32_t color, float z)
{
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < m_columns; ++col)
        {
            orbVertex& node = *GetNode(col, row);
            // Positions use the cell size of the last SetTextureRect; before any such call it is 0
            // and every node goes back to the origin.
            node.x = col * m_cellWidth;
            node.y = row * m_cellHeight;
            node.col = color;
            node.z = z;
        }
}
