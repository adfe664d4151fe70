// The Lua class "Console", and the console's calls into Lua.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Console/Console.h"
#include "Brackwen/GUI/Console/ConsoleScript.h"

#include <luabind/luabind.hpp>

#include <string>

namespace Brackwen {

namespace {

// Log is overloaded, so each overload is fixed by a typed member pointer; both are then registered
// under the one Lua name "Log", and luabind picks by argument: a string goes to the text overload,
// a number to the float one (0.1 prints as 0.100000001).
void (CConsole::*const LogText)(const std::string&) = &CConsole::Log;
void (CConsole::*const LogNumber)(float) = &CConsole::Log;

// Bound as a method: luabind passes the Lua receiver, the console, as the first argument.
bool IsVisibleForScript(const CConsole& console)
{
    return console.IsVisible();
}

// The position is the calling Lua function's (level 1 of the running thread's stack), which is
// all the player is told about where the script stopped.
void BlockExecutionFromScript(CConsole& console, lua_State* L)
{
    lua_Debug caller{};
    std::string source;
    int line = 0;
    if (lua_getstack(L, 1, &caller) && lua_getinfo(L, "Sln", &caller))
    {
        // Lua marks a chunk loaded from a file with a leading '@', so a script held.lua is
        // reported as "@held.lua".
        source = caller.source ? caller.source : "";
        line = caller.currentline;
    }
    console.BlockExecution(source, line);
}

// No constructor: the one console is made by the game and reached through the global "Console".
bool BindConsole()
{
    // Runs through the deferred call, once the script host's state exists; with no constructor
    // bound, Lua can reach only the console set as the global.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CConsole>("Console")
            .def("Log", LogText)
            .def("Log", LogNumber)
            .def("BlockExecution", &BlockExecutionFromScript)
            .def("RegisterCommand", &CConsole::RegisterCommand)
            .def("RunFile", &CConsole::RunFile)
            .def("ClearHistory", &CConsole::ClearHistory)
            .def("IsVisible", &IsVisibleForScript)
            .def("SetHeight", &CConsole::SetHeight)
            .def("ElapsedTime", &CConsole::ElapsedTime)
    ];
    return true;
}

// The bool only lets the registration run during static initialization; the order value places it
// among the other bindings.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Console, &BindConsole);

} // namespace

void SetConsoleGlobal(CConsole& console)
{
    lua_State* L = GetScriptHost()->GetState();
    luabind::globals(L)["Console"] = &console;
}

std::string CallProcessConsoleCommand(CConsole& console, const std::string& line)
{
    lua_State* L = GetScriptHost()->GetState();
    return ScriptCallDetail::Guarded<std::string>(L, "ProcessConsoleCommand", [&] {
        // Called without looking first: a missing function is an error the host reports.
        const luabind::object function = luabind::globals(L)["ProcessConsoleCommand"];
        const auto result = ScriptCallDetail::CallValue<luabind::object>(L, function, &console, line);
        // Only a Lua string counts: an answer of 5 or nil gives an empty string, for which
        // ProcessCommand prints no line.
        const bool text = result.is_valid() && luabind::type(result) == LUA_TSTRING;  // invalid: the call failed
        return text ? luabind::object_cast<std::string>(result) : std::string();
    });
}

bool CallGetAutocompletion(CConsole& console, const std::string& prefix, const std::string& line,
                           std::string& completed)
{
    lua_State* L = GetScriptHost()->GetState();
    return ScriptCallDetail::Guarded<bool>(L, "GetAutocompletion", [&] {
        // Looked up first, unlike ProcessConsoleCommand: without the function, Tab reports nothing
        // and the input stays as typed.
        const luabind::object function = FindLuaFunction(L, luabind::globals(L), "GetAutocompletion");
        if (!function.is_valid())
            return false;
        const auto result = ScriptCallDetail::CallValue<luabind::object>(L, function, &console, prefix, line);
        if (!result.is_valid())
            return false;
        // A non-string answer, such as a number, still returns true with an empty completion, so
        // Complete replaces the input line with nothing.
        completed = luabind::type(result) == LUA_TSTRING ? luabind::object_cast<std::string>(result) : std::string();
        return true;
    });
}

} // namespace Brackwen

// Each entry pairs a Lua name with the text shown for it; registered at static initialization,
// like the binding.
static bool Described = AddScriptDocs("Console", {
    {"Console", "The console: lines of the log and a prompt for Lua and commands."},
    {"Console:BlockExecution", "Stops running typed lines."},
    {"Console:ClearHistory", "Forgets the typed lines."},
    {"Console:ElapsedTime", "The seconds since the console was made."},
    {"Console:IsVisible", "Whether it is shown."},
    {"Console:Log", "Writes the number or text on the console."},
    {"Console:RegisterCommand", "Names a command that typed lines may start with."},
    {"Console:RunFile", "Runs the Lua file; false when it failed."},
    {"Console:SetHeight", "Sets its height in pixels."},
});

static bool DescribedCallbacks = AddScriptCallbackDocs("Console", {
    {"RegisterConsoleCommands", "", "Once, when the console is made: registers the commands with Console:RegisterCommand."},
    {"ProcessConsoleCommand", "console, line", "For every line typed into the console; returns the text to show."},
});

static bool DescribedGlobals = AddScriptRuntimeGlobalDocs("Console", {
    {"Console", "Console", "The console, once it is made."},
});
