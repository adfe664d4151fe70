// Lua values kept in the main thread's registry.
#include "Brackwen/Core/KeptLuaValue.h"

#include "Brackwen/Core/ScriptCall.h"

#include <utility>

namespace {

lua_State* MainThread(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main;
}

} // namespace

CKeptLuaValue::CKeptLuaValue(const luabind::object& value)
{
    // An invalid object, or one with no interpreter, leaves this value nil: m_state stays null and
    // every later call treats it as holding nothing.
    lua_State* from = value.is_valid() ? value.interpreter() : nullptr;
    if (!from)
        return;
    lua_State* main = MainThread(from);
    // Nothing here but the registry's slot allocates, so the collector cannot run.
    value.push(main);
    // luaL_ref pops the pushed value; a nil value gives LUA_REFNIL and nothing is kept, so m_state
    // stays null and the object reads as nil.
    m_ref = luaL_ref(main, LUA_REGISTRYINDEX);
    if (m_ref != LUA_REFNIL && m_ref != LUA_NOREF)
        m_state = main;
}

CKeptLuaValue::~CKeptLuaValue()
{
    Release();
}

CKeptLuaValue::CKeptLuaValue(const CKeptLuaValue& other)
    : m_state(other.m_state)
{
    if (!m_state)
        return;
    // The copy takes its own registry reference to the same value, so each object unrefs only the
    // slot it made.
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, other.m_ref);
    m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

CKeptLuaValue& CKeptLuaValue::operator=(const CKeptLuaValue& other)
{
    if (this != &other)
    {
        // Copy before releasing, then swap: the temporary ends up with the null state Release
        // left, so its destructor frees nothing.
        CKeptLuaValue copy(other);
        Release();
        std::swap(m_state, copy.m_state);
        std::swap(m_ref, copy.m_ref);
    }
    return *this;
}

void CKeptLuaValue::Release()
{
    // Once Lua is closed the registry is gone and the unref is skipped; the fields are reset
    // either way, so a second Release does nothing.
    if (m_state && !LuaClosed())
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
    m_state = nullptr;
    m_ref = -1;
}

bool CKeptLuaValue::IsSet() const
{
    if (!m_state)
        return false;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_ref);
    // Lua truthiness: only nil and false read as unset.
    const bool set = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return set;
}

luabind::object CKeptLuaValue::Get() const
{
    lua_State* L = m_state ? m_state : GetScriptHost()->GetState();
    CLuaStackGuard guard(L);
    if (m_state)
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(L);
    return luabind::object(luabind::from_stack(L, -1));
}
