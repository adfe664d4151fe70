// Brackwen::CAnimExEntity: the animation entity that scripts create, point at a resource animation and drive.
#pragma once

#include "ZemtaFramework/AnimEntity/AnimEntity.h"

#include <string>

namespace Brackwen {

// The setters that reach the animation do nothing while the entity has none.
class CAnimExEntity : public ZemtaFramework::CAnimEntity
{
public:
    // Uses the resource script's animation of that name, shared with every
    // entity that names it; an owned animation is deleted. A name that the
    // resource script does not know leaves the entity without an animation.
    void SetAnimRef(const std::string& name);

    void SetHotSpot(float x, float y);
    void Play();
    void SetFrame(int frame);
    void SetFlip(bool x, bool y, bool hotSpot);
    void SetBlendMode(int mode);
    void SetMode(int mode);
    // The corners and the drawing colour; the resting colour stays, so a
    // shared animation reads its old colour again after each draw.
    void SetColor(const std::string& text);
    void SetScaleXY(float scaleX, float scaleY);
};

// A new entity, handed to the current entity manager, which owns it; the
// caller only borrows it. Null when there is no manager to own it.
CAnimExEntity* CreateAnimationEntity();

} // namespace Brackwen
