// A Lua state whose memory is counted and bounded.
#include "Brackwen/Core/ScriptMemory.h"

#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Core/ScriptLine.h"

#include <lua.hpp>

#include <atomic>
#include <cstdlib>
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
    // The size of a thread's block (a coroutine's), which Lua names when it makes one: only a
    // block of that size freed may be one.
    std::size_t threadSize = 0;
};

void* Allocate(void* userData, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto& memory = *static_cast<SScriptMemory*>(userData);
    // Without a block, the old size names the kind of object to be made.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0)
    {
        // Before the block goes: the watch over script calls may be about to arm that thread.
        if (held == memory.threadSize && held != 0)
            ForgetLuaThread(block);
        std::free(block);
        memory.used -= held;
        return nullptr;
    }
    const std::size_t others = memory.used - held;
    const auto fits = [&](std::size_t bound) { return others <= bound && newSize <= bound - others; };
    if (newSize > held && !fits(g_limit.load()) &&
        (!fits(g_limit.load() + kProgramMemoryRoom) || ScriptCodeOnStack(memory.state)))
    {
        // Reading the stack allocates nothing in the state.
        memory.refusedAt = ScriptPosition(memory.state, 0);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (!grown)
    {
        memory.refusedAt.clear();
        return nullptr;
    }
    memory.used = memory.used - held + newSize;
    if (!block && oldSize == LUA_TTHREAD)
    {
        memory.threadSize = newSize;
        NoteLuaThread(grown);
    }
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
