// ZemtaFramework::CGUIEntity: the lower framework's mouse-tracking entity with its own hover list.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "engine/orbRect.h"

#include <vector>

namespace ZemtaFramework {

// The base of the list boxes. It competes for the hover only with other GUI entities, never with
// the upper framework's controls, and reads the process-wide engine's stored mouse position and
// the engine core's mouse buttons (virtual keys 1 and 2); without an engine it tracks nothing.
// Main thread only.
class CGUIEntity : public CEntity
{
public:
    // Appends the entity to the GUI-entity list.
    CGUIEntity();
    // Leaves the GUI-entity list.
    ~CGUIEntity() override;

    // HandleMouse.
    void Update(float dt) override;
    // The entity's OnMove (children first), then the rectangle is centred on the screen position
    // with its size kept.
    void OnMove() override;

    // New virtual operations, in slot order; each is called before the flag it reports changes.
    virtual void OnMouseOver(bool over);
    virtual void OnLeftButton(bool down);
    virtual void OnRightButton(bool down);
    // x1 <= x < x2 and y1 <= y < y2: the right and bottom edges lie outside.
    virtual bool TestPoint(float x, float y);

    // The per-frame hover arbitration among GUI entities, presses and releases; nothing while
    // clicks do not reach the entity (TakesMouse).
    void HandleMouse();

    const orbRect& GetRect() const { return rect; }
    bool HasHover() const { return hover; }
    bool IsLeftDown() const { return left; }
    bool IsRightDown() const { return right; }

    // Every GUI entity from construction to destruction, in the order of construction.
    static const std::vector<CGUIEntity*>& GetGUIEntityList();

protected:
    // Derived list boxes place the rectangle themselves.
    orbRect rect{0.0f, 0.0f, 0.0f, 0.0f};
    bool hover = false;
    bool left = false;
    bool right = false;
};

} // namespace ZemtaFramework
