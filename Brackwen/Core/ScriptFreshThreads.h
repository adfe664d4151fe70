// A script's finalizers and message handlers, run where the host's hook reaches them.
#pragma once

struct lua_State;

// Lua runs a finalizer (__gc) and an xpcall message handler called for an error a hook raised with
// hooks off, so that one that loops would never be stopped. The scripts' setmetatable and xpcall
// written here hand Lua a stand-in that runs the script's function in a new coroutine, where the
// hook works: a finalizer's error is raised again as its own, a handler's result or error is the
// handler's result. The scripts' debug.traceback, called inside such a handler, goes on through the
// frames of the call that failed, as it would without the stand-in. Functions of C are called as
// they are: no hook runs inside them.
void RunFinalizersAndHandlersWhereHooksWork(lua_State* L);
