// The timer values of the frame loop.
#include "engine/ORB_Impl.h"

float ORB_Impl::Timer_GetTime()
{
    return m_timer.Time();
}

float ORB_Impl::Timer_GetDelta()
{
    return m_timer.Delta();
}

float ORB_Impl::Timer_GetFPS()
{
    return m_timer.FPS();
}
