// The Lua host: the state with its libraries, protected runs and calls, and the error report.
#include "Brackwen/Core/ScriptHost.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/ScriptArgumentErrors.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <thread>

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

// The call the program was making, at the end of the message's first line.
std::string WithCallContext(const std::string& message)
{
    const size_t lineEnd = std::min(message.find('\n'), message.size());
    return message.substr(0, lineEnd) + ScriptCallContextText() + message.substr(lineEnd);
}

// As the stand-alone interpreter does, so that a game started from a terminal shows its script
// errors there too: the message, then the traceback's frames when there is one.
void PrintToStandardError(const std::string& message, const std::string& traceback)
{
    std::string text = "Lua error: " + message + "\n";
    if (traceback.compare(0, message.size(), message) == 0)
    {
        if (traceback.size() > message.size())
            text += traceback.substr(message.size() + (traceback[message.size()] == '\n' ? 1 : 0)) + "\n";
    }
    else if (!traceback.empty())
        text += traceback + "\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// The field named by the string at index 2 (a light userdata) of the value at index 1.
int IndexField(lua_State* L)
{
    const auto* name = static_cast<const std::string*>(lua_touserdata(L, 2));
    lua_pushlstring(L, name->data(), name->size());
    lua_gettable(L, 1);
    return 1;
}

// A function, or a value whose metatable makes it callable (read raw: no metamethod runs).
bool IsCallable(lua_State* L, int index)
{
    if (lua_isfunction(L, index))
        return true;
    if (luaL_getmetafield(L, index, "__call"))
    {
        lua_pop(L, 1);
        return true;
    }
    return false;
}

// Every chunk is loaded as text: the virtual machine does not check precompiled code, so a
// damaged binary chunk would read and write wherever its instructions point. A binary chunk is
// refused with Lua's own error ("attempt to load a binary chunk (mode is 't')").
const char* const TextOnly = "t";

// The mode a script asked for (null: none), without binary chunks: "b" alone loads nothing.
const char* TextOnlyMode(const char* requested)
{
    return !requested || std::strchr(requested, 't') ? TextOnly : "";
}

// luaL_loadfile through the program's one file reader: a script that is a FIFO, a device or
// an endless file fails to load instead of blocking or exhausting memory. What luaL_loadfile
// skips is skipped the same way (a byte-order mark, a first line starting with "#"), and its
// messages and chunk name are kept. `problem` (when given) says why the file was not read.
int LoadScriptFile(lua_State* L, const std::string& path, platform::ReadProblem* problem = nullptr,
                   const char* mode = TextOnly)
{
    const std::string resolved = platform::ResolvePath(path);
    std::string text;
    if (!platform::ReadWholeFile(resolved, text, platform::ReadLimit::Text, platform::PathMatch::Exact, problem))
    {
        lua_pushfstring(L, "cannot open %s: %s", resolved.c_str(), std::strerror(errno));
        return LUA_ERRFILE;
    }
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (start < text.size() && text[start] == '#')
    {
        // The newline stays, so that line numbers count as in the file.
        const size_t end = text.find('\n', start);
        start = end == std::string::npos ? text.size() : end;
    }
    const std::string chunkName = "@" + resolved;
    return luaL_loadbufferx(L, text.data() + start, text.size() - start, chunkName.c_str(), TextOnlyMode(mode));
}

// The scripts' own loadfile and dofile read through LoadScriptFile as well, so that a script
// naming a FIFO or a device gets an error instead of stopping the game. Without a file name
// they would read standard input, which a game does not have: the name is required.
int ScriptLoadFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, nullptr);
    const bool withEnvironment = !lua_isnone(L, 3);
    if (LoadScriptFile(L, path, nullptr, mode) != LUA_OK)
    {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (withEnvironment)
    {
        lua_pushvalue(L, 3);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

int ScriptDoFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    if (LoadScriptFile(L, path) != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// A C++ exception that a bound function lets out becomes a script error in the script's words:
// the line that made the call, then the exception's message, without the C++ type the binding
// library would put in front. The binding library's own exceptions (the error of a Lua call it
// made, a failed conversion) and those with a handler of their own go on to it.
void PushExceptionMessage(lua_State* L, const std::exception& exception)
{
    if (dynamic_cast<const luabind::error*>(&exception) || dynamic_cast<const luabind::cast_failed*>(&exception) ||
        dynamic_cast<const CScriptObjectGone*>(&exception))
        throw;
    const std::string message = SaidAt(ScriptPosition(L, 0), exception.what());
    lua_pushlstring(L, message.data(), message.size());
}

// The thread that made the host, the only one that runs scripts.
std::atomic<std::thread::id> g_scriptThread;

// The library's load (upvalue 1) as scripts get it, and loadstring with it: the mode the script
// asks for, without binary chunks. The other arguments go through as given (an environment
// counts when it is there, even nil).
int ScriptLoad(lua_State* L)
{
    const int arguments = std::max(lua_gettop(L), 3);
    lua_settop(L, arguments);
    lua_pushstring(L, TextOnlyMode(luaL_optstring(L, 3, nullptr)));
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

enum class EModuleSearch
{
    Found,     // the loader and its file's name pushed
    NoFile,    // the names tried pushed, as the library words them
    Failed,    // the message pushed
};

// The first of the names in `templates` (package.path) that is a file, loaded as a chunk.
EModuleSearch SearchLuaModule(lua_State* L, const char* name, const std::string& templates)
{
    std::string file = name;
    std::replace(file.begin(), file.end(), '.', '/');
    std::string tried;
    for (size_t start = 0; start <= templates.size();)
    {
        const size_t end = std::min(templates.find(';', start), templates.size());
        std::string candidate = templates.substr(start, end - start);
        start = end + 1;
        if (candidate.empty())
            continue;
        for (size_t mark = candidate.find('?'); mark != std::string::npos; mark = candidate.find('?', mark + file.size()))
            candidate.replace(mark, 1, file);
        platform::ReadProblem problem = platform::ReadProblem::None;
        const int status = LoadScriptFile(L, candidate, &problem);
        if (status == LUA_OK)
        {
            lua_pushstring(L, candidate.c_str());
            return EModuleSearch::Found;
        }
        if (status != LUA_ERRFILE || problem != platform::ReadProblem::Missing)
        {
            const std::string reason = lua_tostring(L, -1);
            lua_pop(L, 1);
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, candidate.c_str(),
                            reason.c_str());
            return EModuleSearch::Failed;
        }
        lua_pop(L, 1);
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushstring(L, tried.c_str());
    return EModuleSearch::NoFile;
}

// require's searcher of Lua modules (it replaces the library's): each name package.path makes
// is read through LoadScriptFile, so that a module that is a FIFO, a device or an endless file
// is an error, and a binary one is refused. Lua's messages are kept: the names tried when no
// file is there, "error loading module" for one that cannot be read or compiled. Upvalue 1 is
// the package table.
int ScriptSearchLuaModule(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* templates = lua_tostring(L, -1);
    if (!templates)
        return luaL_error(L, "'package.path' must be a string");
    // The search's own strings are gone before an error leaves this function.
    switch (SearchLuaModule(L, name, templates))
    {
    case EModuleSearch::Found:
        return 2;
    case EModuleSearch::NoFile:
        return 1;
    case EModuleSearch::Failed:
        break;
    }
    return lua_error(L);
}

// The scripts' ways of loading a chunk go through the functions above.
void ReplaceChunkLoaders(lua_State* L)
{
    lua_register(L, "loadfile", &ScriptLoadFile);
    lua_register(L, "dofile", &ScriptDoFile);
    for (const char* name : {"load", "loadstring"})
    {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1))
        {
            lua_pushcclosure(L, &ScriptLoad, 1);
            lua_setglobal(L, name);
        }
        else
            lua_pop(L, 1);
    }
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, &ScriptSearchLuaModule, 1);
        lua_rawseti(L, -2, 2);
        // The searchers of native modules open their candidates with the C library, which waits
        // on a FIFO for ever, and would run native code: the game's modules are scripts.
        for (int searcher : {4, 3})
        {
            lua_pushnil(L);
            lua_rawseti(L, -2, searcher);
        }
    }
    lua_pop(L, 2);
}

// getmetatable and debug.getmetatable (upvalue 1) as scripts get them: a userdata's metatable is
// the binding library's own, whose functions take their first argument for one of its objects
// unchecked, so a script sees none.
int ScriptGetMetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA)
    {
        lua_pushnil(L);
        return 1;
    }
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

void HideUserdataMetatables(lua_State* L)
{
    lua_getglobal(L, "getmetatable");
    lua_pushcclosure(L, &ScriptGetMetatable, 1);
    lua_setglobal(L, "getmetatable");
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, "getmetatable");
        lua_pushcclosure(L, &ScriptGetMetatable, 1);
        lua_setfield(L, -2, "getmetatable");
    }
    lua_pop(L, 1);
}

// The binding library knows an object it made by its metatable alone: a script that could give
// another userdata that metatable, or change what the registry or a C function's upvalues and
// stack slots hold, could make it take any memory for an object. So the debug library keeps what
// reads (traceback and getinfo for the error reports, getlocal, getmetatable, the hooks) and
// loses what writes where a plain script cannot, and getupvalue: a C function's upvalues hold the
// library's own load, which runs precompiled chunks, and the binding's internal objects.
void RemoveDebugWriters(lua_State* L)
{
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1))
    {
        for (const char* name :
             {"setmetatable", "setuservalue", "getregistry", "upvaluejoin", "setupvalue", "setlocal", "getupvalue"})
        {
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
    }
    lua_pop(L, 1);
}

} // namespace

bool OnScriptThread()
{
    return g_scriptThread.load() == std::this_thread::get_id();
}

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
    g_scriptThread = std::this_thread::get_id();
    lua_atpanic(m_state, &Panic);
    luaL_openlibs(m_state);
    ReplaceChunkLoaders(m_state);
    RemoveDebugWriters(m_state);
    HideUserdataMetatables(m_state);
    luabind::open(m_state);
    luabind::set_pcall_callback(&OnLuaCallError);
    RegisterScriptObjectGoneHandler();
    // The binding library keeps one chain of handlers for the process, whatever state a host opens.
    static const bool registered =
        (luabind::register_exception_handler<std::exception>(&PushExceptionMessage), true);
    (void)registered;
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

bool CScriptHost::RunLoadedChunk(lua_State* L, int loadStatus)
{
    int status = loadStatus;
    if (status == LUA_OK)
    {
        // Under an error function that only rewords the binding library's argument errors: the
        // arguments it names are gone once the call has returned.
        lua_pushcfunction(L, &RewriteArgumentError);
        lua_insert(L, -2);
        status = lua_pcall(L, 0, LUA_MULTRET, -2);
    }
    if (status != LUA_OK)
        Report(L, false);
    return status == LUA_OK;
}

bool CScriptHost::DoString(const std::string& text)
{
    lua_State* L = GetState();
    bool ran = false;
    ScriptCallDetail::RunProtected(
        L, [&] { ran = RunLoadedChunk(L, luaL_loadbufferx(L, text.data(), text.size(), text.c_str(), TextOnly)); });
    return ran;
}

bool CScriptHost::DoFile(const std::string& path)
{
    lua_State* L = GetState();
    bool ran = false;
    ScriptCallDetail::RunProtected(L, [&] { ran = RunLoadedChunk(L, LoadScriptFile(L, path)); });
    return ran;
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
        if (!IsCallable(L, -1))
        {
            // Lua's own words for a global that cannot be called; the bare call would not say which.
            lua_pushfstring(L, "attempt to call global '%s' (a %s value)", name.c_str(), luaL_typename(L, -1));
            Report(L, false);
            return;
        }
        const CScriptCallContext context(name);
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

void CScriptHost::ReportScriptMistake(const std::string& message)
{
    lua_State* L = GetState();
    CLuaStackGuard guard(L);
    const std::string text = SaidAt(ScriptPosition(L, 0), message);
    lua_pushlstring(L, text.data(), text.size());
    Report(L, false, false);
}

bool CScriptHost::CheckStack()
{
    lua_State* L = GetState();
    return lua_gettop(L) < 8000 && lua_checkstack(L, 1);
}

void CScriptHost::CompileFile(const std::string& path)
{
    lua_State* L = GetState();
    ScriptCallDetail::RunProtected(L, [&] {
        if (LoadScriptFile(L, path) != LUA_OK)
            Report(L, false);
    });
}

void CScriptHost::Report(lua_State* L, bool withTraceback, bool stoppedTheScript)
{
    const std::string raw = ErrorText(L, -1);
    const std::string message = WithCallContext(raw);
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
        if (traceback.compare(0, raw.size(), raw) == 0)
            traceback = message + traceback.substr(raw.size());
    }
    PrintToStandardError(message, traceback);
    if (stoppedTheScript)
        CScriptErrorWatch::Notify(message);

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
        // Closed after everything made later and destroyed at exit (the game manager among
        // them: see CGameManager::Instance), so that what they hold of Lua is released first.
        std::atexit([] { delete GetScriptHost(); });
        return created;
    }();
    return host;
}

int OnLuaCallError(lua_State* L)
{
    // An argument error of a bound function is reworded while its arguments are on the stack; the
    // traceback is then made from the new message.
    if (lua_type(L, 1) == LUA_TSTRING)
    {
        const std::string message = lua_tostring(L, 1);
        const std::string described = DescribeArgumentError(L, 1, message);
        if (described != message)
        {
            lua_pushlstring(L, described.data(), described.size());
            lua_replace(L, 1);
        }
    }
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

void ReportAuthorMistake(const std::string& text, bool warning)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Bounded: a game that makes ever new mistakes still says the first ones.
        if (reported.size() >= 10000 || !reported.insert(text).second)
            return;
    }
    const std::string said = (warning ? "Warning: " : "Error: ") + text;
    std::fprintf(stderr, "%s\n", said.c_str());
    std::fflush(stderr);
    ConsolePrint(said);
    // The console is shown from the scripts' thread only; a worker's line waits there all the same.
    if (!warning && OnScriptThread())
        ShowConsole();
    if (warning)
        GetGameLog()->Warning(EscapeHtml(text));
    else
        GetGameLog()->Error(EscapeHtml(text));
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
