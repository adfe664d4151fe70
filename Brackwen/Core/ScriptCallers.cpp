// The program's calls below a running binding, told apart from the scripts' own functions.
#include "Brackwen/Core/ScriptCallers.h"

#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Core/ScriptLine.h"

#include <lua.hpp>

bool ProgramCallsBelow(lua_State* L)
{
    const bool main = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    if (!main)
        return true;
    // The program's functions below the running one, the bottom one last. A stack deeper than the
    // frames searched (a runaway recursion) may hold one further down: it is taken to.
    int program = 0;
    bool bottomIsProgram = false;
    lua_Debug at;
    int level = 1;
    for (; level <= kScriptLineSearchFrames && lua_getstack(L, level, &at) != 0; ++level)
    {
        lua_getinfo(L, "f", &at);
        const lua_CFunction function = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        bottomIsProgram = function != nullptr && !IsScriptsOwnFunction(function);
        program += bottomIsProgram ? 1 : 0;
    }
    if (level > kScriptLineSearchFrames)
        return true;
    return program > (bottomIsProgram ? 1 : 0);
}
