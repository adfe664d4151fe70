// Brackwen::CGameScreen: a script-driven screen that lists the game objects of a scene and makes
// them through the application's object factory.
#pragma once

#include "Brackwen/GUI/ScreenEx/ScreenEx.h"

#include <string>
#include <vector>

namespace Brackwen {

class CAnimation;
class CGameObjectBase;

// Owned by the entity manager like every screen. The listed objects are borrowed: the manager
// owns them, and each one unregisters itself from its owner screen when it is deleted.
class CGameScreen : public CScreenEx
{
public:
    explicit CGameScreen(const std::string& name);
    // Leaves no object pointing at the dead screen; the objects themselves stay alive.
    ~CGameScreen() override;

    // Lists the object (again, when this screen lists it already), becomes its owner screen and
    // attaches it. An object listed by another screen is first taken off that one.
    void RegisterGameObject(CGameObjectBase* object);
    // Erases the first entry of the object; the owner screen is cleared once no entry is left,
    // so that the object's deletion still finds every entry. Unknown objects are ignored.
    void UnregisterGameObject(CGameObjectBase* object);

    // The first listed object of exactly that name, or null.
    CGameObjectBase* GetObject(const std::string& name) const;
    bool HasObject(const std::string& name) const { return GetObject(name) != nullptr; }
    const std::vector<CGameObjectBase*>& GetObjects() const { return m_objects; }

    // A new object from the application's factory, registered here; the object takes over the
    // animation. Null, with the animation deleted and an error logged, when the application
    // has no factory.
    CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angleDegrees, float scaleX, float scaleY);
    // Unregisters and detaches the object of that name, which stays alive; unknown names do
    // nothing.
    void RemoveObject(const std::string& name);
    // As RemoveObject, then destroys the object for the manager to delete.
    void DeleteObject(const std::string& name);

private:
    std::vector<CGameObjectBase*> m_objects;
};

} // namespace Brackwen
