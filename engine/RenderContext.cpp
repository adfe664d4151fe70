// The frame stamp and the render-state stack.
#include "engine/RenderContext.h"

namespace Brackwen {
namespace {

// The context GetCurrent returns; SetCurrent only stores the pointer and takes no ownership.
CRenderContext* g_current = nullptr;

} // namespace

bool CRenderContext::AdvanceFrame()
{
    // Increment first, then wrap: at 1000 the stamp becomes 1001 and is reset to 1, so 0 is seen
    // only before the first call.
    if (++m_frame > kLastFrame)
        m_frame = 1;
    return true;
}

void CRenderContext::Push()
{
    // Each state is owned by the deque; Pop destroys it.
    m_states.push_back(std::make_unique<CRenderState>());
}

void CRenderContext::Pop()
{
    if (!m_states.empty())
        m_states.pop_back();
}

CRenderContext::CRenderState* CRenderContext::Top()
{
    // Pointer stays valid until that state is popped.
    return m_states.empty() ? nullptr : m_states.back().get();
}

void CRenderContext::SetTop(float x, float y, float width, float height)
{
    if (CRenderState* top = Top())
        top->rect = {x, y, width, height};
}

CRenderContext* CRenderContext::GetCurrent()
{
    return g_current;
}

void CRenderContext::SetCurrent(CRenderContext* context)
{
    g_current = context;
}

} // namespace Brackwen
