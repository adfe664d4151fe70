// The Lua host: the state with its libraries, protected runs and calls, and the error report.
#include "Brackwen/Core/ScriptHost.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The text of an error value; values without one are named by their type, as
// the stand-alone interpreter does. No metamethod runs: the report must not
// raise a new error.
std::string ErrorText(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + lua_typename(L, type) + " value)";
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Replaces every occurrence of `from`, compared without regard to case.
void ReplaceAllNoCase(std::string& text, const std::string& from, const std::string& to)
{
    std::string lower = text;
    for (char& c : lower)
        c = LowerAscii(c);
    std::string lowerFrom = from;
    for (char& c : lowerFrom)
        c = LowerAscii(c);

    std::string result;
    size_t position = 0;
    for (size_t found = lower.find(lowerFrom); found != std::string::npos; found = lower.find(lowerFrom, position))
    {
        result.append(text, position, found - position);
        result += to;
        position = found + from.size();
    }
    result.append(text, position, std::string::npos);
    text.swap(result);
}

// An error outside every protected call ends the process with status 1 after
// the message, as the interpreter always did; this Lua version would abort.
// No exit handler runs: they would touch the state that just failed.
int Panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "?");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The field named by the string at index 2 (a light userdata) of the value at index 1.
int IndexField(lua_State* L)
{
    const auto* name = static_cast<const std::string*>(lua_touserdata(L, 2));
    lua_pushlstring(L, name->data(), name->size());
    lua_gettable(L, 1);
    return 1;
}

} // namespace

luabind::object FindLuaFunction(lua_State* L, const luabind::object& owner, const std::string& name)
{
    CLuaStackGuard guard(L);
    // The name is pushed inside the protected call: pushing a string may run the collector.
    lua_pushcfunction(L, &IndexField);
    owner.push(L);
    lua_pushlightuserdata(L, const_cast<std::string*>(&name));
    const int status = lua_pcall(L, 2, 1, 0);
    if (status != LUA_OK)
    {
        // A failing __index means "no such function" and stays silent; a finalizer's error is
        // the script's fault all the same.
        ReportUnhandledError(L, status);
        return luabind::object();
    }
    if (!lua_isfunction(L, -1))
        return luabind::object();
    return luabind::object(luabind::from_stack(L, -1));
}

void ReportUnhandledError(lua_State* L, int status)
{
    // The error function sees runtime errors only: a finalizer's error, a memory error and an
    // error inside the error function itself come back without having been reported.
    if (status != LUA_OK && status != LUA_ERRRUN)
        GetScriptHost()->Report(L, false);
}

namespace {

struct SProtectedRun
{
    void (*thunk)(void*);
    void* body;
    std::exception_ptr thrown;
};

// A C++ exception must not cross Lua's frames: it is kept and thrown again once the protected
// call has returned.
int RunProtectedBody(lua_State* L)
{
    auto* run = static_cast<SProtectedRun*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    try
    {
        run->thunk(run->body);
    }
    catch (...)
    {
        run->thrown = std::current_exception();
    }
    return 0;
}

} // namespace

namespace ScriptCallDetail {

// Pushing a light C function and a light userdata allocates nothing, so nothing before the
// protected call itself can run the collector.
bool RunProtected(lua_State* L, void (*thunk)(void*), void* body)
{
    SProtectedRun run{thunk, body, nullptr};
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &OnLuaCallError);
    lua_pushcfunction(L, &RunProtectedBody);
    lua_pushlightuserdata(L, &run);
    const int status = lua_pcall(L, 1, 0, top + 1);
    ReportUnhandledError(L, status);
    lua_settop(L, top);
    if (run.thrown)
        std::rethrow_exception(run.thrown);
    return status == LUA_OK;
}

bool CallOnStack(lua_State* L, int arguments)
{
    const int function = lua_gettop(L) - arguments;
    lua_pushcfunction(L, &OnLuaCallError);
    lua_insert(L, function);
    const int status = lua_pcall(L, arguments, 1, function);
    lua_remove(L, function);
    ReportUnhandledError(L, status);
    return status == LUA_OK;
}

} // namespace ScriptCallDetail

CScriptHost::CScriptHost()
    : m_state(luaL_newstate())
{
    lua_atpanic(m_state, &Panic);
    luaL_openlibs(m_state);
    luabind::open(m_state);
    luabind::set_pcall_callback(&OnLuaCallError);
    RegisterScriptObjectGoneHandler();
}

CScriptHost::~CScriptHost()
{
    lua_close(m_state);
}

lua_State* CScriptHost::GetState()
{
    GetDeferredCallQueue()->Flush();
    return m_state;
}

void CScriptHost::RunLoadedChunk(lua_State* L, int loadStatus)
{
    int status = loadStatus;
    if (status == LUA_OK)
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != LUA_OK)
    {
        // The report prints the message too, so it stands twice on the console.
        ConsolePrint(ErrorText(L, -1));
        ShowConsole();
        Report(L, false);
    }
}

void CScriptHost::DoString(const std::string& text)
{
    lua_State* L = GetState();
    ScriptCallDetail::RunProtected(
        L, [&] { RunLoadedChunk(L, luaL_loadbuffer(L, text.data(), text.size(), text.c_str())); });
}

void CScriptHost::DoFile(const std::string& path)
{
    lua_State* L = GetState();
    const std::string resolved = platform::ResolvePath(path);
    ScriptCallDetail::RunProtected(L, [&] { RunLoadedChunk(L, luaL_loadfile(L, resolved.c_str())); });
}

void CScriptHost::CallFunction(const std::string& name)
{
    lua_State* L = GetState();
    // A strict global table raises an error for a name it does not know; inside the protected
    // run that error is reported like an error of the call.
    ScriptCallDetail::RunProtected(L, [&] {
        lua_pushglobaltable(L);
        lua_pushlstring(L, name.data(), name.size());
        lua_gettable(L, -2);
        ScriptCallDetail::CallOnStack(L, 0);
    });
}

bool CScriptHost::FunctionExists(const std::string& name)
{
    lua_State* L = GetState();
    return FindLuaFunction(L, luabind::globals(L), name).is_valid();
}

void CScriptHost::ReportLuaError()
{
    Report(m_state, true);
}

bool CScriptHost::CheckStack()
{
    lua_State* L = GetState();
    return lua_gettop(L) < 8000 && lua_checkstack(L, 1);
}

void CScriptHost::CompileFile(const std::string& path)
{
    lua_State* L = GetState();
    const std::string resolved = platform::ResolvePath(path);
    ScriptCallDetail::RunProtected(L, [&] {
        if (luaL_loadfile(L, resolved.c_str()) != LUA_OK)
            Report(L, false);
    });
}

void CScriptHost::Report(lua_State* L, bool withTraceback)
{
    const std::string message = ErrorText(L, -1);
    ConsolePrint(message);
    ShowConsole();

    std::string traceback = message;
    if (withTraceback)
    {
        // Without a traceback the message itself stays on top and is read as
        // the traceback; a nil there (a replaced debug.traceback may return
        // one) gives an empty traceback.
        int top = lua_gettop(L);
        LuaTraceback(L);
        traceback = lua_isnil(L, -1) ? std::string() : ErrorText(L, -1);
        lua_settop(L, top);
    }

    // The texts are escaped before the report adds its own markup, so that
    // nothing a script writes can end the log's table or hide later entries.
    const std::string safeMessage = EscapeHtml(message);
    const std::string safeTraceback = EscapeHtml(traceback);
    std::string report;
    if (safeTraceback.compare(0, safeMessage.size(), safeMessage) == 0)
        report = "Lua error: " + safeTraceback;
    else
    {
        report = "Lua error: " + safeMessage + "\nstack:\n" + safeTraceback;
        ReplaceAllNoCase(report, "stack:", "<strong>stack:</strong>");
    }
    ReplaceAllNoCase(report, "\n", "<br />\n");
    ReplaceAllNoCase(report, "Lua error:", "<strong>Lua error:</strong>");
    ReplaceAllNoCase(report, "stack traceback:", "<strong>stack traceback:</strong>");
    GetGameLog()->Error(report);
}

CScriptHost* GetScriptHost()
{
    static CScriptHost* host = [] {
        CScriptHost* created = new CScriptHost;
        std::atexit([] { delete GetScriptHost(); });
        return created;
    }();
    return host;
}

int OnLuaCallError(lua_State* L)
{
    GetScriptHost()->Report(L, true);
    // The message stays the error value of the failed call.
    return 1;
}

int LuaTraceback(lua_State* L)
{
    if (!lua_isstring(L, 1))
        return 1;
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    // Protected: a script's own debug.traceback may fail, and an error thrown
    // through this C++ frame would skip its destructors.
    if (lua_pcall(L, 2, 1, 0) != LUA_OK)
    {
        lua_pop(L, 2);
        return 1;
    }
    lua_remove(L, -2);  // the debug table
    return 1;
}

std::function<void()> MakeDelayedFunctionCall(const std::string& name)
{
    return [name] { GetScriptHost()->CallFunction(name); };
}

static bool Described = AddScriptDocs("Lua", {
    {"class", "class \"Name\" (Base) defines a Lua class, which may derive from a class of the program."},
    {"property", "property(get, set) makes a property of a Lua class from a getter and an optional setter."},
    {"super", "Inside a Lua class's constructor, calls the base class's constructor."},
});
