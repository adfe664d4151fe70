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

// Every road from C++ into Lua goes through here. Anything that touches the state (a push of a
// string, a lookup, a conversion) may run the collector and so a script's finalizer, whose error
// outside a protected call would end the process; so `body` runs inside a protected call. A Lua
// error raised in it ends it there and is reported; false then. Lua unwinds with longjmp, which
// skips the destructors of the body's C++ objects: the calls below raise nothing themselves
// (their calls into Lua are protected calls of their own), so only a finalizer's error or a
// failing metamethod in a push or lookup can end a body early, leaking at most a registry slot.
// Main thread's state only.
bool RunProtected(lua_State* L, void (*thunk)(void*), void* body);

template <class Body>
bool RunProtected(lua_State* L, Body body)
{
    return RunProtected(L, [](void* run) { (*static_cast<Body*>(run))(); }, &body);
}

// Calls the function under its `arguments` on top of the stack in protected mode with the host's
// error function, leaving one result (or the error) on the stack. A failure is reported, whatever
// its kind; false then.
bool CallOnStack(lua_State* L, int arguments);

template <class Result, class... Args>
Result CallValue(lua_State* L, const luabind::object& function, const Args&... args)
{
    if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 2))
        return Result();
    function.push(L);
    (luabind::detail::convert_to_lua(L, args), ...);
    if (!CallOnStack(L, static_cast<int>(sizeof...(Args))))
        return Result();
    if constexpr (std::is_same_v<Result, luabind::object>)
        return luabind::object(luabind::from_stack(L, -1));
    else if constexpr (!std::is_void_v<Result>)
        return luabind::object_cast<Result>(luabind::object(luabind::from_stack(L, -1)));
}

// Runs the call on the main thread's state inside RunProtected; a result of the wrong type is
// reported under `what`. The stack is left as it was found.
template <class Call>
void GuardedRun(lua_State* L, const std::string& what, Call& call)
{
    RunProtected(L, [&] {
        CLuaStackGuard guard(L);
        try
        {
            call();
        }
        catch (const luabind::cast_failed&)
        {
            GetGameLog()->Error("Lua function " + what + " returned a value of another type than expected.");
        }
        catch (const CScriptObjectGone&)
        {
            GetGameLog()->Error("Lua function " + what + " returned an object that no longer exists.");
        }
    });
}

template <class Result, class Call>
Result Guarded(lua_State* L, const std::string& what, Call call)
{
    if constexpr (std::is_void_v<Result>)
    {
        GuardedRun(L, what, call);
    }
    else
    {
        Result result = Result();
        auto keep = [&] { result = call(); };
        GuardedRun(L, what, keep);
        return result;
    }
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
        return ScriptCallDetail::CallValue<Result>(L, function, args...);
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
        return ScriptCallDetail::CallValue<Result>(L, method, self, args...);
    });
}

// Calls the Lua value as a function, guarded as above; `what` names it in the report of a
// result of the wrong type. A value that cannot be called is a reported script error.
template <class Result = void, class... Args>
Result CallLuaFunction(const luabind::object& function, const std::string& what, const Args&... args)
{
    lua_State* L = GetScriptHost()->GetState();
    return ScriptCallDetail::Guarded<Result>(
        L, what, [&]() -> Result { return ScriptCallDetail::CallValue<Result>(L, function, args...); });
}
