// The program's calls below a running binding, told apart from the Lua library's by the shared
// object their code lies in.
#include "Brackwen/Core/ScriptCallers.h"

#include <lua.hpp>

#include <dlfcn.h>

namespace {

// The shared object that holds the code at `address`; null when none is known.
const void* ObjectOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// Whether the C function is the Lua library's own. Where the library is built into the program
// itself, none is told apart, and every C function counts as the program's.
bool InLuaLibrary(lua_CFunction function)
{
    static const void* const library = ObjectOf(reinterpret_cast<const void*>(&lua_pcallk));
    static const void* const program = ObjectOf(reinterpret_cast<const void*>(&ProgramCallsBelow));
    return library != nullptr && library != program &&
           ObjectOf(reinterpret_cast<const void*>(function)) == library;
}

} // namespace

bool ProgramCallsBelow(lua_State* L)
{
    const bool main = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    if (!main)
        return true;
    // The program's functions below the running one, the bottom one last.
    int program = 0;
    bool bottomIsProgram = false;
    lua_Debug at;
    for (int level = 1; lua_getstack(L, level, &at) != 0; ++level)
    {
        lua_getinfo(L, "f", &at);
        const lua_CFunction function = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        bottomIsProgram = function != nullptr && !InLuaLibrary(function);
        program += bottomIsProgram ? 1 : 0;
    }
    return program > (bottomIsProgram ? 1 : 0);
}
