// The Lua host: the state with its libraries, protected runs and calls, and the error report.
#include "Brackwen/Core/ScriptHost.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/ScriptArgumentErrors.h"
#include "Brackwen/Core/ScriptConstructors.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptFreshThreads.h"
#include "Brackwen/Core/ScriptCollector.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Core/ScriptMemory.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The text of an error value; values without one are named by their type, as
// the stand-alone interpreter does. No metamethod runs: the report must not
// raise a new error.
// A report says at most this much of an error's text, and of its traceback: an error of many
// megabytes (a script's dump, a runaway recursion's traceback) is said in bounded time, whole
// enough to read, as the log would cut it anyway.
constexpr size_t kReportedTextLimit = CGameLog::kEntryLimit;

std::string ErrorText(lua_State* L, int index)
{
    int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        if (length <= kReportedTextLimit)
            return std::string(text, length);
        const size_t cut = platform::Utf8CharacterStart(std::string_view(text, length), kReportedTextLimit);
        return std::string(text, cut) + " [" + std::to_string(length - cut) + " more bytes not shown]";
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

// A report that the log counts as a repeat of the entry before it: standard error and the
// console say its count at the 1st, 10th, 100th... repeat, where a callback failing every frame
// would otherwise fill both with copies.
void SayRepeatCount(unsigned long repeats)
{
    unsigned long leading = repeats;
    while (leading % 10 == 0)
        leading /= 10;
    if (leading != 1)
        return;
    const std::string said = "The error above came " + std::to_string(repeats) +
                             (repeats == 1 ? " more time." : " more times.");
    ConsolePrint(said);
    std::fputs((said + "\n").c_str(), stderr);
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
    platform::ReadProblem outcome = platform::ReadProblem::None;
    if (!platform::ReadWholeFile(resolved, text, platform::ReadLimit::Text, platform::PathMatch::Exact, &outcome))
    {
        // The reader's own reason: errno alone cannot tell a folder or a file past the limit
        // from a failed open. Only a failed open or read has a system reason worth adding.
        std::string reason = platform::DescribeReadProblem(outcome, platform::ReadLimit::Text);
        if (outcome == platform::ReadProblem::Unreadable)
            reason += std::string(" (") + std::strerror(errno) + ")";
        lua_pushfstring(L, "cannot open %s: %s", resolved.c_str(), reason.c_str());
        if (problem)
            *problem = outcome;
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

// What a script's load, loadstring and loadfile return, as the library's do: the chunk, with the
// value at `environment` (0 for none) as its environment, its first upvalue; or nil and the message.
int LoadResults(lua_State* L, int status, int environment)
{
    if (status != LUA_OK)
    {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (environment != 0)
    {
        lua_pushvalue(L, environment);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// The scripts' own loadfile and dofile read through LoadScriptFile as well, so that a script
// naming a FIFO or a device gets an error instead of stopping the game. Without a file name
// they would read standard input, which a game does not have: the name is required.
int ScriptLoadFile(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, nullptr);
    const int environment = lua_isnone(L, 3) ? 0 : 3;
    return LoadResults(L, LoadScriptFile(L, path, nullptr, mode), environment);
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

// The pieces of a chunk that the function at index 1 of the loading call hands out, as the
// library's load reads them: nil or an empty string ends the chunk. Slot 5 keeps the piece alive
// while the loader reads it.
const char* ReadChunkPieces(lua_State* L, void*, size_t* size)
{
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 5);
    return lua_tolstring(L, 5, size);
}

// load and loadstring as scripts get them, written here rather than around the library's load,
// which runs precompiled chunks: a text or the pieces a function hands out, named and with an
// environment as the script asks, in the mode it asks for without binary chunks. The reader
// function's caller is this function, so no script finds the library's load above it.
int ScriptLoad(lua_State* L)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    const char* mode = TextOnlyMode(luaL_optstring(L, 3, nullptr));
    const int environment = lua_isnone(L, 4) ? 0 : 4;
    int status = LUA_OK;
    if (text)
        status = luaL_loadbufferx(L, text, length, luaL_optstring(L, 2, text), mode);
    else
    {
        const char* name = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, 5);
        status = lua_load(L, &ReadChunkPieces, nullptr, name, mode);
    }
    return LoadResults(L, status, environment);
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
    lua_register(L, "load", &ScriptLoad);
    lua_register(L, "loadstring", &ScriptLoad);
    for (const lua_CFunction own : {&ScriptLoadFile, &ScriptDoFile, &ScriptLoad, &ScriptSearchLuaModule})
        CountAsScriptsOwn(own);
    lua_getglobal(L, "package");
    // Native code from any shared library: the game's modules are scripts.
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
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

// getmetatable as scripts get it, written here: a userdata's metatable is the binding library's
// own, whose functions take their first argument for one of its objects unchecked, so a script
// sees none; any other value's, or the __metatable field it names, as the library answers.
int ScriptGetMetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    if (lua_type(L, 1) == LUA_TUSERDATA || !lua_getmetatable(L, 1))
    {
        lua_pushnil(L);
        return 1;
    }
    luaL_getmetafield(L, 1, "__metatable");
    return 1;
}

// debug.getinfo as scripts get it, written here: where a function or a level of the stack is
// (the demo's layout checks name the author's own line with it), without the option "f", which
// would hand a script the function itself, a library function the checks stand in front of among
// them. Levels count as the library's do: 1 is the function that asks.
int ScriptGetInfo(lua_State* L)
{
    const char* what = luaL_optstring(L, 2, "Slntu");
    if (what[std::strspn(what, "SlnLtu")] != '\0')
        return luaL_argerror(L, 2, "the options a script may ask for are S, l, n, L, t and u");
    lua_Debug ar;
    if (lua_isfunction(L, 1))
    {
        lua_pushvalue(L, 1);
        lua_getinfo(L, (std::string(">") + what).c_str(), &ar);
    }
    else if (!lua_getstack(L, luaL_checkint(L, 1), &ar))
    {
        lua_pushnil(L);
        return 1;
    }
    else
        lua_getinfo(L, what, &ar);
    // "L" left the function's lines on the stack.
    const bool lines = std::strchr(what, 'L') != nullptr;
    lua_createtable(L, 0, 12);
    const auto field = [L](const char* name) { lua_setfield(L, -2, name); };
    if (std::strchr(what, 'S'))
    {
        lua_pushstring(L, ar.source), field("source");
        lua_pushstring(L, ar.short_src), field("short_src");
        lua_pushinteger(L, ar.linedefined), field("linedefined");
        lua_pushinteger(L, ar.lastlinedefined), field("lastlinedefined");
        lua_pushstring(L, ar.what), field("what");
    }
    if (std::strchr(what, 'l'))
        lua_pushinteger(L, ar.currentline), field("currentline");
    if (std::strchr(what, 'u'))
    {
        lua_pushinteger(L, ar.nups), field("nups");
        lua_pushinteger(L, ar.nparams), field("nparams");
        lua_pushboolean(L, ar.isvararg), field("isvararg");
    }
    if (std::strchr(what, 'n'))
    {
        lua_pushstring(L, ar.name), field("name");
        lua_pushstring(L, ar.namewhat), field("namewhat");
    }
    if (std::strchr(what, 't'))
        lua_pushboolean(L, ar.istailcall), field("istailcall");
    if (lines)
    {
        lua_insert(L, -2);
        field("activelines");
    }
    return 1;
}

// The scripts' getmetatable and debug table, in place of the library's. The debug table holds what
// the game's scripts and tools use: a getinfo of the program's own, and the traceback that
// RunFinalizersAndHandlersWhereHooksWork puts there. The rest of the library would let a script
// find the functions the checks here stand in front of (the library's getinfo and the hooks hand
// out callers, getupvalue a C function's upvalues), change what the binding library takes for its
// own objects (setmetatable, getregistry, setupvalue, ...), or remove the host's own hook.
void GiveScriptsTheirDebugAndMetatables(lua_State* L)
{
    lua_register(L, "getmetatable", &ScriptGetMetatable);
    CountAsScriptsOwn(&ScriptGetMetatable);
    CountAsScriptsOwn(&ScriptGetInfo);
    lua_newtable(L);
    lua_pushcfunction(L, &ScriptGetInfo);
    lua_setfield(L, -2, "getinfo");
    // require "debug" answers with the same table.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "debug");
    lua_pop(L, 1);
    lua_setglobal(L, "debug");
}

} // namespace

bool OnScriptThread()
{
    return g_scriptThread.load() == std::this_thread::get_id();
}

luabind::object FindLuaFunction(lua_State* L, const luabind::object& owner, const std::string& name)
{
    CLuaStackGuard guard(L);
    // Its own call when a caller looks a function up outside any (an __index may run script code).
    const CScriptCallClock clock;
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
    if (status == LUA_ERRMEM)
        SayWhereMemoryRanOut(L);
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
    const CScriptCallClock clock;
    const int top = lua_gettop(L);
    lua_pushcfunction(L, &OnLuaCallError);
    lua_pushcfunction(L, &RunProtectedBody);
    lua_pushlightuserdata(L, &run);
    const int status = lua_pcall(L, 1, 0, top + 1);
    ReportUnhandledError(L, status);
    lua_settop(L, top);
    PaceScriptCollector(L);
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
    : m_state(NewBoundedLuaState())
{
    g_scriptThread = std::this_thread::get_id();
    lua_atpanic(m_state, &Panic);
    luaL_openlibs(m_state);
    TakeOverScriptCollector(m_state);
    WatchScriptCalls(m_state);
    ReplaceChunkLoaders(m_state);
    GiveScriptsTheirDebugAndMetatables(m_state);
    RunFinalizersAndHandlersWhereHooksWork(m_state);
    luabind::open(m_state);
    CheckOperatorsOfScriptClasses(m_state);
    luabind::set_pcall_callback(&OnLuaCallError);
    RegisterScriptObjectGoneHandler();
    // The binding library keeps one chain of handlers for the process, whatever state a host opens.
    static const bool registered =
        (luabind::register_exception_handler<std::exception>(&PushExceptionMessage), true);
    (void)registered;
}

CScriptHost::~CScriptHost()
{
    // The finalizers that run now are watched as a call of their own, which the game waits for
    // no longer than for any call once it is asked to end.
    const CScriptCallClock clock(CScriptCallClock::kClosing);
    StopWatchingScriptCalls();
    CloseBoundedLuaState(m_state);
}

lua_State* CScriptHost::GetState()
{
    // The queue holds the binding functions, which add classes.
    if (GetDeferredCallQueue()->Flush())
    {
        CheckOperatorsOfGoneObjects(m_state);
        CheckConstructorsOfClasses(m_state);
    }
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
    if (status == LUA_ERRMEM)
        SayWhereMemoryRanOut(L);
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

void CScriptHost::ReportFinalizerError(lua_State* L)
{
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
    if (stoppedTheScript && RepeatsTheClosingStop(raw))
        return;
    const std::string message = WithCallContext(raw);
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
    if (const unsigned long repeats = GetGameLog()->Error(report))
        return SayRepeatCount(repeats);
    ConsolePrint(message);
    ShowConsole();
    PrintToStandardError(message, traceback);
}

namespace {

std::vector<void (*)()>& CallsBeforeLuaCloses()
{
    static std::vector<void (*)()> calls;
    return calls;
}

CScriptHost* g_host = nullptr;
bool g_luaClosed = false;

// The thread that made the host holds one: its end closes the Lua state.
struct SLuaClosesWithItsThread
{
    ~SLuaClosesWithItsThread() { CloseLua(); }
};

} // namespace

void CloseLua()
{
    if (g_luaClosed || !g_host)
        return;
    for (void (*call)() : CallsBeforeLuaCloses())
        call();
    g_luaClosed = true;
    delete g_host;
    g_host = nullptr;
}

CScriptHost* GetScriptHost()
{
    if (!g_host && !g_luaClosed)
    {
        g_host = new CScriptHost;
        // The order at exit, where the program's end did not close it (a script's os.exit). The
        // objects of the exiting thread's own storage are destroyed before any object of static
        // storage and any exit handler, so the state closes first, while every engine object a
        // finalizer can reach (the string table, the resources, the levels) is still there. The
        // game manager goes just before it (CallBeforeLuaCloses). The exit handler closes it if
        // the thread that made it does not end at exit.
        static thread_local SLuaClosesWithItsThread closer;
        (void)closer;
        std::atexit(&CloseLua);
    }
    return g_host;
}

void CallBeforeLuaCloses(void (*call)())
{
    CallsBeforeLuaCloses().push_back(call);
}

bool LuaClosed()
{
    return g_luaClosed;
}

int OnLuaCallError(lua_State* L)
{
    // An argument error of a bound function is reworded while its arguments are on the stack, and
    // an error in a shared script that an author's script called is said at the author's line; the
    // traceback is then made from the new message.
    if (lua_type(L, 1) == LUA_TSTRING)
    {
        const std::string message = lua_tostring(L, 1);
        const std::string described = SaidAtAuthorsLine(L, 1, DescribeArgumentError(L, 1, message));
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

namespace {

void SayAuthorMistake(const std::string& text, bool warning, bool onConsole)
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
    if (onConsole)
    {
        ConsolePrint(said);
        // The console is shown from the scripts' thread only; a worker's line waits there all the same.
        if (!warning && OnScriptThread())
            ShowConsole();
    }
    if (warning)
        GetGameLog()->Warning(EscapeHtml(text));
    else
        GetGameLog()->Error(EscapeHtml(text));
}

} // namespace

void ReportAuthorMistake(const std::string& text, bool warning)
{
    SayAuthorMistake(text, warning, true);
}

void ReportAuthorMistakeOffConsole(const std::string& text, bool warning)
{
    SayAuthorMistake(text, warning, false);
}

std::function<void()> MakeDelayedFunctionCall(const std::string& name)
{
    return [name] { GetScriptHost()->CallFunction(name); };
}

static bool Described = AddScriptDocs("Lua", {
    {"class", "class \"Name\" (Base) defines a Lua class, which may derive from a class of the program. Its "
              "constructor is its method __init (self, ...); a derived class's __init first calls the base's as "
              "Base.__init(self, ...)."},
    {"property", "property(get, set) makes a property of a Lua class from a getter and an optional setter."},
    {"super", "Always raises the binding library's error that super is deprecated: a derived class's constructor "
              "calls Base.__init(self, ...) instead."},
});
