// orbAnimation: frames shown over time in every mode, the frame layout on the texture, and the guards.
#include "engine/Animation/orbAnimation.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The fixture's recording engine keeps the quads that sprites draw and counts the references to
// it; the tests read both.
class AnimationTest : public ::testing::Test
{
protected:
    // The texel of the drawn frame's top-left corner (corner 0 unflipped).
    void ExpectFrameAt(orbAnimation& anim, float x, float y, float surfaceWidth, float surfaceHeight)
    {
        // Texture coordinates are recorded as fractions of the surface, so the checks multiply
        // them back into texels.
        anim.Render(0, 0);
        const orbQuad& quad = orb.quads.back();
        EXPECT_FLOAT_EQ(quad.v[0].tx * surfaceWidth, x);
        EXPECT_FLOAT_EQ(quad.v[0].ty * surfaceHeight, y);
        EXPECT_FLOAT_EQ(quad.v[2].tx * surfaceWidth, x + anim.GetWidth());
        EXPECT_FLOAT_EQ(quad.v[2].ty * surfaceHeight, y + anim.GetHeight());
    }

    RecordingORB orb;
};

TEST_F(AnimationTest, EveryModeShowsItsFramesOverTime)
{
    struct SCase
    {
        const char* name;
        int mode, frames;
        std::vector<int> shown;  // after Update (0), then after each further 0.1 s
        bool playingAtEnd;
    };
    // "forward once" from frame 3 steps to 3+1 == 4 frames, so mode 0 stops and frame 3 stays.
    // "ping-pong loop" at frame 2 reverses its direction and steps back to 1.
    const SCase cases[] = {
        {"forward once", ORBANIM_FWD, 4, {0, 1, 2, 3, 3}, false},
        {"loop", ORBANIM_LOOP, 4, {0, 1, 2, 3, 0, 1}, true},
        {"ping-pong loop", ORBANIM_PINGPONG | ORBANIM_LOOP, 3, {0, 1, 2, 1, 0, 1, 2}, true},
        {"reverse once", ORBANIM_REV, 4, {3, 2, 1, 0, 0}, false},
        {"reverse loop", ORBANIM_REV | ORBANIM_LOOP, 3, {2, 1, 0, 2, 1}, true},
        {"ping-pong once", ORBANIM_PINGPONG, 3, {0, 1, 2, 1, 0, 0}, false},
        {"reverse ping-pong once", ORBANIM_REV | ORBANIM_PINGPONG, 3, {2, 1, 0, 1, 2, 2}, false},
        {"reverse ping-pong loop", ORBANIM_REV | ORBANIM_PINGPONG | ORBANIM_LOOP, 3, {2, 1, 0, 1, 2, 1}, true},
        {"one frame ping-pong loop", ORBANIM_PINGPONG | ORBANIM_LOOP, 1, {0, 0, 0}, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // At 10 fps a period is 0.1 s, so each Update(0.1f) in the loop moves exactly one period.
        orbAnimation anim(0, c.frames, 10.0f, 0, 0, 16, 16);
        // SetMode only moves to the mode's starting frame and direction; playing begins with Play.
        anim.SetMode(c.mode);
        EXPECT_EQ(anim.GetMode(), c.mode);
        EXPECT_FALSE(anim.IsPlaying());
        anim.Play();
        std::vector<int> shown;
        anim.Update(0.0f);  // only starts the clock
        shown.push_back(anim.GetFrame());
        while (shown.size() < c.shown.size())
        {
            anim.Update(0.1f);
            shown.push_back(anim.GetFrame());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(anim.IsPlaying(), c.playingAtEnd);
    }
}

TEST_F(AnimationTest, LongStepTakesSeveralFramesAndKeepsTheRest)
{
    orbAnimation anim(0, 4, 4.0f, 0, 0, 16, 16);  // a quarter second per frame
    anim.Play();
    anim.Update(0.0f);
    anim.Update(1.375f);  // five periods and a half
    // The default mode loops: 1.375 / 0.25 gives five steps from frame 0, and 5 mod 4 is 1. The
    // remaining 0.125 s is kept.
    EXPECT_EQ(anim.GetFrame(), 1);
    anim.Update(0.125f);  // the kept half completes the next period
    EXPECT_EQ(anim.GetFrame(), 2);

    orbAnimation once(0, 4, 4.0f, 0, 0, 16, 16);
    once.SetMode(ORBANIM_FWD);
    once.Play();
    once.Update(0.0f);
    // Forty periods are below the stepping limit, so they are stepped one by one; mode 0 stops at
    // frame 3 and the remaining periods are used up while stopped.
    once.Update(10.0f);
    EXPECT_EQ(once.GetFrame(), 3);
    EXPECT_FALSE(once.IsPlaying());
}

TEST_F(AnimationTest, VeryManyPeriodsInOneStepEndQuicklyOnTheRightFrame)
{
    struct SCase
    {
        const char* name;
        int mode, frames;
        int frame, nextFrame;  // after 2^18 periods at once, and after one period more
        bool playing;
    };
    const SCase cases[] = {
        {"loop", ORBANIM_LOOP, 3, 1, 2, true},           // 2^18 = 1 mod 3
        {"ping-pong loop", ORBANIM_PINGPONG | ORBANIM_LOOP, 3, 0, 1, true},  // rounds of 4, arriving downwards
        {"reverse loop", ORBANIM_REV | ORBANIM_LOOP, 3, 1, 0, true},
        {"forward once", ORBANIM_FWD, 4, 3, 3, false},
        {"ping-pong once", ORBANIM_PINGPONG, 4, 0, 0, false},
    };
    // 0.25 s at 2^20 fps is 2^18 periods, above 65536, so SkipPeriods runs. A plain loop of 3
    // takes 3 + (2^18 mod 3) = 4 steps from frame 0, giving 1. A ping-pong round of 4 takes 4
    // steps: 0,1,2,1,0. The once-only modes stop within 2*frames+2 steps.
    const float period = 1.0f / 1048576.0f;  // 2^-20 s: every sum below is exact
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orbAnimation anim(0, c.frames, 1048576.0f, 0, 0, 16, 16);
        anim.SetMode(c.mode);
        anim.Play();
        anim.Update(0.0f);
        anim.Update(0.25f);
        EXPECT_EQ(anim.GetFrame(), c.frame);
        anim.Update(period);
        EXPECT_EQ(anim.GetFrame(), c.nextFrame);
        EXPECT_EQ(anim.IsPlaying(), c.playing);
    }

    // A period far below the precision of the accumulated time.
    orbAnimation fastest(0, 5, FLT_MAX, 0, 0, 16, 16);
    fastest.Play();
    fastest.Update(0.0f);
    fastest.Update(1.0f);
    fastest.Update(1.0f);
    EXPECT_GE(fastest.GetFrame(), 0);
    EXPECT_LT(fastest.GetFrame(), 5);
}

TEST_F(AnimationTest, RatesThatAreNotPositiveAndFiniteAreRefused)
{
    orbAnimation anim(0, 4, 10.0f, 0, 0, 16, 16);
    const float refused[] = {0.0f, -5.0f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float fps : refused)
    {
        SCOPED_TRACE(fps);
        anim.SetSpeed(fps);
        // A refused rate leaves the earlier 10 fps in place.
        EXPECT_FLOAT_EQ(anim.GetSpeed(), 10.0f);

        // Built with such a rate, an animation stands on its frame.
        orbAnimation standing(0, 4, fps, 0, 0, 16, 16);
        // Built with such a rate, the period is infinite and GetSpeed returns 1/inf = 0. Any time
        // then floors to 0 periods, so the animation keeps playing on frame 0.
        EXPECT_EQ(standing.GetSpeed(), 0.0f);
        standing.Play();
        standing.Update(0.0f);
        standing.Update(100.0f);
        EXPECT_EQ(standing.GetFrame(), 0);
        EXPECT_TRUE(standing.IsPlaying());
    }
    anim.SetSpeed(25.0f);
    EXPECT_FLOAT_EQ(anim.GetSpeed(), 25.0f);
}

TEST_F(AnimationTest, FramesAreLaidOutRowByRowFromTheFirstFrame)
{
    struct SCase
    {
        const char* name;
        int surfaceWidth, surfaceHeight, imageWidth;
        float x, y, w, h;  // the first frame
        int origWidth;     // 0: the image's width
        int frame;
        float frameX, frameY;
    };
    // Eight frames on a 256-wide image with 64-wide frames give 4 columns. Frame 4 has 4*64 >
    // 256-64 and goes to row 2 at x 0, while frame 3 has 192, which is not greater and stays in
    // the first row. With an origWidth of 128 there are 2 columns, so frame 3 is at (64, 64). When
    // the frame is wider than the image, frame n sits at y + n*h: 16 + 3*32 = 112.
    const SCase cases[] = {
        {"first row", 256, 256, 256, 0, 0, 64, 64, 0, 3, 192, 0},
        {"second row", 256, 256, 256, 0, 0, 64, 64, 0, 4, 0, 64},
        {"second row, second column", 256, 256, 256, 0, 0, 64, 64, 0, 5, 64, 64},
        {"first frame lower down", 256, 256, 256, 0, 32, 64, 64, 0, 5, 64, 96},
        {"first row starts at the frame, later rows at the edge plus its x", 256, 256, 256, 32, 0, 64, 64, 0, 1, 96, 0},
        {"later row from the edge plus x", 256, 256, 256, 32, 0, 64, 64, 0, 4, 32, 64},
        {"narrower rows by SetOrigWidth", 256, 256, 256, 0, 0, 64, 64, 128, 3, 64, 64},
        {"padded surface, image width decides", 512, 256, 320, 0, 0, 64, 64, 0, 5, 0, 64},
        {"frame wider than the image: one column", 128, 512, 100, 0, 16, 120, 32, 0, 3, 0, 112},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HTEXTURE tex = orb.AddTexture(c.surfaceWidth, c.surfaceHeight, c.imageWidth, c.surfaceHeight);
        orbAnimation anim(tex, 8, 10.0f, c.x, c.y, c.w, c.h);
        // Zero keeps the image width the constructor read from the texture.
        if (c.origWidth)
            anim.SetOrigWidth(c.origWidth);
        anim.SetFrame(c.frame);
        EXPECT_EQ(anim.GetFrame(), c.frame);
        ExpectFrameAt(anim, c.frameX, c.frameY, static_cast<float>(c.surfaceWidth), static_cast<float>(c.surfaceHeight));
    }
}

TEST_F(AnimationTest, FrameNumbersWrapAndFlipsSurviveAFrameChange)
{
    HTEXTURE tex = orb.AddTexture(256, 256);
    orbAnimation anim(tex, 4, 10.0f, 0, 0, 64, 64);
    // C++ % keeps the sign, so -5 % 4 is -1, and adding the count gives 3; 9 % 4 is 1.
    const int cases[][2] = {{-1, 3}, {4, 0}, {-5, 3}, {9, 1}};
    for (const auto& c : cases)
    {
        anim.SetFrame(c[0]);
        EXPECT_EQ(anim.GetFrame(), c[1]) << "SetFrame " << c[0];
    }

    anim.SetFlip(true, false, false);
    // SetFrame sets fresh corners and then reapplies the flip, so the new frame is drawn mirrored
    // too.
    anim.SetFrame(2);
    anim.Render(0, 0);
    // Frame 2 spans 128..192; flipped, corner 0 shows its right edge.
    EXPECT_FLOAT_EQ(orb.quads.back().v[0].tx, 192.0f / 256);
    EXPECT_FLOAT_EQ(orb.quads.back().v[1].tx, 128.0f / 256);
}

TEST_F(AnimationTest, DegenerateSizesNeverDivideByZero)
{
    orbAnimation noFrames(0, 0, 10.0f, 0, 0, 16, 16);
    EXPECT_EQ(noFrames.GetFrames(), 1);
    // With the count clamped to 1, every frame number wraps to 0.
    noFrames.SetFrame(5);
    EXPECT_EQ(noFrames.GetFrame(), 0);
    noFrames.SetFrames(-3);
    EXPECT_EQ(noFrames.GetFrames(), 1);
    noFrames.SetMode(ORBANIM_REV | ORBANIM_PINGPONG | ORBANIM_LOOP);
    noFrames.Play();
    noFrames.Update(0.0f);
    // In reverse ping-pong with one frame, each step turns at 0 and SetFrame wraps 1 back to 0, so
    // ten periods still leave frame 0.
    noFrames.Update(1.0f);
    EXPECT_EQ(noFrames.GetFrame(), 0);

    // Frames narrower than a texel, on an image that may be narrower still.
    HTEXTURE tex = orb.AddTexture(64, 64);
    // Widths below a texel are laid out as one texel, and image widths of 0 or -8 give max(1,
    // width) = 1 column, so the layout never divides by zero.
    const float widths[] = {0.0f, 0.5f};
    const int origWidths[] = {0, 64, -8};
    for (float width : widths)
        for (int origWidth : origWidths)
        {
            SCOPED_TRACE(testing::Message() << "width " << width << ", image width " << origWidth);
            orbAnimation thin(tex, 8, 10.0f, 0, 0, width, 4);
            thin.SetOrigWidth(origWidth);
            thin.SetFrame(7);
            thin.Render(0, 0);
            for (const orbVertex& vertex : orb.quads.back().v)
            {
                EXPECT_TRUE(std::isfinite(vertex.tx));
                EXPECT_TRUE(std::isfinite(vertex.ty));
            }
        }
}

// Widths a damaged resource script may give (the sanitizer build reports a
// conversion of them to int as undefined behaviour).
TEST_F(AnimationTest, WidthsNoIntHoldsStillLayOutFrames)
{
    HTEXTURE tex = orb.AddTexture(64, 64);
    // NaN and the infinities become 1 and ±1e10 is clamped into 1..2^30 before the int conversion;
    // the test checks that the frame number survives.
    for (float width : {std::nanf(""), 1e10f, -1e10f, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(width);
        orbAnimation anim(tex, 8, 10.0f, 0, 0, width, 4);
        anim.SetFrame(7);
        EXPECT_EQ(anim.GetFrame(), 7);
    }
}

TEST_F(AnimationTest, StopResumeRewindAndSetFramesKeepWhatTheyShould)
{
    orbAnimation anim(0, 4, 10.0f, 0, 0, 16, 16);
    anim.Play();
    anim.Update(0.0f);
    anim.Update(0.1f);
    anim.Update(0.05f);
    // 0.1 s steps to frame 1, and 0.05 s of the next period is kept.
    EXPECT_EQ(anim.GetFrame(), 1);

    anim.Stop();
    // Update returns at once while stopped, so this second is dropped and the kept 0.05 s is
    // untouched.
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 1);
    // Resume neither restarts the clock nor the frame: the kept 0.05 s counts.
    anim.Resume();
    // The kept 0.05 s plus this 0.05 s makes a full 0.1 s period.
    anim.Update(0.05f);
    EXPECT_EQ(anim.GetFrame(), 2);

    // Rewind to the end keeps playing; looping wraps on to the first frame.
    anim.Rewind(true);
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_TRUE(anim.IsPlaying());
    anim.Update(0.1f);
    // In the default loop, 3+1 equals the count, so the step lands on 4 and SetFrame wraps it to
    // 0.
    EXPECT_EQ(anim.GetFrame(), 0);
    anim.Rewind(false);
    EXPECT_EQ(anim.GetFrame(), 0);

    // SetFrames does not move the current frame.
    anim.SetFrame(3);
    anim.SetFrames(2);
    EXPECT_EQ(anim.GetFrames(), 2);
    // Frame 3 now lies outside the 2 frames until the next SetFrame wraps it.
    EXPECT_EQ(anim.GetFrame(), 3);

    // SetMode goes to the mode's first frame without starting or stopping.
    anim.Stop();
    anim.SetFrames(4);
    anim.SetMode(ORBANIM_REV | ORBANIM_LOOP);
    // Reverse mode starts on the last of the 4 frames and steps downwards.
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(AnimationTest, CopyRunsOnByItselfWithItsOwnEngineReference)
{
    {
        orbAnimation original(0, 4, 10.0f, 0, 0, 16, 16);
        original.SetMode(ORBANIM_PINGPONG | ORBANIM_LOOP);
        original.Play();
        original.Update(0.0f);
        original.Update(0.1f);
        // One reference for the one live animation.
        EXPECT_EQ(orb.References(), 1);

        orbAnimation copy(original);
        EXPECT_EQ(orb.References(), 2);
        EXPECT_EQ(copy.GetFrame(), 1);
        EXPECT_EQ(copy.GetMode(), ORBANIM_PINGPONG | ORBANIM_LOOP);
        EXPECT_FLOAT_EQ(copy.GetSpeed(), 10.0f);
        EXPECT_TRUE(copy.IsPlaying());

        copy.Update(0.1f);
        copy.Update(0.1f);
        copy.Update(0.1f);
        EXPECT_EQ(copy.GetFrame(), 2);  // 2, 3, then back down to 2
        // The copy keeps its own frame, direction and clock; stepping it leaves the original on
        // frame 1.
        EXPECT_EQ(original.GetFrame(), 1);
    }
    // Both animations are destroyed at the end of the block, and each gives its reference back.
    EXPECT_EQ(orb.References(), 0);
}

} // namespace
