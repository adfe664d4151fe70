// Where the logical screen lies on the back buffer: 1:1, or in widescreen full
// screen scaled to fit and centred, with a visible area set by the safe size.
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

    // Outside widescreen full screen the mapping is 1:1 without margins.
    // The safe size is the part of the screen that must stay visible.
    static SScreenMapping Make(bool widescreenFullScreen, int screenWidth, int screenHeight, int desktopWidth,
                               int desktopHeight, int safeWidth, int safeHeight);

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
