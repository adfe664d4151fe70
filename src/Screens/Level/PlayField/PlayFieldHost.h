// IPlayFieldHost: what the play field needs of the level screen that owns it.
#pragma once

#include <luabind/object_fwd.hpp>

class CGameObject;
class CScriptedGameScreen;

namespace Brackwen {
class CGameScreen;
}

// The level screen implements this; the play field only borrows it.
class IPlayFieldHost
{
public:
    virtual ~IPlayFieldHost() = default;

    // The screen that lists the level's objects (the level screen itself); the host lives as
    // long as it.
    virtual Brackwen::CGameScreen& GetGameScreen() = 0;
    // Either may be null while the level has none.
    virtual CScriptedGameScreen* GetPanel() const = 0;
    virtual CScriptedGameScreen* GetInventory() const = 0;
    // Nil while the level screen's constructor still runs the level script.
    virtual luabind::object GetAssociatedLuaObject() const = 0;
    // The task bookkeeping and the flight of a found object to the panel.
    virtual void OnObjectFound(CGameObject* object) = 0;
    // Writes every player's state; the play field asks for it when it goes away.
    virtual void SavePlayers() = 0;
};
