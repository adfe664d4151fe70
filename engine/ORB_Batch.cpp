// The batch: consecutive lines, triangles, quads and meshes with the same
// textures and states collected into the device's streaming buffer and drawn
// with one call; blend modes and the mask stage.
#include "engine/ORB_Impl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using platform::graphics::BlendFactor;
using platform::graphics::Primitive;
using platform::graphics::Vertex;

// Gfx_StartBatch hands this buffer out as orbVertex, and triangles and quads are copied into it
// byte for byte, so any change to either layout must fail to compile here rather than scramble
// vertices.
static_assert(sizeof(orbVertex) == sizeof(Vertex) && offsetof(orbVertex, col) == offsetof(Vertex, color) &&
                  offsetof(orbVertex, tx) == offsetof(Vertex, u) && offsetof(orbVertex, mu) == offsetof(Vertex, maskU),
              "orbVertex is the layout of the device's streaming buffer");

namespace {

// These are per-primitive capacities of the streaming buffer; each Gfx_Render call flushes when
// the count reaches its cap, before it adds anything.
constexpr int kMaxLines = platform::graphics::MaxPrimitives(Primitive::Lines);
constexpr int kMaxTriangles = platform::graphics::MaxPrimitives(Primitive::Triangles);
constexpr int kMaxQuads = platform::graphics::MaxPrimitives(Primitive::Quads);

// Pairs one flag bit of a custom blend with the factor it selects; a table's order sets which bit
// wins.
struct SFactorBit
{
    int bit;
    BlendFactor factor;
};

// A custom blend's factor: the first of these bits that is set, else the default.
BlendFactor CustomFactor(int blend, const SFactorBit* bits, std::size_t count, BlendFactor otherwise)
{
    // The first match wins: a blend with both 0x20 and 0x40 set gets One from CustomSource,
    // because 0x20 comes first.
    for (std::size_t i = 0; i < count; ++i)
        if (blend & bits[i].bit)
            return bits[i].factor;
    return otherwise;
}

BlendFactor CustomSource(int blend)
{
    // SrcAlpha has no bit here: it is the result when none of these bits is set.
    static const SFactorBit bits[] = {
        {0x10, BlendFactor::Zero},         {0x20, BlendFactor::One},          {0x40, BlendFactor::SrcColor},
        {0x80, BlendFactor::InvSrcColor},  {0x200, BlendFactor::InvSrcAlpha}, {0x400, BlendFactor::DestAlpha},
        {0x800, BlendFactor::InvDestAlpha}, {0x1000, BlendFactor::DestColor}, {0x2000, BlendFactor::InvDestColor},
    };
    return CustomFactor(blend, bits, std::size(bits), BlendFactor::SrcAlpha);
}

BlendFactor CustomDestination(int blend)
{
    // InvSrcAlpha has no bit here: it is the result when none of these bits is set.
    static const SFactorBit bits[] = {
        {0x4000, BlendFactor::Zero},          {0x8000, BlendFactor::One},
        {0x10000, BlendFactor::SrcColor},     {0x20000, BlendFactor::InvSrcColor},
        {0x40000, BlendFactor::SrcAlpha},     {0x100000, BlendFactor::DestAlpha},
        {0x200000, BlendFactor::InvDestAlpha}, {0x400000, BlendFactor::DestColor},
        {0x800000, BlendFactor::InvDestColor},
    };
    return CustomFactor(blend, bits, std::size(bits), BlendFactor::InvSrcAlpha);
}

// A quotient that stays finite: a mask mapped onto nothing samples one point.
float Ratio(float numerator, float denominator)
{
    // Ratio(4, 0) is 0, so a zero-width span gives a scale of 0 instead of infinity or NaN.
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}

} // namespace

// Flushes what has been collected as one draw call. The count is reset even when no scene is open,
// so vertices written outside a scene are never drawn later; end also closes the scene.
void ORB_Impl::_render_batch(bool end)
{
    if (m_sceneOpen && m_batchCount > 0)
    {
        // The batch type's value is also the number of vertices per primitive (Gfx_StartBatch
        // divides the buffer by it).
        m_device->DrawBatch(static_cast<Primitive>(m_batchType), m_batchCount);
        ++m_drawCalls;
    }
    m_batchCount = 0;
    if (end)
        m_sceneOpen = false;
}

// The m_applied values mirror the device, so only real changes reach it; setting them to -1 forces
// the next call to send every state.
void ORB_Impl::_SetBlendMode(int blend)
{
    BlendFactor source = BlendFactor::SrcAlpha;
    BlendFactor destination;
    if (blend & BLEND_CUSTOM)
    {
        // Only the factors: colour operation and depth writes stay as they are.
        source = CustomSource(blend);
        destination = CustomDestination(blend);
    }
    else
    {
        // Without BLEND_ALPHABLEND the pair is (SrcAlpha, One), which is additive blending; with
        // it, (SrcAlpha, InvSrcAlpha).
        destination = (blend & BLEND_ALPHABLEND) ? BlendFactor::InvSrcAlpha : BlendFactor::One;
        int depthWrite = (blend & BLEND_ZWRITE) ? 1 : 0;
        if (depthWrite != m_appliedDepthWrite)
        {
            m_device->SetDepthWrite(depthWrite != 0);
            m_appliedDepthWrite = depthWrite;
        }
        auto colorOp = (blend & BLEND_COLORADD) ? platform::graphics::ColorOp::Add : platform::graphics::ColorOp::Modulate;
        if (static_cast<int>(colorOp) != m_appliedColorOp)
        {
            m_device->SetColorOp(colorOp);
            m_appliedColorOp = static_cast<int>(colorOp);
        }
    }
    // Compared with what the device has, not with the last blend's bits: a
    // custom blend's low bits say nothing about its factors.
    if (static_cast<int>(source) != m_appliedSource || static_cast<int>(destination) != m_appliedDestination)
    {
        m_device->SetBlendFactors(source, destination);
        m_appliedSource = static_cast<int>(source);
        m_appliedDestination = static_cast<int>(destination);
    }
    // The requested bits are stored so that batches compare blends by these bits, not by factors.
    m_batchBlend = blend;
}

void ORB_Impl::_BindTexture(int stage, HTEXTURE texture)
{
    // Handle 0 and handles the table does not know both bind nothing. The handle is still recorded
    // as the batch's, so batches compare by handle.
    platform::graphics::Texture* found = texture ? m_textures.Find(texture) : nullptr;
    if (found != m_boundTexture[stage])
    {
        m_device->SetTexture(stage, found);
        m_boundTexture[stage] = found;
    }
    (stage == 0 ? m_batchTexture : m_batchMask) = texture;
}

// Called before a texture object goes away. It clears any binding to that pointer, so a later
// texture at the same address is not taken as already bound.
void ORB_Impl::_ForgetTexture(platform::graphics::Texture* texture)
{
    if (!texture || !m_device)
        return;
    for (int stage = 0; stage < 2; ++stage)
    {
        if (m_boundTexture[stage] != texture)
            continue;
        // Pending vertices still sample this texture, so they are drawn before it is unbound; if
        // both stages hold it, the second flush is empty.
        _render_batch();
        m_device->SetTexture(stage, nullptr);
        m_boundTexture[stage] = nullptr;
        (stage == 0 ? m_batchTexture : m_batchMask) = 0;
    }
}

void ORB_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float z)
{
    if (!m_sceneOpen)
        return;
    // Lines are always untextured and use the default blend, so any texture, mask or other blend
    // left by the previous batch forces a flush and a reset.
    if (m_batchType != ORBPRIM_LINES || m_batchCount >= kMaxLines || m_batchTexture || m_batchMask ||
        m_batchBlend != BLEND_DEFAULT)
    {
        _render_batch();
        m_batchType = ORBPRIM_LINES;
        if (m_batchBlend != BLEND_DEFAULT)
            _SetBlendMode(BLEND_DEFAULT);
        _BindTexture(0, 0);
        _BindTexture(1, 0);
    }
    // m_batchCount counts primitives, so a line's vertices start at twice the count.
    Vertex* v = m_vertices + m_batchCount * 2;
    v[0] = Vertex{x1, y1, z, color, 0, 0, 0, 0};
    v[1] = Vertex{x2, y2, z, color, 0, 0, 0, 0};
    ++m_batchCount;
}

void ORB_Impl::Gfx_RenderTriple(const orbTriple* triple)
{
    if (!m_sceneOpen || !triple)
        return;
    // A mask left bound by a mesh would mask the triangle too.
    if (m_batchType != ORBPRIM_TRIPLES || m_batchCount >= kMaxTriangles || m_batchTexture != triple->tex ||
        m_batchMask || m_batchBlend != triple->blend)
    {
        _render_batch();
        m_batchType = ORBPRIM_TRIPLES;
        if (m_batchBlend != triple->blend)
            _SetBlendMode(triple->blend);
        _BindTexture(0, triple->tex);
        _BindTexture(1, 0);
    }
    std::memcpy(m_vertices + m_batchCount * 3, triple->v, sizeof triple->v);
    ++m_batchCount;
}

void ORB_Impl::Gfx_RenderQuad(const orbQuad* quad)
{
    if (!m_sceneOpen || !quad)
        return;
    // Quads also key on stencil mode and clamping. These are part of the batch, because changing
    // them on the device needs a flush.
    if (m_batchType != ORBPRIM_QUADS || m_batchCount >= kMaxQuads || m_batchTexture != quad->tex ||
        m_batchMask != quad->maskTex || m_batchBlend != quad->blend || m_stencilMode != quad->stencilMode ||
        m_textureClamp != quad->clamp)
    {
        _render_batch();
        m_batchType = ORBPRIM_QUADS;
        if (m_batchBlend != quad->blend)
            _SetBlendMode(quad->blend);
        // Called after the flush, these setters put the device in the new quad's state.
        System_SetStateInt(ORB_STENCILMODE, quad->stencilMode);
        System_SetStateBool(ORB_TEXTURECLAMP, quad->clamp);
        _BindTexture(0, quad->tex);
        _BindTexture(1, quad->maskTex);
    }
    if (quad->maskTex)
    {
        // The mask's texels follow the picture's: the last masked quad's
        // values apply to its whole batch.
        const orbVertex* v = quad->v;
        const platform::graphics::Texture* texture = m_boundTexture[0];
        const platform::graphics::Texture* mask = m_boundTexture[1];
        float textureWidth = texture ? static_cast<float>(texture->Width()) : 0.0f;
        float textureHeight = texture ? static_cast<float>(texture->Height()) : 0.0f;
        float maskWidth = mask ? static_cast<float>(mask->Width()) : 0.0f;
        float maskHeight = mask ? static_cast<float>(mask->Height()) : 0.0f;
        // The mask's scale is its texel span measured in the picture's texels. For example, a
        // 256-wide picture with tx going from 0 to 0.5 spans 128 texels; a 64-wide mask with mu
        // going from 0 to 1 spans 64, giving 2. Dividing by a maskScaleX of 1 leaves sx at 2. A
        // zero span on either side gives 0.
        float sx = Ratio(Ratio(textureWidth * (v[1].tx - v[0].tx), maskWidth * (v[1].mu - v[0].mu)), quad->maskScaleX);
        float sy = Ratio(Ratio(textureHeight * (v[2].ty - v[1].ty), maskHeight * (v[2].mv - v[1].mv)), quad->maskScaleY);
        m_device->SetMaskTransform(sx, sy, quad->maskOffsetU, quad->maskOffsetV);
    }
    std::memcpy(m_vertices + m_batchCount * 4, quad->v, sizeof quad->v);
    ++m_batchCount;
}

void ORB_Impl::Gfx_RenderMesh(const orbMesh* mesh)
{
    if (!m_sceneOpen || !mesh || !mesh->vertices || !mesh->indices)
        return;
    // Meshes share the triangle type with Gfx_RenderTriple but key on mask, stencil and clamp as
    // quads do.
    if (m_batchType != ORBPRIM_TRIPLES || m_batchCount >= kMaxTriangles || m_batchTexture != mesh->tex ||
        m_batchMask != mesh->maskTex || m_batchBlend != mesh->blend || m_stencilMode != mesh->stencilMode ||
        m_textureClamp != mesh->clamp)
    {
        _render_batch();
        m_batchType = ORBPRIM_TRIPLES;
        if (m_batchBlend != mesh->blend)
            _SetBlendMode(mesh->blend);
        System_SetStateInt(ORB_STENCILMODE, mesh->stencilMode);
        System_SetStateBool(ORB_TEXTURECLAMP, mesh->clamp);
        _BindTexture(0, mesh->tex);
        _BindTexture(1, mesh->maskTex);
    }
    // Unlike quads, a mesh's mask scale and offset go to the device as given, with no texel
    // conversion.
    if (mesh->maskTex)
        m_device->SetMaskTransform(mesh->maskScaleX, mesh->maskScaleY, mesh->maskOffsetX, mesh->maskOffsetY);
    // Whole triangles only, and only those whose corners exist.
    for (int i = 0; i + 2 < mesh->indexCount; i += 3)
    {
        // The loop steps three indices at a time and ignores leftovers: seven indices make two
        // triangles. A triangle with any index at or past vertexCount, such as {0,1,4} with four
        // vertices, is skipped whole.
        const std::uint16_t* corner = mesh->indices + i;
        if (corner[0] >= mesh->vertexCount || corner[1] >= mesh->vertexCount || corner[2] >= mesh->vertexCount)
            continue;
        // A mesh larger than the buffer is drawn in several calls with the same state.
        if (m_batchCount >= kMaxTriangles)
            _render_batch();
        Vertex* v = m_vertices + m_batchCount * 3;
        for (int k = 0; k < 3; ++k)
            std::memcpy(&v[k], &mesh->vertices[corner[k]], sizeof(Vertex));
        ++m_batchCount;
    }
}

// Always flushes first. The caller then fills the buffer from its start and reports the number of
// primitives it wrote through Gfx_FinishBatch. It returns null outside a scene or for an unknown
// type.
orbVertex* ORB_Impl::Gfx_StartBatch(int prim_type, HTEXTURE tex, HTEXTURE mask, int blend, int* max_prim)
{
    if (!m_sceneOpen || (prim_type != ORBPRIM_LINES && prim_type != ORBPRIM_TRIPLES && prim_type != ORBPRIM_QUADS))
        return nullptr;
    _render_batch();
    m_batchType = prim_type;
    if (m_batchBlend != blend)
        _SetBlendMode(blend);
    // The mask is compared on its own: the same picture may come with another mask.
    if (tex != m_batchTexture)
        _BindTexture(0, tex);
    if (mask != m_batchMask)
        _BindTexture(1, mask);
    // For quads this is kBatchVertices / 4 primitives.
    if (max_prim)
        *max_prim = platform::graphics::kBatchVertices / prim_type;
    // The caller writes vertices straight into the streaming buffer, which has their layout.
    return reinterpret_cast<orbVertex*>(m_vertices);
}

// The count is clamped to the buffer's capacity, and a negative count gives 0. Nothing is drawn
// here; the next flush draws the batch.
void ORB_Impl::Gfx_FinishBatch(int nprim)
{
    if (m_sceneOpen)
        m_batchCount = std::clamp(nprim, 0, platform::graphics::kBatchVertices / m_batchType);
}
