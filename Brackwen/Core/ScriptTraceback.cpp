// The traceback of an error report: the scripts' own debug.traceback, called under the watchdog.
#include "Brackwen/Core/ScriptHost.h"

#include "Brackwen/Core/ScriptHostWatchdog.h"

#include <lua.hpp>

namespace {

bool g_hookCalled = false;

void NoteHookCall(lua_State*, lua_Debug*)
{
    g_hookCalled = true;
}

int DoNothing(lua_State*)
{
    return 0;
}

// Whether hooks run on the thread now. They do not inside a hook, nor in the error function that
// an error raised by a hook calls (the watchdog's stop): there a script's function would run
// unwatched. The thread's own hook is put back as it was.
bool HooksRun(lua_State* L)
{
    const lua_Hook hook = lua_gethook(L);
    const int mask = lua_gethookmask(L);
    const int count = lua_gethookcount(L);
    g_hookCalled = false;
    lua_sethook(L, &NoteHookCall, LUA_MASKCALL, 0);
    lua_pushcfunction(L, &DoNothing);
    lua_call(L, 0, 0);
    lua_sethook(L, hook, mask, count);
    return g_hookCalled;
}

} // namespace

int LuaTraceback(lua_State* L)
{
    if (!lua_isstring(L, 1))
        return 1;
    // Read raw: a metamethod of the global table or of debug would run script code unprotected.
    lua_pushglobaltable(L);
    lua_pushliteral(L, "debug");
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return 1;
    }
    lua_pushliteral(L, "traceback");
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2);
        return 1;
    }
    lua_remove(L, -2);
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    if (HooksRun(L))
    {
        // Called here, level 2 is the function that raised the error, as the error function's
        // caller. Protected: an error of a script's traceback, the watchdog's stop among them,
        // is its text.
        const CScriptCallClock clock;
        lua_pcall(L, 2, 1, 0);
        return 1;
    }
    // Where hooks do not run, a thread of its own runs the function, watched as any call; the
    // stack it sees is its own. The thread is made before the call's clock starts: a memory error
    // there leaves this frame at once.
    lua_State* thread = lua_newthread(L);
    lua_insert(L, -4);
    lua_xmove(L, thread, 3);
    int status = LUA_OK;
    {
        const CScriptCallClock clock;
        status = lua_resume(thread, L, 2);
    }
    if (status == LUA_OK || status == LUA_YIELD)
        lua_settop(thread, 1);
    lua_xmove(thread, L, 1);
    lua_remove(L, -2);
    return 1;
}
