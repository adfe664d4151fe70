// CAutoRegisterEntity: an entity that hands itself to the entity manager while it is constructed.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

namespace Brackwen {

class CGameScreen;

// Owned by the entity manager from the end of its construction: create it with new (or
// CreateAutoRegisterEntity) and never delete it; Destroy marks it for the manager. Scripts use
// it as an empty container that groups and moves other entities.
class CAutoRegisterEntity : public ZemtaFramework::CEntity
{
public:
    // Needs the current entity manager (the engine's); without one the entity cannot be owned
    // by anybody, which is reported to the game log.
    CAutoRegisterEntity();

    // The game screen that lists this entity among its game objects; set and cleared only by
    // that screen's register and unregister operations. Borrowed.
    CGameScreen* GetOwnerScreen() const { return ownerScreen; }
    void SetOwnerScreen(CGameScreen* screen) { ownerScreen = screen; }

private:
    CGameScreen* ownerScreen = nullptr;
};

// A new auto-registered entity, already handed to the manager; the caller only borrows it.
CAutoRegisterEntity* CreateAutoRegisterEntity();

} // namespace Brackwen
