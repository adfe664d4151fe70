// MakePositionKeysBySpline: samples the Bezier curve into the effector's x and y tracks.
#include "ZemtaFramework/Effector/MakePositionKeysBySpline.h"

#include "ZemtaFramework/Effector/AnimationEffector.h"

#include <cmath>

void MakePositionKeysBySpline(ZemtaFramework::CAnimationEffector* effector, const orbVector& start,
                              const orbVector& startControl, const orbVector& end,
                              const orbVector& endControl, unsigned int count, float timeScale,
                              float timeOffset)
{
    if (!effector || count == 0 || count > kMaxSplineKeyCount)
        return;
    const float step = 1.0f / static_cast<float>(count);
    // t is accumulated in float, so the last sample may lie a little off 1; the stored keys
    // keep that rounding.
    float t = 0.0f;
    for (unsigned int i = 0; i <= count; ++i) {
        const float u = 1.0f - t;
        const float b0 = static_cast<float>(std::pow(u, 3));
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = static_cast<float>(std::pow(t, 3));
        const float time = t * timeScale + timeOffset;
        const float x = b1 * startControl.x + b0 * start.x + b2 * endControl.x + b3 * end.x;
        effector->SetKey(1, time, x);
        const float y = b1 * startControl.y + b0 * start.y + b2 * endControl.y + b3 * end.y;
        effector->SetKey(2, time, y);
        t += step;
    }
}
