// Calls into Lua with arguments and a result, guarded as the host guards its
// own calls. It brings in the binding library: include it only in source
// files that already deal with Lua values.
#pragma once

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <type_traits>

// Puts the Lua stack back to where it was, however the scope is left. A failed
// call leaves its message on the stack; without this, calls made every frame
// would fill the stack until Lua gives up.
class CLuaStackGuard
{
public:
    explicit CLuaStackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~CLuaStackGuard() { lua_settop(m_state, m_top); }
    CLuaStackGuard(const CLuaStackGuard&) = delete;
    CLuaStackGuard& operator=(const CLuaStackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

// The field `name` of a Lua value, looked up in protected mode (a metamethod
// may fail), when it is a function; otherwise an invalid object.
luabind::object FindLuaFunction(lua_State* L, const luabind::object& owner, const std::string& name);

namespace ScriptCallDetail {

template <class Result, class Call>
Result Guarded(lua_State* L, const std::string& what, Call call)
{
    CLuaStackGuard guard(L);
    try
    {
        return call();
    }
    catch (const luabind::error&)
    {
        // The host's error function has reported it.
    }
    catch (const luabind::cast_failed&)
    {
        GetGameLog()->Error("Lua function " + what + " returned a value of another type than expected.");
    }
    catch (const CScriptObjectGone&)
    {
        GetGameLog()->Error("Lua function " + what + " returned an object that no longer exists.");
    }
    return Result();
}

template <class T, class = void>
struct IsNamed : std::false_type {};
template <class T>
struct IsNamed<T, std::void_t<decltype(std::declval<const T&>().GetName())>> : std::true_type {};

// The call as error reports name it: the function, then the named objects among its arguments.
template <class... Args>
std::string DescribeCall(const std::string& name, const Args&... args)
{
    std::string text = name;
    auto addObject = [&text](const auto& argument) {
        using T = std::decay_t<decltype(argument)>;
        if constexpr (std::is_pointer_v<T> && IsNamed<std::remove_pointer_t<T>>::value)
            if (argument)
                text += ", object \"" + std::string(argument->GetName()) + "\"";
    };
    (addObject(args), ...);
    (void)addObject;  // a call without arguments names none
    return text;
}

} // namespace ScriptCallDetail

// Calls the global function `name` when there is one. On a script error (which
// the host reports) or a result of the wrong type, and when there is no such
// function, the result is Result's empty value: nil, "", 0, false.
template <class Result = void, class... Args>
Result CallLuaGlobal(const std::string& name, const Args&... args)
{
    lua_State* L = GetScriptHost()->GetState();
    const CScriptCallContext context(ScriptCallDetail::DescribeCall(name, args...));
    return ScriptCallDetail::Guarded<Result>(L, name, [&]() -> Result {
        luabind::object function = FindLuaFunction(L, luabind::globals(L), name);
        if (!function.is_valid())
            return Result();
        if constexpr (std::is_void_v<Result>)
            luabind::call_function<void>(function, args...);
        else
            return luabind::call_function<Result>(function, args...);
    });
}

// Calls the method `name` of a Lua value with the value as self, when the
// value has such a function; otherwise as CallLuaGlobal.
template <class Result = void, class... Args>
Result CallLuaMethod(const luabind::object& self, const std::string& name, const Args&... args)
{
    lua_State* L = GetScriptHost()->GetState();
    const CScriptCallContext context(ScriptCallDetail::DescribeCall(name, args...));
    return ScriptCallDetail::Guarded<Result>(L, name, [&]() -> Result {
        luabind::object method = FindLuaFunction(L, self, name);
        if (!method.is_valid())
            return Result();
        if constexpr (std::is_void_v<Result>)
            luabind::call_function<void>(method, self, args...);
        else
            return luabind::call_function<Result>(method, self, args...);
    });
}
