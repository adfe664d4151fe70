// The clicks kept from the game around a change of focus.
#include "engine/FocusClickFilter.h"

namespace {

// Codes that are no button (the engine ignores them anyway) are tracked by no bit.
unsigned Bit(int button)
{
    return button >= 0 && button < 32 ? 1u << button : 0u;
}

} // namespace

void CFocusClickFilter::Deactivated()
{
    m_active = false;
    m_activating = false;
}

void CFocusClickFilter::Activated()
{
    m_active = true;
    m_activating = true;
}

void CFocusClickFilter::FrameRan()
{
    m_activating = false;
}

bool CFocusClickFilter::PassPress(int button)
{
    if (m_active && !m_activating)
        return true;
    m_keptBack |= Bit(button);
    return false;
}

bool CFocusClickFilter::PassRelease(int button)
{
    const unsigned bit = Bit(button);
    if (!(m_keptBack & bit))
        return true;
    m_keptBack &= ~bit;
    return false;
}
