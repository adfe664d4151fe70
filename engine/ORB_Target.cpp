// Render targets: textures a scene can be drawn into, made again after every
// device reset under the same handle (their texture's handle changes).
#include "engine/ORB_Impl.h"

HTARGET ORB_Impl::Target_Create(int width, int height, bool zbuffer)
{
    std::unique_ptr<platform::graphics::RenderTarget> target =
        m_device ? m_device->CreateRenderTarget(width, height, zbuffer) : nullptr;
    if (!target)
    {
        // The device makes the two together; a texture it can make alone
        // shows that the depth buffer was refused.
        bool textureOnly = zbuffer && m_device && m_device->CreateRenderTarget(width, height, false);
        _PostError(textureOnly ? "Can't create render target depth buffer" : "Can't create render target texture");
        return 0;
    }
    do
        ++m_lastTarget;
    while (m_lastTarget == 0 || m_targets.count(m_lastTarget));
    // The size is the surface's, which is what a reset makes again.
    SRenderTarget record{target->Width(), target->Height(), zbuffer, std::move(target)};
    record.texture = m_textures.AddTargetTexture(record.target->GetTexture());
    m_targets.emplace(m_lastTarget, std::move(record));
    return m_lastTarget;
}

void ORB_Impl::Target_Free(HTARGET target)
{
    auto found = m_targets.find(target);
    if (found == m_targets.end())
        return;
    // A scene still drawing into it ends first.
    if (m_target == target)
    {
        Gfx_EndScene();
        m_target = 0;
    }
    if (found->second.target)
    {
        _ForgetTexture(&found->second.target->GetTexture());
        m_textures.RemoveTargetTexture(found->second.texture);
    }
    m_targets.erase(found);
}

HTEXTURE ORB_Impl::Target_GetTexture(HTARGET target)
{
    auto found = m_targets.find(target);
    return found != m_targets.end() ? found->second.texture : 0;
}
