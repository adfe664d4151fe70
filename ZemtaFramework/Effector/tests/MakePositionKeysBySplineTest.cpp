// Spline position keys: where the keys land on the curve and on the time line.
#include "ZemtaFramework/Effector/MakePositionKeysBySpline.h"

#include "ZemtaFramework/Effector/AnimationEffector.h"

#include <gtest/gtest.h>

using ZemtaFramework::CAnimationEffector;

namespace {

// The curve evaluated by its textbook formula, as the reference for the keys.
orbVector Bezier(const orbVector& p0, const orbVector& p1, const orbVector& p2, const orbVector& p3, float t)
{
    // u is the weight left for the start point; at t = 0 only p0 counts and at t = 1 only p3, so
    // both ends come out exact.
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
}

// Four segments from start time 1.0 over 2.0 seconds give keys at t = 0, 0.25, 0.5, 0.75 and 1,
// that is at times 1.0, 1.5, 2.0, 2.5 and 3.0, with x on track 1 and y on track 2.
TEST(SplineKeysTest, CountPlusOneKeysPerTrackAlongTheCurve)
{
    const orbVector start(10, 20), startControl(10, 220), end(300, 40), endControl(250, -100);
    CAnimationEffector effector;
    MakePositionKeysBySpline(&effector, start, startControl, end, endControl, 4, 2.0f, 1.0f);

    const auto& xs = effector.GetKeys(1);
    const auto& ys = effector.GetKeys(2);
    ASSERT_EQ(xs.size(), 5u);
    ASSERT_EQ(ys.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const float t = i * 0.25f;
        // The reference takes the end control before the end, in the formula's p0, p1, p2, p3
        // order.
        const orbVector point = Bezier(start, startControl, endControl, end, t);
        EXPECT_FLOAT_EQ(xs[i].time, 1.0f + 2.0f * t) << "key " << i;
        EXPECT_FLOAT_EQ(ys[i].time, xs[i].time) << "key " << i;
        EXPECT_NEAR(xs[i].value, point.x, 1e-3) << "key " << i;
        EXPECT_NEAR(ys[i].value, point.y, 1e-3) << "key " << i;
    }
    // The ends are compared exactly, not within 1e-3.
    EXPECT_EQ(xs.front().value, start.x);
    EXPECT_EQ(ys.back().value, end.y);
    // The animation ends at the last key: 1.0 + 2.0.
    EXPECT_FLOAT_EQ(effector.GetAnimationTime(), 3.0f);
    for (int track = 3; track <= CAnimationEffector::TrackCount; ++track)
        EXPECT_TRUE(effector.GetKeys(track).empty()) << "track " << track;
}

TEST(SplineKeysTest, KeysAtTheTimesOfExistingKeysReplaceThem)
{
    CAnimationEffector effector;
    effector.SetKey(1, 0.5f, 999);
    effector.SetKey(1, 0.3f, 7);
    MakePositionKeysBySpline(&effector, orbVector(0, 0), orbVector(0, 0), orbVector(8, 8),
                             orbVector(8, 8), 2, 1.0f, 0.0f);

    const auto& xs = effector.GetKeys(1);
    // Two segments over 1.0 from 0.0 set keys at 0, 0.5 and 1; the one at 0.5 takes the place of
    // the 999 key and the key at 0.3 stays, so four remain.
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_EQ(xs[0].time, 0.3f);
    for (const auto& key : xs)
        EXPECT_NE(key.value, 999) << "at " << key.time;
}

TEST(SplineKeysTest, NoEffectorIsIgnored)
{
    // Passing means only that the call returns with a null effector.
    MakePositionKeysBySpline(nullptr, orbVector(), orbVector(), orbVector(1, 1), orbVector(1, 1), 3, 1, 0);
}

} // namespace
