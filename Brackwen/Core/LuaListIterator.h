// An iterator for a Lua for-in loop over a snapshot of a C++ list.
#pragma once

#include "Brackwen/Core/ScriptRefConverter.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <vector>

namespace LuaListIteratorDetail {

// Upvalue 1 is the snapshot table, upvalue 2 the index of the item handed out last.
inline int Next(lua_State* L)
{
    const lua_Integer index = lua_tointeger(L, lua_upvalueindex(2)) + 1;
    lua_pushinteger(L, index);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(index));
    return 1;
}

} // namespace LuaListIteratorDetail

// The items are copied into a Lua table first, so the loop stays valid while its body adds or
// removes items of the list it came from.
template <class T>
luabind::object MakeLuaListIterator(lua_State* L, const std::vector<T>& items)
{
    luabind::object snapshot = luabind::newtable(L);
    int index = 0;
    for (const T& item : items)
        snapshot[++index] = item;
    snapshot.push(L);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &LuaListIteratorDetail::Next, 2);
    luabind::object iterator(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return iterator;
}
