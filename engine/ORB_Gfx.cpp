// The graphics device: start-up, loss and restore, the scene, clears,
// clipping, the view transform, and the device side of the states.
#include "engine/ORB_Impl.h"

#include "Brackwen/Core/SystemReport.h"

#include <string>

using platform::graphics::StencilFunc;
using platform::graphics::StencilOp;

namespace {

const char* FormatName(int format)
{
    static const char* const names[] = {"UNKNOWN", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "X8R8G8B8", "A8R8G8B8"};
    return format >= 0 && format <= 5 ? names[format] : names[0];
}

} // namespace

bool ORB_Impl::_GfxInit()
{
    std::string error;
    const SDisplayMode& mode = _CurrentMode();
    m_device = platform::graphics::CreateDevice(*m_window, _BackBufferParameters(), error);
    if (!m_device)
    {
        System_Log("%s", error.c_str());
        _PostError("Can't create D3D device");
        return false;
    }
    std::string adapter = m_device->Description();
    System_Log("Description: %s", adapter.c_str());
    // The game log's system report names the adapter from now on.
    SetVideoDescriptionProvider([adapter] { return adapter; });
    System_Log("Mode: %d x %d x %s\n", mode.present.width, mode.present.height, FormatName(mode.format));
    m_vertices = m_device->BatchVertices();
    m_sceneOpen = false;
    m_target = 0;
    _init_lost();
    Gfx_Clear(0);
    return true;
}

void ORB_Impl::_init_lost()
{
    // The next stencil request applies whatever it asks.
    m_stencilMode = -1;
    m_stencilReference = 0;
    for (auto& [handle, target] : m_targets)
    {
        if (target.target)
            continue;
        // A target that cannot be made again stays empty; drawing into it fails.
        target.target = m_device->CreateRenderTarget(target.width, target.height, target.depth);
        if (target.target)
            target.texture = m_textures.AddTargetTexture(target.target->GetTexture());
    }
    m_device->SetDepthTest(m_zBuffer);
    m_device->SetTextureFilter(m_textureFilter);
    m_device->SetTextureClamp(m_textureClamp);
    m_device->SetStencilEnabled(m_stencil);
    for (int stage = 0; stage < 2; ++stage)
    {
        m_device->SetTexture(stage, nullptr);
        m_boundTexture[stage] = nullptr;
    }
    // The next blend sets every state it needs.
    m_appliedSource = m_appliedDestination = m_appliedColorOp = m_appliedDepthWrite = -1;
    m_batchCount = 0;
    m_batchType = ORBPRIM_QUADS;
    m_batchBlend = -1;
    m_batchTexture = m_batchMask = 0;
    m_clipped = false;
    m_device->SetClipRect(nullptr);
    m_viewTarget = 0;
    m_device->SetView(platform::graphics::IdentityMatrix());
    _SetProjectionMatrix();
}

void ORB_Impl::_SetProjectionMatrix()
{
    using namespace platform::graphics;
    auto target = m_targets.find(m_target);
    if (m_target && target != m_targets.end())
    {
        // Target pixels 1:1, y downward.
        m_device->SetProjection(Multiply(ScalingMatrix(1, -1, 1), OrthoOffCenterMatrix(0, float(target->second.width),
                                                                                       -float(target->second.height),
                                                                                       0, 0, 1)));
        return;
    }
    // Logical pixels scaled and moved onto the back buffer, y downward. The
    // device takes care of pixel centres itself.
    SScreenMapping mapping = _ScreenMapping();
    const platform::graphics::PresentParameters& back = m_device->Parameters();
    m_device->SetProjection(Multiply(Multiply(ScalingMatrix(mapping.scale, -mapping.scale, 1),
                                              TranslationMatrix(float(mapping.offsetX), float(mapping.offsetY), 0)),
                                     OrthoOffCenterMatrix(0, float(back.width), -float(back.height), 0, 0, 1)));
}

void ORB_Impl::_ReleaseTargets()
{
    for (auto& [handle, target] : m_targets)
    {
        if (!target.target)
            continue;
        _ForgetTexture(&target.target->GetTexture());
        m_textures.RemoveTargetTexture(target.texture);
        target.texture = 0;
        target.target.reset();
    }
}

void ORB_Impl::_PostRestoreWarning(const char* what)
{
    const platform::graphics::PresentParameters& present = _CurrentMode().present;
    _PostError(("----WARNING: " + std::string(what) + " - Width " + std::to_string(present.width) + ", Height " +
                std::to_string(present.height) + ", Windowed " + (m_windowed ? "1" : "0"))
                   .c_str());
}

bool ORB_Impl::_GfxRestore()
{
    // Whatever was being drawn is lost with the surfaces.
    if (m_sceneOpen)
    {
        m_batchCount = 0;
        m_sceneOpen = false;
        m_device->EndScene();
    }
    m_target = 0;
    _ReleaseTargets();
    SDisplayMode& mode = _CurrentMode();
    if (!m_device->Reset(_BackBufferParameters()))
    {
        _PostRestoreWarning("failure _GfxRestore - pD3DDevice->Reset");
        mode.format = 0;
        return false;
    }
    if (m_device->IsLost())
    {
        // Restored later, by the next Gfx_IsDeviceLost or Gfx_BeginScene.
        _PostRestoreWarning("_GfxRestore - device lost");
        return true;
    }
    _init_lost();
    return m_gfxRestoreFunc ? m_gfxRestoreFunc() : true;
}

void ORB_Impl::_GfxDone()
{
    if (!m_device)
        return;
    if (m_sceneOpen)
        Gfx_EndScene();
    _DestroyFreedTextures();
    for (std::unique_ptr<platform::graphics::Texture>& texture : m_textures.RemoveAll())
        _ForgetTexture(texture.get());
    _ReleaseTargets();
    m_targets.clear();
    m_device.reset();
    m_vertices = nullptr;
}

bool ORB_Impl::Gfx_IsDeviceLost()
{
    if (!m_device || !m_device->IsLost())
        return false;
    // Render targets come back too, and the game hears of it through the
    // graphics-restored callback, whichever call finds the device lost.
    return !_GfxRestore() || m_device->IsLost();
}

bool ORB_Impl::Gfx_BeginScene(HTARGET target)
{
    if (!m_device || Gfx_IsDeviceLost())
        return false;
    if (m_sceneOpen)
    {
        _PostError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    _DestroyFreedTextures();
    platform::graphics::RenderTarget* surface = nullptr;
    bool depth = m_zBuffer;
    if (target)
    {
        auto found = m_targets.find(target);
        surface = found != m_targets.end() ? found->second.target.get() : nullptr;
        if (!surface)
        {
            _PostError("Gfx_BeginScene: Can't set render target");
            return false;
        }
        depth = found->second.depth;
    }
    if (!m_device->BeginScene(surface))
    {
        // A frame begun as the window goes (a paint or a focus change that its end brought): the
        // close that the end is comes next, and no target has failed.
        if (surface != nullptr || !m_device->WindowGone())
            _PostError("Gfx_BeginScene: Can't set render target");
        return false;
    }
    m_target = target;
    if (target != m_viewTarget)
    {
        m_viewTarget = target;
        m_clipped = false;
        m_device->SetDepthTest(depth);
        _SetProjectionMatrix();
        m_device->SetView(platform::graphics::IdentityMatrix());
    }
    else if (m_clipped)
    {
        // A transform or clipping left from the last scene on this surface
        // still holds; the device starts every scene unclipped.
        m_device->SetClipRect(&m_clip);
    }
    m_batchCount = 0;
    m_sceneOpen = true;
    return true;
}

void ORB_Impl::Gfx_EndScene()
{
    if (!m_sceneOpen)
        return;
    _render_batch(true);
    m_device->EndScene();
    // The device is back on the back buffer, whatever the scene drew into.
    if (m_target)
    {
        m_target = 0;
        return;
    }
    m_device->Present();
}

void ORB_Impl::Gfx_Clear(std::uint32_t color)
{
    if (!m_device || Gfx_IsDeviceLost())
        return;
    Gfx_ClearEx(color, 1.0f, 1, platform::graphics::kClearTarget | platform::graphics::kClearDepth |
                                    platform::graphics::kClearStencil);
    // The clear took the whole back buffer, the bars included; drawing goes
    // back to the visible area.
    if (!m_target)
        Gfx_SetClipping();
}

void ORB_Impl::Gfx_ClearEx(std::uint32_t color, float z, std::uint32_t stencil, std::uint32_t flags)
{
    if (!m_device)
        return;
    // What was batched before the clear is drawn before it.
    _render_batch();
    auto target = m_targets.find(m_target);
    bool depth = m_target ? target != m_targets.end() && target->second.depth : m_device->Parameters().depthStencil;
    m_device->Clear(depth ? flags : flags & platform::graphics::kClearTarget, color, z, stencil);
}

void ORB_Impl::Gfx_SetClipping(int x, int y, int w, int h)
{
    if (!m_device)
        return;
    platform::graphics::Rect clip;
    auto target = m_targets.find(m_target);
    if (m_target && target != m_targets.end())
        // A render target is drawn 1:1, so its clip is in its own pixels.
        clip = TargetClipRect(x, y, w, h, target->second.width, target->second.height);
    else
        clip = _ScreenMapping().ClipRect(x, y, w, h);
    if (m_clipped && clip == m_clip)
        return;
    _render_batch();
    m_device->SetClipRect(&clip);
    m_clip = clip;
    m_clipped = true;
}

void ORB_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    using namespace platform::graphics;
    if (!m_device || Gfx_IsDeviceLost())
        return;
    Matrix view = IdentityMatrix();
    // Scaled and turned about (x, y), then moved by (dx, dy); a vertical scale of 0 means no transform.
    if (vscale != 0)
        view = Multiply(Multiply(Multiply(TranslationMatrix(-x, -y, 0), ScalingMatrix(hscale, vscale, 1)),
                                 RotationZMatrix(-rot)),
                        TranslationMatrix(x + dx, y + dy, 0));
    _render_batch();
    m_device->SetView(view);
}

void ORB_Impl::_ApplyDeviceState(orbBoolState state)
{
    // The batch collected so far was meant for the old state.
    _render_batch();
    switch (state)
    {
    case ORB_ZBUFFER: m_device->SetDepthTest(m_zBuffer); return;
    case ORB_TEXTUREFILTER: m_device->SetTextureFilter(m_textureFilter); return;
    case ORB_TEXTURECLAMP: m_device->SetTextureClamp(m_textureClamp); return;
    case ORB_STENCIL: m_device->SetStencilEnabled(m_stencil); return;
    default: return;
    }
}

void ORB_Impl::_ApplyStencilMode()
{
    struct SMode
    {
        StencilFunc func;
        int reference;  // -1: unchanged
        StencilOp pass;
    };
    static const SMode modes[] = {
        {StencilFunc::Equal, 1, StencilOp::Keep},              // draw only where the stencil holds 1
        {StencilFunc::Always, 1, StencilOp::Replace},          // write 1
        {StencilFunc::Always, 0, StencilOp::Replace},          // write 0
        {StencilFunc::Always, -1, StencilOp::IncrementSaturate},
        {StencilFunc::Always, -1, StencilOp::DecrementSaturate},
    };
    if (m_stencilMode < 0 || m_stencilMode > 4)
        return;
    _render_batch();
    const SMode& mode = modes[m_stencilMode];
    if (mode.reference >= 0)
        m_stencilReference = mode.reference;
    m_device->SetStencil({mode.func, m_stencilReference, mode.pass});
}
