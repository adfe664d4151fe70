// A Lua state whose memory is counted and bounded.
#include "Brackwen/Core/ScriptMemory.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<std::size_t> g_limit{kScriptMemoryLimit};

struct SScriptMemory
{
    lua_State* state = nullptr;
    std::size_t used = 0;
};

// Whether Lua code runs on the state: the frame of a Lua function is on its stack (while a
// coroutine runs, that of the code that resumed it). What a function called from Lua code
// allocates (a library function, a bound one) is the script's; what the program pushes in its own
// protected call before and after the script's code is not. Reading the stack allocates nothing.
bool ScriptCodeRuns(lua_State* L)
{
    lua_Debug frame;
    for (int level = 0; L && lua_getstack(L, level, &frame); ++level)
        if (lua_getinfo(L, "S", &frame) && std::strcmp(frame.what, "C") != 0)
            return true;
    return false;
}

void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& memory = *static_cast<SScriptMemory*>(userData);
    // Without a block, the old size names the kind of object to be made.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0)
    {
        std::free(block);
        memory.used -= held;
        return nullptr;
    }
    const std::size_t others = memory.used - held;
    const auto fits = [&](std::size_t bound) { return others <= bound && newSize <= bound - others; };
    if (newSize > held && !fits(g_limit.load()) &&
        (!fits(g_limit.load() + kProgramMemoryRoom) || ScriptCodeRuns(memory.state)))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        memory.used = memory.used - held + newSize;
    return grown;
}

} // namespace

lua_State* NewBoundedLuaState()
{
    auto* memory = new SScriptMemory;
    lua_State* L = lua_newstate(&Allocate, memory);
    if (!L)
    {
        delete memory;
        return nullptr;
    }
    memory->state = L;
    return L;
}

void CloseBoundedLuaState(lua_State* L)
{
    void* memory = nullptr;
    lua_getallocf(L, &memory);
    lua_close(L);
    delete static_cast<SScriptMemory*>(memory);
}

std::size_t SetScriptMemoryLimit(std::size_t limit)
{
    return g_limit.exchange(limit);
}

std::size_t ScriptMemoryInUse(lua_State* L)
{
    void* userData = nullptr;
    lua_getallocf(L, &userData);
    return static_cast<SScriptMemory*>(userData)->used;
}
