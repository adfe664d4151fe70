// The scripts' garbage, collected where the program says.
#pragma once

struct lua_State;

// Lua collects as it allocates, anywhere: a finalizer (__gc, a script class's __finalize) would
// run inside whatever call of the program happened to allocate, and its error would end that call
// halfway. So the state's own pacing is off, and the program runs the collector itself, in steps
// of a protected call of its own, as much as was allocated since the last one: at the hook's counts
// and after each of its calls into Lua. A finalizer's error is said where the finalizer ran, as a
// mistake the game goes on from, and dropped. The scripts' collectgarbage goes through the same
// steps ("stop" and "restart" hold the program's pacing). Main thread.
void TakeOverScriptCollector(lua_State* L);

// A step of the collector when enough was allocated since the last one.
void PaceScriptCollector(lua_State* L);

// Whether the program's collector runs now (and so, maybe, a finalizer). Any thread.
bool CollectingScriptGarbage();
