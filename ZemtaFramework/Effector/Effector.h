// CEffector: the base of every effector, an entity that drives its parent and is never drawn.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

namespace ZemtaFramework {

// The target of an effector is always its parent. Being an effector is what
// CEntity::DestroyEffectors looks for.
class CEffector : public CEntity
{
public:
    // Active and invisible, so it is updated but never stands in the render list.
    CEffector();

protected:
    bool IsEffector() const override;
};

} // namespace ZemtaFramework
