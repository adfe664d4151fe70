// orbAnimation: frame timing, the modes' turns and stops, and the frame layout.
#include "engine/Animation/orbAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Seconds per frame of an animation whose rate was refused: it never steps.
constexpr float kStanding = std::numeric_limits<float>::infinity();

// Up to this many frame periods in one Update are stepped one by one. The
// number keeps every subtraction of a period visible in the accumulated float.
constexpr double kMaxSteppedPeriods = 65536.0;

bool IsValidRate(float fps)
{
    return std::isfinite(fps) && fps > 0.0f;
}

} // namespace

orbAnimation::orbAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h)
    : orbSprite(tex, x, y, w, h),
      m_origWidth(m_orb->Texture_GetWidth(tex, true)),
      m_fSpeed(IsValidRate(FPS) ? 1.0f / FPS : kStanding),
      m_nFrames(std::max(1, nframes))
{
    SetFrame(0);
}

void orbAnimation::GoToStart()
{
    if (m_mode & ORBANIM_REV)
    {
        m_nDelta = -1;
        SetFrame(m_nFrames - 1);
    }
    else
    {
        m_nDelta = 1;
        SetFrame(0);
    }
}

void orbAnimation::Play()
{
    m_bPlaying = true;
    m_fSinceLastFrame = -1.0f;
    GoToStart();
}

void orbAnimation::SetMode(int mode)
{
    m_mode = mode;
    GoToStart();
}

// A rate of 0, below 0, infinite or not a number would make the frame period
// infinite, negative, 0 or undefined; the last three make Update loop for ever.
void orbAnimation::SetSpeed(float fps)
{
    if (IsValidRate(fps))
        m_fSpeed = 1.0f / fps;
}

void orbAnimation::SetFrames(int n)
{
    m_nFrames = std::max(1, n);
}

void orbAnimation::Update(float dt)
{
    if (!m_bPlaying)
        return;
    if (m_fSinceLastFrame == -1.0f)
        m_fSinceLastFrame = 0.0f;
    else
        m_fSinceLastFrame += dt;

    double periods = std::floor(static_cast<double>(m_fSinceLastFrame) / m_fSpeed);
    if (periods > kMaxSteppedPeriods)
    {
        SkipPeriods(periods);
        return;
    }
    // Whole periods are consumed even after the animation stopped, so the
    // accumulated time never exceeds one period.
    while (m_fSinceLastFrame >= m_fSpeed)
    {
        m_fSinceLastFrame -= m_fSpeed;
        StepFrame();
    }
}

// A long stall or a very high frame rate: stepping every period could take
// for ever, and with a period below the precision of the accumulated time
// would never end. The frames repeat with the mode's round (looping modes),
// or the animation has stopped within two passes over its frames (the
// others), so only the steps that still change something are taken.
void orbAnimation::SkipPeriods(double periods)
{
    m_fSinceLastFrame = std::fmod(m_fSinceLastFrame, m_fSpeed);
    double steps = periods;
    const bool stops = m_mode >= 0 && m_mode <= 3;
    if (stops)
    {
        steps = std::min(periods, 2.0 * m_nFrames + 2.0);
    }
    else
    {
        const bool pingPong = m_mode == 6 || m_mode == 7;
        const double round = pingPong ? (m_nFrames > 1 ? 2.0 * (m_nFrames - 1) : 2.0) : m_nFrames;
        // One whole round first, so that a start off the cycle (a direction
        // that does not fit the frame) is left behind.
        if (periods > 2.0 * round)
            steps = round + std::fmod(periods, round);
    }
    for (double step = 0.0; step < steps; step += 1.0)
        StepFrame();
}

void orbAnimation::StepFrame()
{
    if (m_nCurFrame + m_nDelta == m_nFrames)
    {
        // Stepping past the last frame.
        switch (m_mode)
        {
        case 0:
        case 3:
            m_bPlaying = false;
            break;
        case 2:
        case 6:
        case 7:
            m_nDelta = -m_nDelta;
            break;
        }
    }
    else if (m_nCurFrame + m_nDelta < 0)
    {
        // Stepping before the first frame.
        switch (m_mode)
        {
        case 1:
        case 2:
            m_bPlaying = false;
            break;
        case 3:
        case 6:
        case 7:
            m_nDelta = -m_nDelta;
            break;
        }
    }
    // Looping modes without ping-pong step past the end and SetFrame wraps the number.
    if (m_bPlaying)
        SetFrame(m_nCurFrame + m_nDelta);
}

void orbAnimation::SetFrame(int n)
{
    // A frame narrower than one texel is laid out as one texel wide, and a
    // row holds at least one frame: the layout never divides by zero. A width
    // from a script that is not a number, or more than an int holds, is
    // narrowed first (converting it as it is would be undefined).
    const float width = std::isfinite(m_width) ? std::clamp(m_width, 1.0f, 1073741824.0f) : 1.0f;
    const int frameWidth = static_cast<int>(width);
    const int ncols = std::max(1, m_origWidth / frameWidth);

    n %= m_nFrames;
    if (n < 0)
        n += m_nFrames;
    m_nCurFrame = n;

    float fx = 0.0f, fy = m_ty;
    if (m_width > m_origWidth)
    {
        fy = m_ty + n * m_height;
    }
    else if (n * m_width > m_origWidth - m_width)
    {
        fy = m_ty + ((n - ncols) / ncols + 1) * m_height;
        fx = m_width * ((n - ncols) % ncols);
    }
    else
    {
        fx = n * m_width;
    }
    SetTextureCorners((m_tx + fx) / m_texWidth, fy / m_texHeight, (m_tx + fx + m_width) / m_texWidth,
                      (fy + m_height) / m_texHeight);
    ReapplyFlip();
}
