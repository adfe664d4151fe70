// The binding library's "No matching overload found" errors, said in a script's words.
#pragma once

#include <string>

struct lua_State;

// When `message` is the binding library's refusal of a call's arguments, the message that says
// which call, which argument, what it must be and what it got ("CreateObject: argument 2 must be
// a CAnimation, got string"), with the position of the script line that made the call in front
// and its forms after it, as the reference writes them. `level` is the stack level of the refusing function (1 inside the
// error function of the failed call), whose arguments are still on the stack. Any other message
// comes back unchanged.
std::string DescribeArgumentError(lua_State* L, int level, const std::string& message);

// An error function for protected calls: the error value rewritten as above. Returns 1.
int RewriteArgumentError(lua_State* L);
