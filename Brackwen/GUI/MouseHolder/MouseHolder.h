// CMouseHolder: the invisible entity that stands where the mouse is and moves the mouse when moved.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

namespace Brackwen {

// Owned by the entity manager; everyone else, Lua included, borrows it through GetInstance.
// Entities attached to it follow the mouse; moving it by a setter moves the system cursor (while
// the window is active) and the engine's stored mouse position for the rest of the frame.
class CMouseHolder : public ZemtaFramework::CEntity
{
public:
    // The one holder: made and handed to the current entity manager on the first call.
    static CMouseHolder* GetInstance();

    // Forgets the singleton, so that a later GetInstance makes a new holder instead of handing
    // out the deleted one.
    ~CMouseHolder() override;

    // Copies the mouse position into the holder without moving the mouse.
    void Update(float dt) override;
    // Moves the mouse to the holder. The children are deliberately not told: they read their
    // screen position from the holder whenever they need it.
    void OnMove() override;

private:
    CMouseHolder();

    // False only while Update copies the mouse position in, so that this copy moves nothing.
    bool tracking = true;
};

} // namespace Brackwen
