// Collecting the scripts' garbage in steps of the program's own protected calls.
#include "Brackwen/Core/ScriptCollector.h"

#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include <lua.hpp>

#include <atomic>
#include <string>

namespace {

// Less than this allocated since the last step waits for more: about Lua's own step.
constexpr int kStepKilobytes = 2;

bool g_stoppedByScript = false;
// Read by the watch's thread, to say what holds a call.
std::atomic<bool> g_collecting{false};
// The memory in use after the last step, and what it must pass before the next cycle begins (the
// collector's pause, as Lua's own pacing keeps it).
int g_countAtLastStep = 0;
int g_nextCycleAt = 0;
int g_pause = 200;

int StepBy(lua_State* L)
{
    lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, static_cast<int>(lua_tointeger(L, 1))));
    return 1;
}

int CollectAll(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Runs the collector's function in a protected call: a finalizer's error is said and dropped.
// Whether the cycle ended.
bool RunCollector(lua_State* L, lua_CFunction collect, int kilobytes)
{
    if (g_collecting || !lua_checkstack(L, 3))
        return false;
    g_collecting = true;
    bool ended = false;
    for (;;)
    {
        lua_pushcfunction(L, collect);
        lua_pushinteger(L, kilobytes);
        const int status = lua_pcall(L, 1, 1, 0);
        if (status == LUA_OK)
            ended = lua_toboolean(L, -1) != 0 || collect == &CollectAll;
        else
            GetScriptHost()->ReportFinalizerError(L);
        lua_pop(L, 1);
        // A whole collection that a finalizer's error cut short begins again: each failed
        // finalizer has run, so the rest of them end it.
        if (status == LUA_OK || collect != &CollectAll)
            break;
    }
    g_collecting = false;
    g_countAtLastStep = lua_gc(L, LUA_GCCOUNT, 0);
    if (ended)
        g_nextCycleAt = static_cast<int>(static_cast<long long>(g_countAtLastStep) * g_pause / 100);
    return ended;
}

// The scripts' collectgarbage: the library's, whose collections run as the program's steps.
int ScriptCollectGarbage(lua_State* L)
{
    static const char* const options[] = {"stop",     "restart", "collect",  "count",        "step",
                                          "setpause", "setstepmul", "isrunning", "generational", "incremental",
                                          nullptr};
    const int option = luaL_checkoption(L, 1, "collect", options);
    const std::string name = options[option];
    if (name == "stop" || name == "restart")
    {
        g_stoppedByScript = name == "stop";
        lua_pushinteger(L, 0);
        return 1;
    }
    if (name == "isrunning")
    {
        lua_pushboolean(L, !g_stoppedByScript);
        return 1;
    }
    if (name == "collect")
    {
        RunCollector(L, &CollectAll, 0);
        lua_pushinteger(L, 0);
        return 1;
    }
    if (name == "step")
    {
        lua_pushboolean(L, RunCollector(L, &StepBy, static_cast<int>(luaL_optinteger(L, 2, 0))));
        return 1;
    }
    if (name == "setpause")
    {
        const int previous = g_pause;
        g_pause = static_cast<int>(luaL_optinteger(L, 2, 0));
        lua_gc(L, LUA_GCSETPAUSE, g_pause);
        lua_pushinteger(L, previous);
        return 1;
    }
    // The rest as the library does them.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

void TakeOverScriptCollector(lua_State* L)
{
    g_pause = lua_gc(L, LUA_GCSETPAUSE, g_pause);
    lua_gc(L, LUA_GCSETPAUSE, g_pause);
    lua_gc(L, LUA_GCSTOP, 0);
    g_countAtLastStep = lua_gc(L, LUA_GCCOUNT, 0);
    lua_getglobal(L, "collectgarbage");
    lua_pushcclosure(L, &ScriptCollectGarbage, 1);
    lua_setglobal(L, "collectgarbage");
    // The collector's time is the scripts': it collects their garbage and runs their finalizers.
    for (const lua_CFunction own : {&ScriptCollectGarbage, &StepBy, &CollectAll})
        CountAsScriptsOwn(own);
}

bool CollectingScriptGarbage()
{
    return g_collecting.load();
}

void PaceScriptCollector(lua_State* L)
{
    if (g_stoppedByScript || g_collecting)
        return;
    const int count = lua_gc(L, LUA_GCCOUNT, 0);
    if (count < g_nextCycleAt)
    {
        g_countAtLastStep = count;
        return;
    }
    const int allocated = count - g_countAtLastStep;
    if (allocated < kStepKilobytes)
        return;
    RunCollector(L, &StepBy, allocated);
}
