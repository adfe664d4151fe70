// MakePositionKeysBySpline: position keys of a key-frame effector sampled from a cubic Bezier curve.
#pragma once

#include "engine/Particles/orbVector.h"

namespace ZemtaFramework {
class CAnimationEffector;
}

// The most curve segments a call makes; more would only slow the effector down.
constexpr unsigned kMaxSplineKeyCount = 10000;

// Adds count + 1 keys to each of the x and y tracks, at times timeOffset to
// timeOffset + timeScale, for the curve from start (t = 0) to end (t = 1) with
// startControl and endControl as its inner control points. Keys at the times
// of existing keys replace them. A null effector (a script's nil), a count of 0 or a count above
// kMaxSplineKeyCount is ignored.
void MakePositionKeysBySpline(ZemtaFramework::CAnimationEffector* effector, const orbVector& start,
                              const orbVector& startControl, const orbVector& end,
                              const orbVector& endControl, unsigned int count, float timeScale,
                              float timeOffset);
