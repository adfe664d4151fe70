// Who called the program's function that a script is running: the script alone, or the program.
#pragma once

struct lua_State;

// Whether the function of the program that the calling thread runs now (a binding a script called)
// was reached through a call of the program: a function of the program or of the binding library
// further down the thread's stack (a binding that calls back into the scripts, a scene's function
// that a load runs), whose frames may hold the program's objects. The Lua library's own functions
// (pcall, table.sort) hold none, and neither does the function at the bottom of the stack, through
// which the program's call into Lua entered. True also on a thread other than the main one (a
// coroutine, a finalizer's), whose callers cannot be seen from it. Main thread only.
bool ProgramCallsBelow(lua_State* L);
