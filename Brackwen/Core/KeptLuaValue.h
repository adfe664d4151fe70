// A Lua value that the program keeps past the call that handed it over: a control's action, a
// handler, the object of an end action.
#pragma once

#include <luabind/object_fwd.hpp>

struct lua_State;

// Held as a reference in the registry of the main thread's state, whatever thread handed the
// value over: a function made inside a coroutine stays callable after the coroutine is collected,
// and every use of the value (a push, a call, the release) happens on the main thread's state,
// never on the coroutine's, which may be gone by then. Main thread only.
class CKeptLuaValue
{
public:
    CKeptLuaValue() = default;  // nil
    explicit CKeptLuaValue(const luabind::object& value);
    ~CKeptLuaValue();
    CKeptLuaValue(const CKeptLuaValue& other);
    CKeptLuaValue& operator=(const CKeptLuaValue& other);

    // Holds a value other than nil and false.
    bool IsSet() const;
    // The value on the main thread's state (nil when none).
    luabind::object Get() const;

private:
    void Release();

    lua_State* m_state = nullptr;  // the main thread's; null for nil
    int m_ref = -1;
};
