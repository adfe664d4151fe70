// CScriptedGameScreen: a game screen whose behaviour lives in a Lua object made from a script
// file and a Lua class name.
#pragma once

#include "Brackwen/GUI/GameScreen/GameScreen.h"

#include <luabind/object_fwd.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>

// Owned by the entity manager from construction on, like every game screen. The object under
// the mouse is borrowed from the screen's list.
class CScriptedGameScreen : public Brackwen::CGameScreen
{
public:
    // Runs the script file, then calls the Lua global named by the class name with the class
    // name and this screen; its result is the Lua object. The class name is the entity name.
    CScriptedGameScreen(const std::string& scriptFileName, const std::string& screenClassName);
    // Tells the Lua object first, then lets Lua collect it while the screen still stands.
    ~CScriptedGameScreen() override;

    // The fade step and timer, "OnDefaultUpdate", then the mouse over the screen's objects.
    void Update(float dt) override;
    // The screen itself draws nothing; its children draw themselves.
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonDown(const std::string& buttonName) override;
    void OnButtonUp(const std::string& buttonName) override;
    void OnButtonMouseEnter(const std::string& buttonName) override;
    void OnButtonMouseLeave(const std::string& buttonName) override;
    void OnListboxSelect(const std::string& listboxName, const std::string& text) override;

    // Null once the object has left the screen's list, even before the mouse moves again.
    Brackwen::CGameObjectBase* GetObjectUnderMouse() const;
    void IgnoreOnTestPoint(const std::string& name) { m_ignoredNames.insert(name); }
    void DoNotIgnoreOnTestPoint(const std::string& name) { m_ignoredNames.erase(name); }
    const std::string& GetScriptFileName() const { return m_scriptFileName; }
    const std::string& GetScreenClassName() const { return m_screenClassName; }
    // Nil when the class call failed or the screen is being destroyed.
    luabind::object GetAssociatedLuaObject() const;

    // Where every scripted screen's line about the object under its mouse goes each frame: the
    // game application's debug-information text. Without a sink the lines are dropped.
    using DebugInfoSink = std::function<void(const std::string&)>;
    static void SetDebugInfoSink(DebugInfoSink sink);

private:
    // The hit with the greatest screen z, the earliest listed among equals; null for none.
    Brackwen::CGameObjectBase* FindObjectAt(float x, float y) const;
    void TrackMouse(float x, float y);
    // A method call on the Lua object; failures are reported by the script host and dropped.
    template <class... Args>
    void CallScript(const char* method, const Args&... args);

    std::string m_scriptFileName;
    std::string m_screenClassName;
    std::unique_ptr<luabind::object> m_luaObject;
    Brackwen::CGameObjectBase* m_objectUnderMouse = nullptr;
    float m_lastMouseX = 0.0f;
    float m_lastMouseY = 0.0f;
    std::set<std::string> m_ignoredNames;
};

// A new scripted screen, owned by the entity manager; neither shown nor current.
CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFileName, const std::string& screenClassName);
