// CScriptedGameScreen: the screen's life, frames and notifications turned into calls of its Lua object.
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "Brackwen/Engine/GameObject/HitTest.h"
#include "engine/ORB.h"

#include <algorithm>
#include <sstream>
#include <utility>

using Brackwen::CGameObjectBase;

namespace {

// The key code asked of the engine's input each frame to tell a press or release over the object
// under the mouse.
constexpr int LeftButtonKey = 1;
// Registry key that caches the compiled Lua caller, so each Lua state compiles it only once.
const char* const MethodCallerKey = "CScriptedGameScreen.CallMethod";

// The method is looked up and called inside Lua, so that a nil Lua object or a missing method
// is a script error like any other: reported by the host with its traceback, never a crash here.
luabind::object MethodCaller(lua_State* L)
{
    // The guard puts the stack back as it was on return; the returned object holds its own
    // reference, so the function outlives the popped slot.
    CLuaStackGuard guard(L);
    lua_getfield(L, LUA_REGISTRYINDEX, MethodCallerKey);
    // Only the first call in a state finds nil here: the chunk is loaded and run to yield the
    // caller function, which is stored in the registry for every later call.
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        luaL_loadstring(L,
                        "return function(self, name, ...)\n"
                        "  if self == nil then error(\"the screen has no Lua object to call '\" .. name .. \"' on\", 0) end\n"
                        "  local method = self[name]\n"
                        "  if method == nil then error(\"the screen's Lua object has no method '\" .. name .. \"'\", 0) end\n"
                        "  return method(self, ...)\n"
                        "end");
        lua_call(L, 0, 1);
        // The copy is consumed by lua_setfield, leaving the function at the top for the returned
        // object.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, MethodCallerKey);
    }
    return luabind::object(luabind::from_stack(L, -1));
}

// A function-local static, so one sink is shared by every scripted screen: SetDebugInfoSink
// replaces it and each Update reads it.
CScriptedGameScreen::DebugInfoSink& DebugInfo()
{
    static CScriptedGameScreen::DebugInfoSink sink;
    return sink;
}

// A nil object stands as self when there is no Lua object, so MethodCaller raises its "has no Lua
// object" script error instead of C++ touching an empty pointer.
luabind::object Nil(lua_State* L)
{
    CLuaStackGuard guard(L);
    lua_pushnil(L);
    return luabind::object(luabind::from_stack(L, -1));
}

} // namespace

// The script file runs first so the global class function exists; m_luaObject starts as nil and is
// replaced only by a valid result, so a failing class function leaves later callbacks raising
// script errors.
CScriptedGameScreen::CScriptedGameScreen(const std::string& scriptFileName, const std::string& screenClassName)
    : CGameScreen(screenClassName), m_scriptFileName(scriptFileName), m_screenClassName(screenClassName)
{
    GetScriptHost()->DoFile(m_scriptFileName);
    lua_State* L = GetScriptHost()->GetState();
    m_luaObject = std::make_unique<luabind::object>(Nil(L));
    ScriptCallDetail::Guarded<void>(L, m_screenClassName, [&] {
        luabind::object classFunction = luabind::globals(L)[m_screenClassName];
        luabind::object made = ScriptCallDetail::CallValue<luabind::object>(L, classFunction, m_screenClassName, this);
        if (made.is_valid())  // invalid after a failed call: the object stays nil
            *m_luaObject = made;
    });
}

// The before-destroy callback runs while the Lua object is still held; after the reference is
// dropped, two collections let values whose finalizers run in the first pass be freed in the
// second.
CScriptedGameScreen::~CScriptedGameScreen()
{
    CallScript("OnDefaultBeforeDestroy");
    m_luaObject.reset();
    for (int pass = 0; pass < 2; ++pass)
        CallLuaGlobal("collectgarbage", std::string("collect"));
}

template <class... Args>
void CScriptedGameScreen::CallScript(const char* method, const Args&... args)
{
    lua_State* L = GetScriptHost()->GetState();
    // An empty m_luaObject becomes nil here, so the Lua caller reports the missing object by name.
    const luabind::object self = m_luaObject ? *m_luaObject : Nil(L);
    ScriptCallDetail::Guarded<void>(L, method, [&] {
        ScriptCallDetail::CallValue<void>(L, MethodCaller(L), self, std::string(method), args...);
    });
}

luabind::object CScriptedGameScreen::GetAssociatedLuaObject() const
{
    return m_luaObject ? *m_luaObject : Nil(GetScriptHost()->GetState());
}

void CScriptedGameScreen::SetDebugInfoSink(DebugInfoSink sink)
{
    DebugInfo() = std::move(sink);
}

// The stored pointer may name an object deleted or removed since; it is only compared against the
// current list, never dereferenced, and yields nullptr when absent.
CGameObjectBase* CScriptedGameScreen::GetObjectUnderMouse() const
{
    const auto& objects = GetObjects();
    if (std::find(objects.begin(), objects.end(), m_objectUnderMouse) == objects.end())
        return nullptr;
    return m_objectUnderMouse;
}

// Order matters: the script's update may delete objects, so the pointer is revalidated after it
// and before any mouse callback or debug read uses it.
void CScriptedGameScreen::Update(float dt)
{
    CScreenEx::Update(dt);
    CallScript("OnDefaultUpdate", dt);

    // An object deleted or taken off the screen (by the script just now, or at any time) must
    // not be handed to the script or read below.
    m_objectUnderMouse = GetObjectUnderMouse();

    ORB* orb = GetEngineCore();
    if (orb)
    {
        float x = 0.0f;
        float y = 0.0f;
        orb->Input_GetMousePos(&x, &y);
        // Hit testing reruns only when the mouse moved; otherwise the revalidated object from
        // above is kept.
        if (x != m_lastMouseX || y != m_lastMouseY)
            TrackMouse(x, y);
        if (m_objectUnderMouse && TakesMouse())
        {
            // Down is checked before up, so a frame reporting both sends only OnObjectMouseDown.
            if (orb->Input_KeyDown(LeftButtonKey))
                CallScript("OnObjectMouseDown", m_objectUnderMouse);
            else if (orb->Input_KeyUp(LeftButtonKey))
                CallScript("OnDefaultObjectMouseUp", m_objectUnderMouse);
        }
    }

    // With a screen class "Menu" and the cup at Z 3 under the mouse, the sink gets:
    // Menu::m_objectUnderMouse = (Name: "cup", Z: 3) and a newline.
    if (const DebugInfoSink& sink = DebugInfo())
    {
        std::ostringstream line;
        line << m_screenClassName << "::m_objectUnderMouse = ";
        if (m_objectUnderMouse)
            line << "(Name: \"" << m_objectUnderMouse->GetName() << "\", Z: " << m_objectUnderMouse->GetScrZ() << ")";
        else
            line << "NULL";
        line << "\n";
        sink(line.str());
    }
}

// Leave is sent before enter: moving from vase to cup calls Leave(vase) then Enter(cup); staying
// over the same object sends nothing.
void CScriptedGameScreen::TrackMouse(float x, float y)
{
    CGameObjectBase* previous = m_objectUnderMouse;
    m_objectUnderMouse = FindObjectAt(x, y);
    if (m_objectUnderMouse != previous)
    {
        if (previous)
            CallScript("OnDefaultObjectMouseLeave", previous);
        if (m_objectUnderMouse)
            CallScript("OnDefaultObjectMouseEnter", m_objectUnderMouse);
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
}

// Invisible, fully transparent and ignored objects are skipped; of the rest under the point the
// highest ScrZ wins, and because the comparison is strict, a tie keeps the one earlier in
// GetObjects.
CGameObjectBase* CScriptedGameScreen::FindObjectAt(float x, float y) const
{
    CGameObjectBase* hit = nullptr;
    for (CGameObjectBase* object : GetObjects())
    {
        if (!object->IsVisible() || object->GetScrOpacity() <= 0.0f || m_ignoredNames.count(object->GetName()))
            continue;
        if (!Brackwen::IsPointOverAnimation(*object, object->GetAnimation(), orbVector(x, y)))
            continue;
        if (!hit || object->GetScrZ() > hit->GetScrZ())
            hit = object;
    }
    return hit;
}

void CScriptedGameScreen::Render() {}

// The base class switches focus first, then the script hears of it.
void CScriptedGameScreen::OnActivate()
{
    CGameScreen::OnActivate();
    CallScript("OnDefaultGainFocus");
}

void CScriptedGameScreen::OnDeactivate()
{
    CGameScreen::OnDeactivate();
    CallScript("OnDefaultLostFocus");
}

void CScriptedGameScreen::ButtonPress(const std::string& name)
{
    CallScript("OnDefaultButtonPress", name);
}

// Both this and ButtonPress send OnDefaultButtonPress, so the script sees one callback for either
// road.
void CScriptedGameScreen::OnButtonDown(const std::string& buttonName)
{
    CallScript("OnDefaultButtonPress", buttonName);
}

void CScriptedGameScreen::OnButtonUp(const std::string& buttonName)
{
    CallScript("OnDefaultButtonDepress", buttonName);
}

void CScriptedGameScreen::OnButtonMouseEnter(const std::string& buttonName)
{
    CallScript("OnDefaultButtonMouseEnter", buttonName);
}

void CScriptedGameScreen::OnButtonMouseLeave(const std::string& buttonName)
{
    CallScript("OnDefaultButtonMouseLeave", buttonName);
}

void CScriptedGameScreen::OnListboxSelect(const std::string& listboxName, const std::string& text)
{
    CallScript("OnListboxClicked", listboxName, text);
}

// The screen is made with new and not kept here; whoever calls this holds it.
CScriptedGameScreen* CreateScriptedScreen(const std::string& scriptFileName, const std::string& screenClassName)
{
    return new CScriptedGameScreen(scriptFileName, screenClassName);
}

// The static initializer registers these docs when the program loads; the names must match the
// strings passed to CallScript above.
static bool DescribedCallbacks = AddScriptCallbackDocs("Screens", {
    {"Class", "className, screen", "The class function of a scripted screen, named when it is made: returns the Lua object that runs it."},
    {"screen:OnDefaultUpdate", "dt", "Every frame, with the frame's time in seconds."},
    {"screen:OnObjectMouseDown", "object", "When the player clicks one of its objects."},
    {"screen:OnDefaultObjectMouseUp", "object", "When the button goes up over one of its objects."},
    {"screen:OnDefaultObjectMouseEnter", "object", "When the mouse comes over one of its objects."},
    {"screen:OnDefaultObjectMouseLeave", "object", "When the mouse leaves one of its objects."},
    {"screen:OnDefaultGainFocus", "", "When it becomes the current screen."},
    {"screen:OnDefaultLostFocus", "", "When another screen becomes current."},
    {"screen:OnDefaultButtonPress", "name", "When its button of the name is pressed."},
    {"screen:OnDefaultButtonDepress", "name", "When its button of the name is let go."},
    {"screen:OnDefaultButtonMouseEnter", "name", "When the mouse comes over its button."},
    {"screen:OnDefaultButtonMouseLeave", "name", "When the mouse leaves its button."},
    {"screen:OnListboxClicked", "listboxName, text", "When a line of its list box is clicked."},
    {"screen:OnDefaultBeforeDestroy", "", "Before it is destroyed."},
});
