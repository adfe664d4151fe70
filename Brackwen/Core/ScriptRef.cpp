// The Lua error of a call through a value whose object is gone.
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/detail/class_rep.hpp>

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

void PushGoneError(lua_State* L, const CScriptObjectGone& gone)
{
    const std::string message = CalledNamePrefix(L) + "the " + LuaClassName(L, gone.Type()) + " no longer exists";
    lua_pushstring(L, message.c_str());
}

} // namespace

// The binding library keeps one chain of handlers for the process, whatever state a host opens.
void RegisterScriptObjectGoneHandler()
{
    static const bool registered = (luabind::register_exception_handler<CScriptObjectGone>(&PushGoneError), true);
    (void)registered;
}
