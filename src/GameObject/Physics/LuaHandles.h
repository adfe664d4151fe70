// Box2D objects that scripts hold without a Lua class of their own (the world, a body, an edge's
// fixture) pass through Lua as light userdata: scripts compare them and hand them back.
#pragma once

#include "Brackwen/Core/ScriptCall.h"

namespace Physics {

// Nil for null.
inline luabind::object ToLuaHandle(lua_State* L, void* pointer)
{
    CLuaStackGuard guard(L);
    if (pointer)
        lua_pushlightuserdata(L, pointer);
    else
        lua_pushnil(L);
    return luabind::object(luabind::from_stack(L, -1));
}

// Null for nil and for anything that is not such a handle.
inline void* FromLuaHandle(const luabind::object& handle)
{
    lua_State* L = handle.interpreter();
    if (!L || luabind::type(handle) != LUA_TLIGHTUSERDATA)
        return nullptr;
    CLuaStackGuard guard(L);
    handle.push(L);
    return lua_touserdata(L, -1);
}

} // namespace Physics
