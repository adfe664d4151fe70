// The console's calls into Lua, kept beside its binding so that the console itself needs no
// Lua headers.
#pragma once

#include <string>

namespace Brackwen {

class CConsole;

// Sets the Lua global "Console" to the console (Lua only borrows it).
void SetConsoleGlobal(CConsole& console);
// "ProcessConsoleCommand"(console, line) with no test that it exists: a missing function or a
// script error is reported by the host. A result that is not a string counts as empty.
std::string CallProcessConsoleCommand(CConsole& console, const std::string& line);
// "GetAutocompletion"(console, prefix, line) when the global is a function; false otherwise.
bool CallGetAutocompletion(CConsole& console, const std::string& prefix, const std::string& line,
                           std::string& completed);

} // namespace Brackwen
