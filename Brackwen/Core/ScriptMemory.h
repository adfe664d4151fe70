// The bound on the memory that the scripts' Lua state holds.
#pragma once

#include <cstddef>

struct lua_State;

// What the scripts may hold at most. The demo's scripts hold 1.7 MB at most through a whole
// playthrough (see the README): a game of this kind stays far below this, and a script that fills
// a table without end meets Lua's "not enough memory" at its line long before the machine runs
// short.
constexpr std::size_t kScriptMemoryLimit = std::size_t{256} << 20;

// Room above the bound for the program's own work on the state where no script code runs (a
// value pushed or kept between calls, the name of a callback pushed before it is called), so that
// a script at its bound does not turn the program's pushes into errors: one made outside every
// protected call would end the process.
constexpr std::size_t kProgramMemoryRoom = std::size_t{16} << 20;

// A Lua state whose allocations are counted and bounded: past the bound an allocation made while
// Lua code runs, or a function that it called, is refused (Lua then collects its garbage, tries
// once more and raises its memory error in that code); the program's own work where no script
// code runs gets kProgramMemoryRoom more. Shrinking and freeing never fail. Null when not even
// that fits.
lua_State* NewBoundedLuaState();
// Closes a state made by NewBoundedLuaState, and its count with it.
void CloseBoundedLuaState(lua_State* L);

// Sets the bound (a test lowers it) and returns the one before; it holds for every state made by
// NewBoundedLuaState.
std::size_t SetScriptMemoryLimit(std::size_t limit);

// Lua's memory error carries no place: makes the message on top of the stack (that of a call that
// failed for memory) say the script line whose allocation was refused, as "file:line: message".
// Nothing changes where no script line was refused, or where the new text does not fit either.
void SayWhereMemoryRanOut(lua_State* L);

// What the state made by NewBoundedLuaState holds now, in bytes.
std::size_t ScriptMemoryInUse(lua_State* L);
