// The Lua error of a call through a value whose object is gone, and the answer of an operator on one.
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include <algorithm>
#include <cstring>
#include <string>

CScriptObjectGone::CScriptObjectGone(const std::type_info& type)
    : std::runtime_error("the object no longer exists"), m_type(&type)
{
}

namespace {

// The Lua name of the class, as scripts know it.
std::string LuaClassName(lua_State* L, const std::type_info& type)
{
    using namespace luabind::detail;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &classid_map_tag);
    const auto* ids = static_cast<const class_id_map*>(lua_touserdata(L, -1));
    lua_rawgetp(L, LUA_REGISTRYINDEX, &class_map_tag);
    const auto* classes = static_cast<const class_map*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    const class_rep* found = (ids && classes) ? classes->get(ids->get(type)) : nullptr;
    return found ? found->name() : "object";
}

// "<name>: ", the name under which Lua called the running function (the bound method or
// function); nothing for a property, whose accessor the binding library calls unnamed.
std::string CalledNamePrefix(lua_State* L)
{
    lua_Debug call;
    if (lua_getstack(L, 0, &call) && lua_getinfo(L, "n", &call) && call.name)
        return std::string(call.name) + ": ";
    return std::string();
}

void PushGoneText(lua_State* L, const std::string& prefix, const std::type_info& type)
{
    const std::string message = prefix + "the " + LuaClassName(L, type) + " no longer exists";
    lua_pushlstring(L, message.data(), message.size());
}

void PushGoneError(lua_State* L, const CScriptObjectGone& gone)
{
    PushGoneText(L, CalledNamePrefix(L), gone.Type());
}

// The class of the object the value at `index` named, when that object is gone; null for every
// other value. The binding library's holder is asked for the object, as a call would ask it, and
// says "gone" by throwing.
const std::type_info* GoneObjectType(lua_State* L, int index)
{
    const luabind::detail::object_rep* instance = luabind::detail::get_instance(L, index);
    if (!instance)
        return nullptr;
    try
    {
        instance->get_instance(luabind::detail::unknown_class);
    }
    catch (const CScriptObjectGone& gone)
    {
        return &gone.Type();
    }
    return nullptr;
}

// An operator of the binding library's objects (upvalue 1, named by upvalue 2) in front of which
// the gone check stands. The library's own operators ask the holder for the object outside every
// handler of theirs, so a gone one would throw through Lua's frames and end the process. On a
// gone object `tostring` answers with the text of the error, `==` compares the values themselves,
// and every other operator is that Lua error.
int CheckedOperator(lua_State* L)
{
    const std::type_info* gone = nullptr;
    for (int operand = 1; operand <= std::min(lua_gettop(L), 2) && !gone; ++operand)
        gone = GoneObjectType(L, operand);
    if (!gone)
    {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    const char* event = lua_tostring(L, lua_upvalueindex(2));
    if (std::strcmp(event, "__eq") == 0)
    {
        lua_pushboolean(L, lua_rawequal(L, 1, 2));
        return 1;
    }
    PushGoneText(L, "", *gone);
    if (std::strcmp(event, "__tostring") == 0)
        return 1;
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

// The key that marks an instance metatable whose operators are checked.
const char CheckedTag = 0;

// Puts the check in front of the operators of the class's objects (once). Reading and writing
// fields (__index, __newindex) leads to methods and properties, which the holder checks on
// their call; __gc must free a gone object's holder all the same.
void CheckOperators(lua_State* L, const luabind::detail::class_rep& cls)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable_ref());
    lua_rawgetp(L, -1, &CheckedTag);
    const bool checked = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!lua_istable(L, -1) || checked)
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2))
    {
        const char* event = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        if (event && std::strncmp(event, "__", 2) == 0 && lua_iscfunction(L, -1) && std::strcmp(event, "__gc") != 0 &&
            std::strcmp(event, "__index") != 0 && std::strcmp(event, "__newindex") != 0)
        {
            // Replacing the value of a key that is there keeps the traversal valid.
            lua_pushvalue(L, -2);
            lua_pushcclosure(L, &CheckedOperator, 2);
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -4);
        }
        else
            lua_pop(L, 1);
    }
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &CheckedTag);
    lua_pop(L, 1);
}

} // namespace

void ForEachScriptClass(lua_State* L, void (*visit)(lua_State* L, luabind::detail::class_rep& cls))
{
    // Every class the binding library made, the scripts' own classes among them, is a userdata
    // the registry holds, known by the function that names a class.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX))
    {
        if (lua_type(L, -1) == LUA_TUSERDATA && luaL_getmetafield(L, -1, "__tostring"))
        {
            const bool isClass = lua_tocfunction(L, -1) == &luabind::detail::class_rep::tostring;
            lua_pop(L, 1);
            if (isClass)
                visit(L, *static_cast<luabind::detail::class_rep*>(lua_touserdata(L, -1)));
        }
        lua_pop(L, 1);
    }
}

void CheckOperatorsOfGoneObjects(lua_State* L)
{
    ForEachScriptClass(L, [](lua_State* L, luabind::detail::class_rep& cls) { CheckOperators(L, cls); });
}

namespace {

// `class` (upvalue 1) as scripts get it: a class a script makes, which may derive from one of the
// program's, gets the check as well.
int ScriptClass(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    CheckOperatorsOfGoneObjects(L);
    return lua_gettop(L);
}

} // namespace

void CheckOperatorsOfScriptClasses(lua_State* L)
{
    lua_getglobal(L, "class");
    lua_pushcclosure(L, &ScriptClass, 1);
    lua_setglobal(L, "class");
}

// The binding library keeps one chain of handlers for the process, whatever state a host opens.
void RegisterScriptObjectGoneHandler()
{
    static const bool registered = (luabind::register_exception_handler<CScriptObjectGone>(&PushGoneError), true);
    (void)registered;
}
