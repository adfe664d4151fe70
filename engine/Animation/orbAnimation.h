// orbAnimation: a sprite stepping through frames laid out on its texture.
#pragma once

#include "engine/Sprite/orbSprite.h"

// Mode bits; 0 plays forward once without ping-pong.
constexpr int ORBANIM_FWD = 0;
constexpr int ORBANIM_REV = 1;       // from the last frame downwards
constexpr int ORBANIM_PINGPONG = 2;  // turn around at the ends
constexpr int ORBANIM_NOPINGPONG = 0;
constexpr int ORBANIM_LOOP = 4;      // go on for ever
constexpr int ORBANIM_NOLOOP = 0;

// The most frames an animation can lay out: frames a texel wide over the largest texture a
// device makes (16384 x 16384). Frame numbers and counts from scripts are checked against it.
constexpr int kMaxAnimationFrames = 16384 * 16384;

// The sprite's texture rectangle is the first frame. The frames follow it
// left to right, ncols = image width / frame width to a row; the first row
// starts at the rectangle, later rows at the texture's left edge plus its x,
// each a frame height lower. A frame wider than the image puts every frame
// below the previous one. The clock is the time passed to Update.
class orbAnimation : public orbSprite
{
public:
    // A frame count below 1 counts as 1; a frame rate that is not positive
    // and finite leaves the animation standing on its frame (speed 0).
    orbAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h);

    // From the first frame, or from the last one in reverse mode; the first
    // Update afterwards only starts the clock.
    void Play();
    void Stop() { m_bPlaying = false; }
    // Goes on from the frame and time where Stop left it.
    void Resume() { m_bPlaying = true; }
    bool IsPlaying() const { return m_bPlaying; }
    void Update(float dt);

    // Like Play without starting or touching the clock.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Frames per second; a rate that is not positive and finite is refused.
    void SetSpeed(float fps);
    float GetSpeed() const { return 1.0f / m_fSpeed; }
    // Any number: it is wrapped into 0..frames-1.
    void SetFrame(int n);
    int GetFrame() const { return m_nCurFrame; }
    // At least 1; the current frame is not re-laid.
    void SetFrames(int n);
    int GetFrames() const { return m_nFrames; }
    // Shows the last frame (toEnd) or the first; playing, direction and time stay.
    void Rewind(bool toEnd) { SetFrame(toEnd ? m_nFrames - 1 : 0); }
    // The image width that decides how many frames fit in a row.
    void SetOrigWidth(int width) { m_origWidth = width; }

private:
    // The first frame and direction of the mode: the last frame and downwards in reverse.
    void GoToStart();
    // One frame period: turn, stop or step, as the mode says.
    void StepFrame();
    // Steps the whole periods of a very long accumulated time in bounded work.
    void SkipPeriods(double periods);

    int m_origWidth;
    bool m_bPlaying = false;
    float m_fSpeed;                   // seconds per frame
    float m_fSinceLastFrame = -1.0f;  // -1: fresh start
    int m_mode = ORBANIM_LOOP;
    int m_nDelta = 1;
    int m_nFrames;
    int m_nCurFrame = 0;
};
