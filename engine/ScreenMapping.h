// Where the logical screen lies on the back buffer: scaled to fit it whole,
// keeping its shape, and centred between bars; in widescreen full screen with
// a visible area set by the safe size.
#pragma once

#include "platform/graphics/Texture.h"

struct SScreenMapping
{
    int screenWidth = 0;
    int screenHeight = 0;
    float scale = 1.0f;  // back-buffer pixels per logical pixel
    int offsetX = 0;     // back-buffer x of logical x 0
    int offsetY = 0;     // minus the back-buffer y of logical y 0 (0 or negative)
    int marginX = 0;     // back-buffer pixels cut off (or, negative, added) on each side of the visible area
    int marginY = 0;

    // The back buffer is what the window shows, in pixels: the game's own
    // size gives 1:1. The safe size is the part of the screen that must stay
    // visible; it crops (or widens) the visible area only in widescreen full screen.
    static SScreenMapping Make(bool widescreenFullScreen, int screenWidth, int screenHeight, int backWidth,
                               int backHeight, int safeWidth, int safeHeight);

    void ToVirtual(float& x, float& y) const;
    void ToScreen(float& x, float& y) const;

    // The visible area in back-buffer pixels.
    platform::graphics::Rect VisibleArea() const;
    // A logical rectangle in back-buffer pixels, cut to the visible area;
    // a width of 0 means the whole visible area.
    platform::graphics::Rect ClipRect(int x, int y, int width, int height) const;
    // A logical position moved inside the visible area.
    void ClampToVisible(float& x, float& y) const;
};

// A rectangle of render-target pixels cut to the target; a width of 0 means the whole target.
platform::graphics::Rect TargetClipRect(int x, int y, int width, int height, int targetWidth, int targetHeight);
