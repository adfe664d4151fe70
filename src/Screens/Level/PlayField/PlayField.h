// CPlayField: the level's object holder, with the held tool and the object under the mouse.
#pragma once

#include "Brackwen/Core/Timer/Timer.h"
#include "ZemtaFramework/Entity/Entity.h"
#include "engine/Particles/orbVector.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class CGameObject;
class CTask;
class IPlayFieldHost;

namespace Brackwen {
class CAnimation;
}

// Handed to the entity manager by its constructor. The objects are borrowed: the manager owns
// them. An object deleted by any path drops out of the list and the name map by itself.
class CPlayField : public ZemtaFramework::CEntity
{
public:
    using ObjectRef = ZemtaFramework::CEntityRef<CGameObject>;
    using ObjectList = std::list<ObjectRef>;

    // The level screen may be null; the play field then registers its objects nowhere. It is
    // borrowed, and forgotten when it goes.
    explicit CPlayField(IPlayFieldHost* levelScreen);
    ~CPlayField() override;

    void Update(float dt) override;
    void Render() override;
    void Stop() override;
    void Go() override;
    void OnActivate() override;
    void OnDeactivate() override;
    virtual void OnMouseButton(int button, bool pressed);

    // With a name already used, the existing object (a warning is logged; the animation given is
    // deleted unless it is the existing object's own). Null when the application's factory made
    // nothing.
    CGameObject* CreateObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y, float z,
                              float angleDegrees, float scaleX, float scaleY);
    bool HasObject(const std::string& name) const { return GetObject(name) != nullptr; }
    // Null for an unknown name.
    CGameObject* GetObject(const std::string& name) const;
    // The living objects in creation order.
    std::vector<CGameObject*> GetObjects() const;
    // Unknown names do nothing.
    void RemoveObject(const std::string& name);
    void DeleteObject(const std::string& name);

    // The hit with the greatest screen z, the earliest created among equals; null for none.
    CGameObject* FindObjectByPos(const orbVector& point) const;
    CGameObject* GetObjectUnderMouse() const { return m_objectUnderMouse.Get(); }
    void UpdateObjectUnderMouse();

    void SetTool(const std::string& tool) { m_tool = tool; }
    const std::string& GetTool() const { return m_tool; }

    void OnObjectFound(CGameObject* object);
    void OnToolFound(const std::string& tool, CGameObject* object);

    void IgnoreOnTestPoint(const std::string& name) { m_ignoredNames.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { m_ignoredNames.erase(name); }
    bool IsIgnoredOnTestPoint(const std::string& name) const { return m_ignoredNames.count(name) != 0; }
    void IgnoreTaskObjectsOnTestPoint(const CTask& task);
    void DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task);

    // The scripts call it; the play field shows no such effect.
    void ShowWrongObjectEffect() {}

    Brackwen::Timer& GetTimer() { return m_timer; }
    // -1 without objects; hidden objects count.
    float GetMaxObjectZ() const;
    // Null once the level screen is gone or has let the play field go.
    IPlayFieldHost* GetLevelScreen() const { return m_levelScreen.Get(); }
    // The level screen goes before its play field: the play field saves the players now, as it
    // would when it goes, and forgets the level screen.
    void ReleaseLevelScreen();

    static bool GetTrackObjectUnderMouse();
    static void SetTrackObjectUnderMouse(bool track);

private:
    // A method call on the level's Lua object; failures are reported by the script host and dropped.
    template <class... Args>
    void CallLevel(const char* method, const Args&... args);
    CGameObject* DecideObjectUnderMouse(float x, float y) const;
    // Drops the entries of objects deleted since the last look.
    void ForgetDeletedObjects();
    void Trace(const std::string& prefix, const CGameObject& object) const;

    ObjectList m_objects;
    std::map<std::string, ObjectList::iterator> m_objectsByName;
    ZemtaFramework::CEntityRef<IPlayFieldHost> m_levelScreen;
    ObjectRef m_objectUnderMouse;
    // The object whose leave callback RemoveObject is running.
    ObjectRef m_leaving;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    std::string m_tool;
    std::set<std::string> m_ignoredNames;
    Brackwen::Timer m_timer;
};

// Set the Lua global "play_field"; defined with the Lua binding, which keeps luabind there.
void PublishPlayField(CPlayField* playField);
// Clears "play_field" when it still names this play field.
void UnpublishPlayField(CPlayField* playField);
