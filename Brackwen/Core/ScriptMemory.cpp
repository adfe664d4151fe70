// A Lua state whose memory is counted and bounded.
#include "Brackwen/Core/ScriptMemory.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<std::size_t> g_limit{kScriptMemoryLimit};

struct SScriptMemory
{
    lua_State* state = nullptr;
    std::size_t used = 0;
};

// Whether Lua code, or a function that Lua code called, runs on the state: a frame is on its
// stack. Reading the stack allocates nothing. While a coroutine runs, the main thread's frame is
// the call that resumed it.
bool ScriptsRun(lua_State* L)
{
    lua_Debug frame;
    return L && lua_getstack(L, 0, &frame);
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
    if (newSize > held)
    {
        const std::size_t bound = g_limit.load() + (ScriptsRun(memory.state) ? 0 : kProgramMemoryRoom);
        if (memory.used - held > bound || newSize > bound - (memory.used - held))
            return nullptr;
    }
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
