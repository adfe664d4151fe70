// CRenderClipper: the clip-rectangle mix-in of entities whose drawing is cut to a rectangle.
#pragma once

#include "engine/orbRect.h"

#include <initializer_list>

namespace Brackwen {

// Not an entity: clipped entities derive from an entity class and from this. Their Render calls
// BeginClipping before drawing and EndClipping after it.
class CRenderClipper
{
public:
    CRenderClipper() = default;
    virtual ~CRenderClipper() = default;

    // Clips to x..x + width, y..y + height in logical screen coordinates, and turns clipping on.
    virtual void SetClippingRect(float x, float y, float width, float height);
    // Only stored, for classes that derive their clip rectangle from the visible area.
    virtual void SetVisibleRect(float width, float height);
    // Turns clipping off; the rectangle is kept for a later AssignClippingRect elsewhere.
    virtual void ResetClippingRect();
    // Copies the other's switch and rectangle, not its visible size.
    virtual void AssignClippingRect(const CRenderClipper& other);
    virtual bool IsClipping() const { return clippingEnabled; }

    // x2 and y2 are the right and bottom edges.
    const orbRect& GetClippingRect() const { return clipRect; }
    float GetVisibleWidth() const { return visibleWidth; }
    float GetVisibleHeight() const { return visibleHeight; }

    // With clipping on, limits the engine's drawing to the rectangle; otherwise leaves the
    // engine's clip state alone.
    void BeginClipping() const;
    // With clipping on, gives the engine back the whole screen.
    void EndClipping() const;

private:
    bool clippingEnabled = false;
    orbRect clipRect;
    float visibleWidth = -1.0f;
    float visibleHeight = -1.0f;
};

// For the bindings that take a clip rectangle's numbers from a script: true when each is a whole
// screen's worth of pixels at most 2^29 off (fractions kept); otherwise false, after a warning
// naming the call, as for every number a script gives that no rectangle can have.
bool CheckScriptClipNumbers(std::initializer_list<float> values, const char* call);

} // namespace Brackwen
