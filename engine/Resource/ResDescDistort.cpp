// Distortion-mesh resources.
#include "engine/Resource/ResDesc.h"

#include "engine/DistortionMesh/orbDistortionMesh.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/Resource/orbResourceManager.h"

RDistort::RDistort(const std::string& descName) : ResDesc(descName)
{
}

RDistort::~RDistort()
{
    Free();
}

std::uintptr_t RDistort::Get(orbResourceManager& manager)
{
    if (!m_mesh)
    {
        // The grid size is fixed here; changing columns or rows later has effect only after Free
        // and the next Get.
        m_mesh = std::make_unique<orbDistortionMesh>(columns, rows);
        // The texture goes first: the rectangle is measured in its texels.
        m_mesh->SetTexture(FieldTexture(manager, texture, textureAt));
        m_mesh->SetTextureRect(x, y, w, h);
        m_mesh->SetBlendMode(blend);
        // Color and z reach the mesh only through this call, after the texture rectangle and blend
        // mode are set.
        m_mesh->Clear(color, z);
    }
    // The mesh is made even when its texture is 0, so Get returns non-zero and does not retry the
    // texture.
    return reinterpret_cast<std::uintptr_t>(m_mesh.get());
}

void RDistort::Free()
{
    // Any pointer handed out by Get dangles after this.
    m_mesh.reset();
}

std::unique_ptr<ResDesc> RDistort::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RDistort>(newName);
    copy->resgroup = resgroup;
    copy->texture = texture;
    // The position and its said flag come along, so the copy reports at the base's field line.
    copy->textureAt = textureAt;
    copy->x = x;
    copy->y = y;
    copy->w = w;
    copy->h = h;
    copy->columns = columns;
    copy->rows = rows;
    copy->blend = blend;
    copy->color = color;
    copy->z = z;
    return copy;
}

bool RDistort::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    case RTT_PAR_TEXTURE:
        textureAt.Read(reader);
        reader.ReadString(texture);
        return true;
    case RTT_PAR_RECT: reader.ReadFloats(x, y, w, h); return true;
    // Columns then rows.
    case RTT_PAR_MESH: reader.ReadInts(columns, rows); return true;
    case RTT_PAR_BLENDMODE: reader.ReadBlendList(blend); return true;
    case RTT_PAR_COLOR: reader.ReadColor(color); return true;
    case RTT_PAR_ZORDER: reader.ReadFloat(z); return true;
    default: return false;
    }
}
