// CAutoRegisterAnimationEffector: the animation effector that scripts create, handed to the
// entity manager by its own constructor.
#pragma once

#include "Brackwen/Engine/Effector/AnimationEffectorEx.h"

#include <string>

namespace Brackwen {

// Owned by the entity manager from the end of its construction: create it with new (or
// CreateAnimationEffector) and never delete it; Destroy marks it for the manager.
class CAutoRegisterAnimationEffector : public CAnimationEffectorEx
{
public:
    // Needs the current entity manager; without one nobody could own the effector, which is
    // reported to the game log.
    CAutoRegisterAnimationEffector();

    using CEntity::AttachTo;
    // Attaches to the entity of this dotted full name. When there is none (an empty name
    // included) a warning goes to the game log and the effector stays where it was.
    void AttachTo(const std::string& fullName);
};

// A new effector, already handed to the manager; the caller only borrows it.
CAutoRegisterAnimationEffector* CreateAnimationEffector();

} // namespace Brackwen
