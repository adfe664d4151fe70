// Running a script's finalizers and message handlers in a coroutine of their own.
#include "Brackwen/Core/ScriptFreshThreads.h"

#include "Brackwen/Core/ScriptHostWatchdog.h"

#include <lua.hpp>

#include <algorithm>
#include <limits>
#include <cstring>

namespace {

// The registry's table of the handlers' coroutines, each with the thread whose error it handles
// (weak keys: an entry goes with its coroutine).
char g_handlerThreads;

bool IsScriptFunction(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TFUNCTION && !lua_iscfunction(L, index);
}

// Runs the function at upvalue 1 with the argument at stack index 1 in `thread`; the status of the
// run, whose results (or error) are on the coroutine's stack. A hook the run changed (the host's,
// set to end the call at every instruction once it is stopped) holds for `L` from then on.
int RunFunctionIn(lua_State* L, lua_State* thread)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_xmove(L, thread, 2);
    const int status = lua_resume(thread, L, 1);
    // Only a changed one: setting the hook starts its count again, which a loop of short handlers
    // would otherwise do for ever.
    if (lua_gethookcount(thread) != lua_gethookcount(L) || lua_gethookmask(thread) != lua_gethookmask(L))
        lua_sethook(L, lua_gethook(thread), lua_gethookmask(thread), lua_gethookcount(thread));
    return status;
}

// The stand-in of a script's finalizer. A finalizer that yields has finished.
int RunFinalizer(lua_State* L)
{
    lua_settop(L, 1);
    lua_State* thread = lua_newthread(L);
    const int status = RunFunctionIn(L, thread);
    if (status == LUA_OK || status == LUA_YIELD)
        return 0;
    lua_xmove(thread, L, 1);
    return lua_error(L);
}

// The stand-in of a script's message handler: its first result, or its error, is the handler's.
int RunHandler(lua_State* L)
{
    lua_settop(L, 1);
    lua_State* thread = lua_newthread(L);
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_handlerThreads);
    lua_pushvalue(L, 2);
    lua_pushthread(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    const int status = RunFunctionIn(L, thread);
    if (status == LUA_YIELD)
        lua_pushliteral(L, "attempt to yield across a C-call boundary");
    else if (status != LUA_OK || lua_gettop(thread) > 0)
    {
        // The first of its results, as Lua takes a handler's (an error leaves one value).
        lua_settop(thread, 1);
        lua_xmove(thread, L, 1);
    }
    else
        lua_pushnil(L);
    return 1;
}

// The library's setmetatable, with a script's finalizer replaced by its stand-in.
int ScriptSetMetatable(lua_State* L)
{
    const int type = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable"))
        return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    if (type == LUA_TTABLE)
    {
        lua_pushliteral(L, "__gc");
        lua_rawget(L, 2);
        if (IsScriptFunction(L, 3))
        {
            lua_pushliteral(L, "__gc");
            lua_insert(L, 3);
            lua_pushcclosure(L, &RunFinalizer, 1);
            lua_rawset(L, 2);
        }
        lua_settop(L, 2);
    }
    lua_setmetatable(L, 1);
    return 1;
}

int FinishXpcall(lua_State* L, bool ran)
{
    if (!lua_checkstack(L, 1))
    {
        lua_settop(L, 0);
        lua_pushboolean(L, 0);
        lua_pushliteral(L, "stack overflow");
        return 2;
    }
    lua_pushboolean(L, ran);
    lua_replace(L, 1);
    return lua_gettop(L);
}

int ContinueXpcall(lua_State* L)
{
    return FinishXpcall(L, lua_getctx(L, nullptr) == LUA_YIELD);
}

// The library's xpcall, with a script's message handler replaced by its stand-in.
int ScriptXpcall(lua_State* L)
{
    const int arguments = lua_gettop(L);
    luaL_argcheck(L, arguments >= 2, 2, "value expected");
    if (IsScriptFunction(L, 2))
    {
        lua_pushvalue(L, 2);
        lua_pushcclosure(L, &RunHandler, 1);
        lua_replace(L, 2);
    }
    // The handler below the function, as lua_pcallk takes them.
    lua_pushvalue(L, 1);
    lua_copy(L, 2, 1);
    lua_replace(L, 2);
    const int status = lua_pcallk(L, arguments - 2, LUA_MULTRET, 1, 0, &ContinueXpcall);
    return FinishXpcall(L, status == LUA_OK);
}

// The library's debug.traceback. Inside a handler's coroutine the traceback of the running thread
// goes on with the frames of the thread whose error is handled, from the one that raised it: as
// the handler would see them called on that thread, where its level 1 is the handler and level 2
// the frame that raised the error.
int ScriptTraceback(lua_State* L)
{
    int argument = 1;
    lua_State* thread = L;
    if (lua_type(L, 1) == LUA_TTHREAD)
    {
        thread = lua_tothread(L, 1);
        argument = 2;
    }
    const char* message = lua_tostring(L, argument);
    if (!message && !lua_isnoneornil(L, argument))
    {
        lua_pushvalue(L, argument);
        return 1;
    }
    // Bounded, so that the sum below stays an int whatever level a script asks for.
    const int level = static_cast<int>(std::clamp<lua_Integer>(
        luaL_optinteger(L, argument + 1, thread == L ? 1 : 0), -1, std::numeric_limits<int>::max() / 2));
    lua_State* failed = nullptr;
    if (thread == L)
    {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &g_handlerThreads);
        lua_pushthread(L);
        lua_rawget(L, -2);
        failed = lua_tothread(L, -1);
        lua_pop(L, 2);
    }
    luaL_traceback(L, thread, message, level);
    if (!failed)
        return 1;
    // The handler, the coroutine's last level, stands where the failed thread's level 0 (the
    // stand-in) is.
    int handler = 0;
    lua_Debug frame;
    while (lua_getstack(L, handler + 1, &frame))
        ++handler;
    luaL_traceback(L, failed, nullptr, std::max(1, level - handler));
    const char* const heading = "stack traceback:";
    const char* frames = lua_tostring(L, -1);
    if (std::strncmp(frames, heading, std::strlen(heading)) == 0)
        frames += std::strlen(heading);
    lua_pushstring(L, frames);
    lua_remove(L, -2);
    lua_concat(L, 2);
    return 1;
}

} // namespace

void RunFinalizersAndHandlersWhereHooksWork(lua_State* L)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &g_handlerThreads);
    lua_register(L, "setmetatable", &ScriptSetMetatable);
    lua_register(L, "xpcall", &ScriptXpcall);
    for (const lua_CFunction own : {&RunFinalizer, &RunHandler, &ScriptSetMetatable, &ScriptXpcall, &ScriptTraceback})
        CountAsScriptsOwn(own);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, &ScriptTraceback);
        lua_setfield(L, -2, "traceback");
    }
    lua_pop(L, 1);
}
