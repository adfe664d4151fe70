// A Lua state whose memory is counted and bounded.
#include "Brackwen/Core/ScriptMemory.h"

#include "Brackwen/Core/ScriptErrorContext.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<std::size_t> g_limit{kScriptMemoryLimit};

struct SScriptMemory
{
    lua_State* state = nullptr;
    std::size_t used = 0;
    // The script line whose allocation was refused last; "" when none was, or when the system's
    // allocator failed after it.
    std::string refusedAt;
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
    {
        // Reading the stack allocates nothing in the state.
        memory.refusedAt = ScriptPosition(memory.state, 0);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown)
        memory.used = memory.used - held + newSize;
    else
        memory.refusedAt.clear();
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

namespace {

int PushText(lua_State* L)
{
    const auto* text = static_cast<const std::string*>(lua_touserdata(L, 1));
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}

} // namespace

void SayWhereMemoryRanOut(lua_State* L)
{
    void* userData = nullptr;
    lua_getallocf(L, &userData);
    auto& memory = *static_cast<SScriptMemory*>(userData);
    if (memory.refusedAt.empty() || !lua_isstring(L, -1))
        return;
    const std::string said = SaidAt(memory.refusedAt, lua_tostring(L, -1));
    memory.refusedAt.clear();
    // Protected: at the bound, the new text itself may not fit.
    lua_pushcfunction(L, &PushText);
    lua_pushlightuserdata(L, const_cast<std::string*>(&said));
    if (lua_pcall(L, 1, 1, 0) == LUA_OK)
        lua_replace(L, -2);
    else
        lua_pop(L, 1);
}

std::size_t ScriptMemoryInUse(lua_State* L)
{
    void* userData = nullptr;
    lua_getallocf(L, &userData);
    return static_cast<SScriptMemory*>(userData)->used;
}
