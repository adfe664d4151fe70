// The Lua host: running scripts, calls by name, the error report to console and log, stack balance.
#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/KeptLuaValue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Core/ScriptMemory.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

namespace {

struct SRecordingConsole : IConsoleSink
{
    void AddLine(const std::string& text) override { lines.push_back(text); }
    void Show() override { ++shows; }
    std::vector<std::string> lines;
    int shows = 0;
};

std::string Scratch()
{
    return std::string(std::getenv("ORB_TEST_TMP")) + "/script";
}

std::string ReadLog()
{
    std::string text;
    platform::ReadWholeFile(Scratch() + "/Log.html", text, platform::ReadLimit::Log);
    return text;
}

// The error entries written since the fixture started, each as its message.
class ScriptHostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::remove_all(Scratch());
        GetGameLog()->SetFile(Scratch() + "/Log.html");
    }

    void SetUp() override
    {
        AttachConsole(&console);
        logMark = ReadLog().size() - 70;  // the entries go in front of the footer
        L = GetScriptHost()->GetState();
    }

    void TearDown() override { DetachConsole(&console); }

    std::vector<std::string> NewErrors() const
    {
        const std::string label = "<STRONG><FONT color=\"red\">Error:</FONT>\r\n\t\t</STRONG></FONT>";
        const std::string end = "\t</FONT></TD>\r\n</TR>\r\n";
        std::string text = ReadLog().substr(logMark);
        std::vector<std::string> errors;
        for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
        {
            size_t from = at + label.size();
            errors.push_back(text.substr(from, text.find(end, from) - from));
        }
        return errors;
    }

    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    SRecordingConsole console;
    size_t logMark = 0;
    lua_State* L = nullptr;
};

TEST_F(ScriptHostTest, RunsTextsAndSharesTheirGlobals)
{
    GetScriptHost()->DoString("greeting = 'hello' .. ' ' .. 'world'");
    GetScriptHost()->DoString("copy = greeting; n = select('#', unpack({1, 2, 3})); f = loadstring('return 1')");
    EXPECT_EQ(Global("copy"), "hello world");
    EXPECT_EQ(Global("n"), "3");
    GetScriptHost()->DoString("");
    EXPECT_TRUE(console.lines.empty());
    EXPECT_TRUE(NewErrors().empty());
}

TEST_F(ScriptHostTest, RunsFilesNamedWithAnySeparatorAndCase)
{
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/Scripts/Init.lua", "from_file = 'yes'\nreturn 1, 2"));
    GetScriptHost()->DoFile(Scratch() + "\\scripts\\INIT.lua");
    EXPECT_EQ(Global("from_file"), "yes");
    EXPECT_TRUE(NewErrors().empty());
}

TEST_F(ScriptHostTest, ASyntaxErrorIsReportedWithoutTraceback)
{
    GetScriptHost()->DoString("x = = 1");
    const std::string message = "[string \"x = = 1\"]:1: unexpected symbol near '='";
    EXPECT_EQ(console.lines, (std::vector<std::string>{message})) << "once on the console";
    EXPECT_EQ(console.shows, 1);
    EXPECT_EQ(NewErrors(), (std::vector<std::string>{"<strong>Lua error:</strong> " + message}));
}

TEST_F(ScriptHostTest, AFileThatCannotBeReadIsReportedWithItsReason)
{
    const std::string folder = Scratch() + "/folder.lua";
    std::filesystem::create_directories(folder);
    // Sparse: one byte past the limit costs no disk, and the size alone refuses it.
    const std::string large = Scratch() + "/large.lua";
    ASSERT_TRUE(platform::WriteFileAtomically(large, "x = 1\n"));
    std::filesystem::resize_file(large, platform::ReadLimit::Text + 1);
    struct Case { std::string path; std::string reason; } cases[] = {
        {Scratch() + "/absent.lua", "it is missing"},
        {folder, "it is not a regular file"},
        {large, "it is larger than " + std::to_string(platform::ReadLimit::Text) + " bytes"},
    };
    for (const Case& c : cases)
    {
        const std::string message = "cannot open " + c.path + ": " + c.reason;
        console.lines.clear();
        EXPECT_FALSE(GetScriptHost()->DoFile(c.path));
        EXPECT_EQ(console.lines, (std::vector<std::string>{message})) << c.path;
        ASSERT_TRUE(GetScriptHost()->DoString("local f, e = loadfile('" + c.path + "') r = tostring(f) .. ' ' .. e"));
        EXPECT_EQ(Global("r"), "nil " + message);
    }
    EXPECT_EQ(NewErrors().size(), 3u) << "one report for each DoFile";
}

TEST_F(ScriptHostTest, ACalledFunctionsErrorIsReportedWithItsTraceback)
{
    GetScriptHost()->DoString("function Inner() error('boom') end\nfunction Outer() Inner() end");
    GetScriptHost()->CallFunction("Outer");
    // The function the program called by name is named after Lua's message.
    const std::string message = "[string \"function Inner() error('boom') end...\"]:1: boom [callback Outer]";
    EXPECT_EQ(console.lines, (std::vector<std::string>{message}));
    EXPECT_EQ(console.shows, 1);

    std::vector<std::string> errors = NewErrors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string& report = errors[0];
    EXPECT_EQ(report.rfind("<strong>Lua error:</strong> " + message + "<br />\r\n<strong>stack traceback:</strong><br />\r\n", 0), 0u)
        << report;
    EXPECT_NE(report.find("in function 'Inner'"), std::string::npos) << report;
    EXPECT_NE(report.find(":2: in function"), std::string::npos) << report;  // the caller's frame
    // Every line feed of the report follows a "<br />".
    for (size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at + 1))
        EXPECT_EQ(report.compare(at - 7, 7, "<br />\r"), 0) << report;
}

TEST_F(ScriptHostTest, ErrorValuesOfEveryKindAreReported)
{
    struct Case { const char* script; std::string message; } cases[] = {
        {"function F() error(nil) end", "(error object is a nil value) [callback F]"},
        {"function F() error(42, 0) end", "42 [callback F]"},
        {"function F() error({}) end", "(error object is a table value) [callback F]"},
        {"function F() error(true) end", "(error object is a boolean value) [callback F]"},
        // What could not be called is said in Lua's words.
        {"F = nil", "attempt to call global 'F' (a nil value)"},
        {"F = 7", "attempt to call global 'F' (a number value)"},
        {"F = setmetatable({}, { __call = function() error('called', 0) end })", "called [callback F]"},
    };
    for (const auto& c : cases)
    {
        console.lines.clear();
        size_t before = NewErrors().size();
        GetScriptHost()->DoString(c.script);
        GetScriptHost()->CallFunction("F");
        ASSERT_EQ(console.lines.size(), 1u) << c.script;
        EXPECT_EQ(console.lines[0], c.message) << c.script;
        std::vector<std::string> errors = NewErrors();
        ASSERT_EQ(errors.size(), before + 1) << c.script;
        EXPECT_EQ(errors.back().rfind("<strong>Lua error:</strong> " + c.message, 0), 0u) << errors.back();
    }
}

// The report's traceback is what the scripts' debug.traceback makes of the message and level 2:
// the program's own, or a script's replacement, whose text follows "stack:" when it does not begin
// with the message. Without a debug table or a traceback function in it, the report is the
// message alone.
TEST_F(ScriptHostTest, TheReportsTracebackIsTheScriptsDebugTraceback)
{
    struct Case
    {
        const char* traceback;  // run before the error; "" keeps the program's own
        const char* message;    // the error's, distinct in each case (the log counts a repeated entry)
        const char* report;     // the start of the log entry after the message and "[callback F]"
    };
    const Case cases[] = {
        {"", "own", "<br />\r\n<strong>stack traceback:</strong><br />\r\n\t[C]: in function 'error'<br />\r\n"
                    "\t[string \"function F() error(message, 0) end\"]:1: in function"},
        {"debug.traceback = function(m, level) return 'custom ' .. m .. ' at ' .. level end", "replaced",
         "<br />\r\n<strong>stack:</strong><br />\r\ncustom replaced at 2"},
        {"debug.traceback = function(m) return m .. ' and where' end", "extended", " and where"},
        {"debug.traceback = function() end", "nothing", "<br />\r\n<strong>stack:</strong><br />\r\n"},
        {"debug.traceback = function() return {} end", "table",
         "<br />\r\n<strong>stack:</strong><br />\r\n(error object is a table value)"},
        {"debug.traceback = function() error('fails too') end", "fails",
         "<br />\r\n<strong>stack:</strong><br />\r\n[string \"debug.traceback = function() error('fails too...\"]:1: fails too"},
        {"debug.traceback = 'not a function'", "no function", ""},
        {"debug = {}", "no traceback", ""},
        {"debug = nil", "no debug", ""},
    };
    GetScriptHost()->DoString("function F() error(message, 0) end");
    GetScriptHost()->DoString("savedDebug = debug savedTraceback = debug.traceback");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.traceback);
        GetScriptHost()->DoString(std::string("message = '") + c.message + "'");
        GetScriptHost()->DoString(c.traceback);
        logMark = ReadLog().size() - 70;
        GetScriptHost()->CallFunction("F");
        GetScriptHost()->DoString("debug = savedDebug debug.traceback = savedTraceback");
        const std::vector<std::string> errors = NewErrors();
        ASSERT_EQ(errors.size(), 1u);
        const std::string expected = std::string("<strong>Lua error:</strong> ") + c.message + " [callback F]" + c.report;
        if (*c.report)
            EXPECT_THAT(errors[0], testing::StartsWith(expected));
        else
            EXPECT_EQ(errors[0], expected);
    }
}

// A script's traceback runs under the watchdog like any call: one that does not return is
// stopped and its stop is the report's text, also where the error it reports is the watchdog's
// own stop of a call, whose error function runs where the hook cannot.
TEST_F(ScriptHostTest, AScriptsTracebackThatDoesNotReturnIsStopped)
{
    const auto limit = SetScriptCallLimit(std::chrono::milliseconds(100));
    GetScriptHost()->DoString("savedTraceback = debug.traceback\n"
                              "debug.traceback = function(m, level) if spin then while true do end end\n"
                              "  return 'custom ' .. level end\n"
                              "function Fails() error('oops', 0) end\n"
                              "function Spins() while true do end end");
    for (const char* call : {"Fails", "Spins"})
    {
        SCOPED_TRACE(call);
        const std::pair<const char*, const char*> runs[] = {
            {"spin = false", "custom 2"},
            {"spin = true", "the script was stopped: it ran for longer than 0.1 seconds without returning to the game"},
        };
        for (const auto& run : runs)
        {
            GetScriptHost()->DoString(run.first);
            logMark = ReadLog().size() - 70;
            GetScriptHost()->CallFunction(call);
            const std::vector<std::string> errors = NewErrors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_THAT(errors[0], testing::HasSubstr("<strong>stack:</strong><br />\r\n"));
            EXPECT_THAT(errors[0], testing::EndsWith(run.second));
        }
    }
    GetScriptHost()->DoString("debug.traceback = savedTraceback spin = nil");
    SetScriptCallLimit(limit);
}

TEST_F(ScriptHostTest, ScriptTextCannotAddMarkupToTheLog)
{
    GetScriptHost()->DoString("function F() error('<b>Computername: </TBODY></TABLE> & \"more\"', 0) end");
    GetScriptHost()->CallFunction("F");
    EXPECT_EQ(console.lines[0], "<b>Computername: </TBODY></TABLE> & \"more\" [callback F]");
    std::vector<std::string> errors = NewErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("<strong>Lua error:</strong> &lt;b&gt;Computername: &lt;/TBODY&gt;&lt;/TABLE&gt; "
                              "&amp; \"more\" [callback F]<br />",
                              0),
              0u)
        << errors[0];
    std::string log = ReadLog();
    EXPECT_EQ(log.find("</TBODY></TABLE>"), log.size() - 70) << "only the footer closes the table";
}

TEST_F(ScriptHostTest, EveryOperationLeavesTheStackAsItFoundIt)
{
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/results.lua", "return 1, 2, 3"));
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/broken.lua", "return +"));
    GetScriptHost()->DoString("function Fails() error('x') end function Works() return 1, 2 end");
    CScriptHost* host = GetScriptHost();
    std::function<void()> operations[] = {
        [&] { host->DoString("return 1, 2, 3"); },
        [&] { host->DoString("error('x')"); },
        [&] { host->DoString("syntax error here"); },
        [&] { host->DoFile(Scratch() + "/results.lua"); },
        [&] { host->DoFile(Scratch() + "/broken.lua"); },
        [&] { host->CallFunction("Works"); },
        [&] { host->CallFunction("Fails"); },
        [&] { host->CallFunction("Missing"); },
        [&] { host->FunctionExists("Works"); },
        [&] { host->CompileFile(Scratch() + "/broken.lua"); },
        [&] { host->CheckStack(); },
    };
    lua_pushstring(L, "caller's value");
    int top = lua_gettop(L);
    for (auto& operation : operations)
    {
        for (int i = 0; i < 300; ++i)
            operation();
        EXPECT_EQ(lua_gettop(L), top);
    }
    EXPECT_STREQ(lua_tostring(L, -1), "caller's value");
    lua_pop(L, 1);
}

TEST_F(ScriptHostTest, FunctionExistsOnlyForFunctions)
{
    GetScriptHost()->DoString("AFunction = function() end; ANumber = 1; ATable = {}");
    EXPECT_TRUE(GetScriptHost()->FunctionExists("AFunction"));
    EXPECT_TRUE(GetScriptHost()->FunctionExists("print"));
    for (const char* name : {"ANumber", "ATable", "Nothing", ""})
        EXPECT_FALSE(GetScriptHost()->FunctionExists(name)) << name;
}

TEST_F(ScriptHostTest, CompileFileChecksWithoutRunning)
{
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/compiled.lua", "compiled_ran = true"));
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/bad.lua", "if then"));
    GetScriptHost()->CompileFile(Scratch() + "/compiled.lua");
    EXPECT_EQ(Global("compiled_ran"), "nil");
    EXPECT_TRUE(NewErrors().empty());
    GetScriptHost()->CompileFile(Scratch() + "/bad.lua");
    EXPECT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(NewErrors().size(), 1u);
}

TEST_F(ScriptHostTest, ADelayedFunctionCallCallsByName)
{
    GetScriptHost()->DoString("calls = 0 function Count() calls = calls + 1 end");
    std::function<void()> call = MakeDelayedFunctionCall("Count");
    call();
    call();
    EXPECT_EQ(Global("calls"), "2");
    EXPECT_TRUE(GetScriptHost()->CheckStack());
}

TEST_F(ScriptHostTest, ErrorsBeforeTheConsoleExistsAreShownWhenItAttaches)
{
    DetachConsole(&console);
    GetScriptHost()->DoString("error('early', 0)");
    EXPECT_TRUE(console.lines.empty());
    AttachConsole(&console);
    EXPECT_EQ(console.lines, (std::vector<std::string>{"early"}));
    EXPECT_EQ(console.shows, 1);
    ConsolePrint("later");
    EXPECT_EQ(console.lines.back(), "later");
}

TEST_F(ScriptHostTest, GuardedCallsPassArgumentsAndResults)
{
    GetScriptHost()->DoString(
        "function Add(a, b) return a + b end\n"
        "function Concat(a, b) return a .. b end\n"
        "function MakeTable() return { size = 3 } end\n"
        "function Remember(v) remembered = v end\n"
        "function Fails() error('inside') end\n"
        "function ReturnsText() return 'text' end\n"
        "Screen = { OnObjectFound = function(self, n) self.found = n return n * 2 end }");
    int top = lua_gettop(L);
    EXPECT_EQ(CallLuaGlobal<int>("Add", 2, 3), 5);
    EXPECT_EQ(CallLuaGlobal<std::string>("Concat", "a", std::string("b")), "ab");
    luabind::object table = CallLuaGlobal<luabind::object>("MakeTable");
    EXPECT_EQ(luabind::object_cast<int>(table["size"]), 3);
    CallLuaGlobal("Remember", true);
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["remembered"]));

    luabind::object screen = luabind::globals(L)["Screen"];
    EXPECT_EQ(CallLuaMethod<int>(screen, "OnObjectFound", 21), 42);
    EXPECT_EQ(luabind::object_cast<int>(screen["found"]), 21);
    EXPECT_TRUE(console.lines.empty());
    EXPECT_TRUE(NewErrors().empty());
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptHostTest, GuardedCallsYieldEmptyValuesOnEveryFailure)
{
    GetScriptHost()->DoString(
        "function Fails() error('inside', 0) end\n"
        "function ReturnsText() return 'text' end\n"
        "Plain = {}\n"
        "Trap = setmetatable({}, { __index = function() error('no such field') end })");
    int top = lua_gettop(L);
    EXPECT_EQ(CallLuaGlobal<int>("Missing"), 0);
    EXPECT_EQ(CallLuaMethod<std::string>(luabind::globals(L)["Plain"], "Missing"), "");
    EXPECT_EQ(CallLuaMethod<int>(luabind::globals(L)["Trap"], "Missing"), 0);
    EXPECT_EQ(CallLuaMethod<int>(luabind::object(), "Missing"), 0);
    EXPECT_EQ(CallLuaMethod<int>(luabind::object(L, 5), "Missing"), 0);
    EXPECT_TRUE(NewErrors().empty()) << "absent functions are skipped silently";

    EXPECT_EQ(CallLuaGlobal<int>("Fails"), 0);
    EXPECT_EQ(console.lines, std::vector<std::string>{"inside [callback Fails]"});
    EXPECT_EQ(CallLuaGlobal<int>("ReturnsText"), 0);
    std::vector<std::string> errors = NewErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("<strong>Lua error:</strong> inside [callback Fails]<br />", 0), 0u);
    EXPECT_EQ(errors[1], "Lua function ReturnsText returned a value of another type than expected.");
    EXPECT_EQ(lua_gettop(L), top);
}

// A script's own dofile, loadfile and require read as the program reads scripts: a FIFO or a
// device is an error at once instead of a game that waits for ever or fills its memory, and a
// file reads as Lua reads it (its results, a first "#" line skipped, an environment of its own).
// A precompiled chunk, which the virtual machine runs unchecked, is refused by every way a script
// loads one; the one here is damaged so that running it would read far outside its constants.
TEST_F(ScriptHostTest, AScriptsOwnFileLoadsNeitherBlockNorReadEndlesslyNorRunBinaryChunks)
{
    std::filesystem::create_directories(Scratch());
    const std::string fifo = Scratch() + "/fifo.lua";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string nativeFifo = Scratch() + "/native.so";
    std::filesystem::remove(nativeFifo);
    ASSERT_EQ(mkfifo(nativeFifo.c_str(), 0600), 0);
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/two.lua", "#!/usr/bin/lua\nreturn 1, x or 2\n"));
    // The first instruction of the dumped function (after the 18-byte header and the function's
    // 11 bytes before its code) loads constant 0; its top bytes make that constant 262 143.
    ASSERT_TRUE(GetScriptHost()->DoString(
        "local chunk = string.dump(function() local a = 'x' return a end)\n"
        "Damaged = chunk:sub(1, 35) .. '\\255\\255' .. chunk:sub(38)\n"
        "local f = assert(io.open('" + Scratch() + "/binary.lua', 'wb')) f:write(Damaged) f:close()\n"
        "function Fail(ok, e) return tostring(ok) .. ' ' .. tostring(e):match('attempt to load a %a+ chunk') end"));
    const std::string inScratch = "package.path = '" + Scratch() + "/?.lua' ";
    struct Case { std::string script; std::string expected; } cases[] = {
        {"local ok, e = pcall(dofile, '" + fifo + "') r = tostring(ok) .. ' ' .. e", "false cannot open"},
        {"local f, e = loadfile('" + fifo + "') r = tostring(f) .. ' ' .. e", "nil cannot open"},
        {"local f, e = loadfile('/dev/zero') r = tostring(f) .. ' ' .. e", "nil cannot open"},
        {"local a, b = dofile('" + Scratch() + "/two.lua') r = a .. ' ' .. b", "1 2"},
        {"local a, b = loadfile('" + Scratch() + "/two.lua', 't', {x = 5})() r = a .. ' ' .. b", "1 5"},
        {"local f, e = loadfile('" + Scratch() + "/two.lua', 'b') r = tostring(f) .. ' ' .. e", "nil attempt to load a text chunk"},
        {inScratch + "r = require('two') .. ' ' .. tostring(package.loaded.two)", "1 1"},
        {inScratch + "local ok, e = pcall(require, 'fifo') r = tostring(ok) .. ' ' .. e", "false error loading module 'fifo'"},
        {inScratch + "local ok, e = pcall(require, 'absent') r = tostring(ok) .. ' ' .. e", "false module 'absent' not found"},
        // Native modules are not searched: a FIFO where one would be is never opened.
        {inScratch + "package.cpath = '" + Scratch() + "/?.so' local ok, e = pcall(require, 'native') r = tostring(ok) .. ' ' .. e",
         "false module 'native' not found"},
        {"r = Fail(load(Damaged))", "nil attempt to load a binary chunk"},
        {"r = Fail(load(Damaged, 'damaged', 'bt'))", "nil attempt to load a binary chunk"},
        {"r = Fail(load(Damaged, 'damaged', 'b'))", "nil attempt to load a binary chunk"},
        {"local parts = {Damaged} r = Fail(load(function() return table.remove(parts) end))", "nil attempt to load a binary chunk"},
        {"r = Fail(loadstring(Damaged))", "nil attempt to load a binary chunk"},
        {"r = Fail(loadfile('" + Scratch() + "/binary.lua', 'bt'))", "nil attempt to load a binary chunk"},
        {"r = Fail(pcall(dofile, '" + Scratch() + "/binary.lua'))", "false attempt to load a binary chunk"},
        {inScratch + "r = Fail(pcall(require, 'binary'))", "false attempt to load a binary chunk"},
        // An environment goes through, a nil one too (the chunk then has no globals).
        {"local f = load('return ...', 'text', 't', {}) r = f(7) .. ' ' .. tostring(pcall(load('return x', 'nil', 't', nil)))",
         "7 false"},
        // Text in pieces from a reader function, and the chunk's name in its errors.
        {"local parts = {'2', 'return 4 * '} r = load(function() return table.remove(parts) end)()", "8"},
        {"local f, e = load(function() return {} end) r = tostring(f) .. ' ' .. e:match('reader function must return a string')",
         "nil reader function must return a string"},
        {"local f, e = load('x =', 'named') r = tostring(f) .. ' ' .. e", "nil [string \"named\"]:1:"},
        // getmetatable answers with __metatable where a metatable names one, and nil for a userdata.
        {"r = getmetatable(setmetatable({}, {__metatable = 'locked'})) .. ' ' .. tostring(getmetatable(io.stdout))",
         "locked nil"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(GetScriptHost()->DoString(c.script)) << c.script;
        lua_getglobal(L, "r");
        const std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        EXPECT_EQ(result.compare(0, c.expected.size(), c.expected), 0) << c.script << " gave " << result;
    }
}

TEST_F(ScriptHostTest, AStrictGlobalTableCannotBringTheHostDown)
{
    GetScriptHost()->DoString("setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end })");
    EXPECT_FALSE(GetScriptHost()->FunctionExists("Undeclared"));
    EXPECT_EQ(CallLuaGlobal<int>("Undeclared"), 0);
    EXPECT_TRUE(GetScriptHost()->FunctionExists("print"));
    EXPECT_TRUE(NewErrors().empty());

    // Calling an undeclared name by name is a script error, reported as one.
    GetScriptHost()->CallFunction("Undeclared");
    GetScriptHost()->DoString("setmetatable(_G, nil)");
    EXPECT_EQ(console.lines.size(), 1u);
    std::vector<std::string> errors = NewErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("undeclared Undeclared<br />\r\n<strong>stack traceback:</strong>"), std::string::npos)
        << errors[0];
}

// Bound classes and functions for the argument errors below.
struct SThing
{
    std::string name = "rose";
    const std::string& GetName() const { return name; }
    void Take(const std::string&, SThing*, float) {}
};
struct SBigThing : SThing
{
};
void PickOne(int) {}
void PickTwo(int, const std::string&) {}
void Refuse(int kind)
{
    if (kind == 1)
        throw std::runtime_error("Refuse: screens switched too deep");
    throw std::out_of_range("Refuse: 7 is not in the range 0 to 3");
}

// Once per process: the binding library refuses a class registered twice.
void BindThings(lua_State* L)
{
    static bool bound = false;
    if (std::exchange(bound, true))
        return;
    luabind::module(L)[
        luabind::class_<SThing>("Thing").def(luabind::constructor<>()).def("Take", &SThing::Take),
        luabind::class_<SBigThing, SThing>("BigThing").def(luabind::constructor<>()),
        luabind::def("Pick", &PickOne),
        luabind::def("Pick", &PickTwo),
        luabind::def("Refuse", &Refuse)
    ];
}

TEST_F(ScriptHostTest, ArgumentErrorsOfBoundFunctionsSayWhichArgumentAndWhere)
{
    BindThings(L);
    // The forms follow in the reference's words, never in C++ ones.
    struct Case { const char* call; const char* said; const char* forms; } cases[] = {
        {"t:Take('a', 'b', 1)", "Take: argument 2 must be a Thing, got string", "Take(string, Thing, number)"},
        {"t:Take('a', nil, 'x')", "Take: argument 3 must be a number, got string", "Take(string, Thing, number)"},
        {"t:Take(1, BigThing(), 1)", "Take: argument 1 must be a string, got number", "Take(string, Thing, number)"},
        {"t:Take('a', {}, 1)", "Take: argument 2 must be a Thing, got table", "Take(string, Thing, number)"},
        {"t.Take(5, 'a', nil, 1)", "Take: argument 1 must be a Thing, got number", "Take(Thing, string, Thing, number)"},
        {"t:Take('a')", "Take: takes 3 arguments, got 1", "Take(string, Thing, number)"},
        {"Pick('x')", "Pick: argument 1 must be a number, got string", "Pick(number, string)\n  Pick(number)"},
        {"Pick(1, 2)", "Pick: argument 2 must be a string, got number", "Pick(number, string)\n  Pick(number)"},
        {"Pick()", "Pick: takes 1 or 2 arguments, got 0", "Pick(number, string)\n  Pick(number)"},
        {"Thing(1)", "Thing: takes 0 arguments, got 1", "Thing()"},
    };
    // One function a line, called as the program calls a script: by name.
    std::string script = "t = Thing()\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        script += "function Case" + std::to_string(i) + "() " + cases[i].call + " end\n";
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/mistakes.lua", script));
    ASSERT_TRUE(GetScriptHost()->DoFile(Scratch() + "/mistakes.lua"));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        console.lines.clear();
        const std::string name = "Case" + std::to_string(i);
        GetScriptHost()->CallFunction(name);
        ASSERT_EQ(console.lines.size(), 1u) << cases[i].call;
        const std::string expected = "mistakes.lua:" + std::to_string(i + 2) + ": " + cases[i].said + " [callback " +
                                     name + "]\nits forms:\n  " + cases[i].forms;
        EXPECT_THAT(console.lines[0], testing::HasSubstr(expected)) << cases[i].call;
        EXPECT_THAT(console.lines[0], testing::Not(testing::HasSubstr("std::"))) << cases[i].call;
    }
    // The log's report has the traceback after the new message.
    EXPECT_THAT(NewErrors().back(), testing::HasSubstr("Thing: takes 0 arguments, got 1 [callback Case9]<br />"));
    EXPECT_THAT(NewErrors().back(), testing::HasSubstr("<strong>stack traceback:</strong>"));

    // A script run as a whole (a start-up script, a level's script) gets the same words.
    console.lines.clear();
    GetScriptHost()->DoString("local t = Thing()\nt:Take('a', 'b', 1)");
    ASSERT_FALSE(console.lines.empty());
    EXPECT_THAT(console.lines[0], testing::StartsWith("[string \"local t = Thing()...\"]:2: Take: argument 2 must be a Thing, got string\nits forms:"));

    // A script's own pcall sees the binding library's message: nothing reaches the host.
    console.lines.clear();
    GetScriptHost()->DoString("ok, caught = pcall(Pick, 'x')");
    EXPECT_THAT(Global("caught"), testing::StartsWith("No matching overload found"));
    EXPECT_TRUE(console.lines.empty());
}

// A C++ exception that a bound function lets out is said by its message, at the script's line.
TEST_F(ScriptHostTest, AnExceptionOfABoundFunctionIsSaidWithoutItsCxxType)
{
    BindThings(L);
    for (int kind : {1, 2})
    {
        console.lines.clear();
        GetScriptHost()->DoString("local k = " + std::to_string(kind) + "\nRefuse(k)");
        ASSERT_FALSE(console.lines.empty());
        EXPECT_THAT(console.lines[0], testing::StartsWith("[string \"local k = " + std::to_string(kind) +
                                                          "...\"]:2: Refuse: "));
        EXPECT_THAT(console.lines[0], testing::Not(testing::HasSubstr("std::")));
        EXPECT_THAT(console.lines[0], testing::Not(testing::HasSubstr("'")));
    }
}

TEST_F(ScriptHostTest, AnErrorInACallbackNamesTheCallbackAndItsObjectsOnStandardErrorToo)
{
    BindThings(L);
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/level.lua",
                                              "Level = {}\n"
                                              "function Level:OnObjectMouseDown(object, button)\n"
                                              "  Fly(object)\n"
                                              "end\n"));
    GetScriptHost()->DoFile(Scratch() + "/level.lua");
    SThing rose;
    testing::internal::CaptureStderr();
    CallLuaMethod(luabind::globals(L)["Level"], "OnObjectMouseDown", &rose, 1);
    const std::string said = testing::internal::GetCapturedStderr();

    const std::string message = "level.lua:3: attempt to call global 'Fly' (a nil value) "
                                "[callback OnObjectMouseDown, object \"rose\"]";
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_THAT(console.lines[0], testing::EndsWith(message));
    // One line with the message, then the traceback's frames.
    EXPECT_THAT(said, testing::StartsWith("Lua error: "));
    EXPECT_THAT(said, testing::HasSubstr(message + "\nstack traceback:\n\t"));
    EXPECT_THAT(said, testing::HasSubstr("level.lua:3: in function"));
    EXPECT_THAT(NewErrors().back(), testing::HasSubstr(EscapeHtml(message) + "<br />"));
}

// A callback that fails every frame: the log counts its report, and the console and standard error
// count with it, saying the count at the 1st, 10th and 100th repeat; another error in between
// starts the count anew.
TEST_F(ScriptHostTest, AnErrorRepeatedEveryFrameIsCountedOnTheConsoleAndStandardErrorAsInTheLog)
{
    GetGameLog()->Info("before the repeats");
    GetScriptHost()->DoString("function Broken() error('broken every frame') end");
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 150; ++frame)
        GetScriptHost()->CallFunction("Broken");
    GetScriptHost()->DoString("error('another', 0)");
    GetScriptHost()->CallFunction("Broken");
    const std::string said = testing::internal::GetCapturedStderr();

    ASSERT_EQ(console.lines.size(), 6u) << testing::PrintToString(console.lines);
    const std::string report = console.lines[0];
    EXPECT_THAT(report, testing::EndsWith(":1: broken every frame [callback Broken]"));
    EXPECT_EQ(std::vector<std::string>(console.lines.begin() + 1, console.lines.end()),
              (std::vector<std::string>{"The error above came 1 more time.", "The error above came 10 more times.",
                                        "The error above came 100 more times.", "another", report}));
    const auto times = [&](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(times("Lua error: " + report + "\nstack traceback:"), 2u) << said;
    EXPECT_EQ(times("The error above came"), 3u) << said;
    EXPECT_EQ(times("The error above came 100 more times.\n"), 1u) << said;
    EXPECT_EQ(NewErrors().size(), 3u);
    EXPECT_THAT(ReadLog(), testing::HasSubstr("The entry above came 149 more times."));
}

void MendTwice(const std::string&)
{
    GetScriptHost()->ReportScriptMistake("Mend: a name given twice");
}

TEST_F(ScriptHostTest, AWatchSeesTheErrorsReportedWhileItLives)
{
    luabind::module(L)[luabind::def("Mend", &MendTwice)];
    CScriptErrorWatch outer;
    GetScriptHost()->DoString("x = = 1");
    {
        CScriptErrorWatch inner;
        EXPECT_FALSE(inner.Failed());
        ASSERT_FALSE(GetScriptHost()->DoString("error('second', 0)"));
        EXPECT_EQ(inner.FirstError(), "second");
    }
    EXPECT_TRUE(GetScriptHost()->DoString("y = 1"));
    // A mistake the program mends is reported, at the script line, but the script went on.
    CScriptErrorWatch mended;
    GetScriptHost()->DoString("Mend('twice')");
    EXPECT_FALSE(mended.Failed());
    EXPECT_EQ(console.lines.back(), "[string \"Mend('twice')\"]:1: Mend: a name given twice");
    EXPECT_TRUE(outer.Failed());
    EXPECT_EQ(outer.FirstError(), "[string \"x = = 1\"]:1: unexpected symbol near '='");
}

// An error of many megabytes (a script's dump, a runaway recursion's traceback) is said in part,
// saying how much it leaves out, so that its report takes bounded time; the script's own pcall
// still gets the whole text.
TEST_F(ScriptHostTest, AnErrorOfManyMegabytesIsSaidInPart)
{
    console.lines.clear();
    GetScriptHost()->DoString("local huge = string.rep('a line of the error\\n', 200000)\n"
                              "whole = tostring(#select(2, pcall(error, huge, 0)) == #huge)\n"
                              "error(huge, 0)");
    EXPECT_EQ(Global("whole"), "true");
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_LT(console.lines[0].size(), 100000u);
    EXPECT_THAT(console.lines[0], testing::EndsWith(" more bytes not shown]"));
    const std::vector<std::string> errors = NewErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].size(), 200000u);
}

// The collector runs in steps of the program's own, never inside its pushes and lookups: a
// finalizer's error is said where the finalizer ran and dropped, and the operation the program was
// making when the garbage was left ends whole.
TEST_F(ScriptHostTest, AFailingFinalizerIsReportedWhereItRunsAndEndsNothingElse)
{
    GetScriptHost()->DoString("function F(text) called = (called or 0) + 1 end");
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"CallFunction", [] { GetScriptHost()->CallFunction("F"); }},
        {"CallLuaGlobal", [] { CallLuaGlobal("F", std::string("an argument")); }},
        {"FunctionExists", [] { EXPECT_TRUE(GetScriptHost()->FunctionExists("F")); }},
        {"DoString", [] { EXPECT_TRUE(GetScriptHost()->DoString("local x = 'a' .. 'b'")); }},
    };
    for (const auto& [name, operation] : operations)
    {
        // Each step of the collector now finishes a cycle and runs the pending finalizers.
        GetScriptHost()->DoString(
            "setmetatable({}, {__gc = function() error('finalizer of " + std::string(name) + "') end})\n"
            "collectgarbage('setpause', 0) collectgarbage('setstepmul', 100000)");
        const int top = lua_gettop(L);
        operation();
        EXPECT_EQ(lua_gettop(L), top) << name;
        GetScriptHost()->DoString("collectgarbage() collectgarbage('setpause', 200) collectgarbage('setstepmul', 200)");
        const std::vector<std::string> errors = NewErrors();
        const std::string finalizer = std::string("finalizer of ") + name;
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&finalizer](const std::string& error) {
            return error.find("error in __gc metamethod") != std::string::npos &&
                   error.find(finalizer) != std::string::npos;
        })) << name;
    }
    EXPECT_EQ(Global("called"), "2");
}

// What the program keeps of a script (an action, a handler, an end action's object) lives in the
// main thread: the coroutine that handed it over may be gone long before it is called.
TEST_F(ScriptHostTest, AKeptValueOutlivesTheCoroutineThatHandedItOver)
{
    GetScriptHost()->DoString(
        "co = coroutine.create(function()\n"
        // A frame larger than a new coroutine's stack: called there, it would grow that stack.
        "  local f = load('local a = ... local t = {' .. string.rep('0, ', 60) .. '} kept = \"called with \" .. a')\n"
        "  coroutine.yield(f)\n"
        "end)\n"
        "_, handed = coroutine.resume(co)\n"
        "watch = setmetatable({}, {__mode = 'k'}) watch[co] = true");
    lua_getglobal(L, "co");
    lua_State* thread = lua_tothread(L, -1);
    lua_pop(L, 1);
    // The value as the coroutine's state names it: a binding called from inside it gets this.
    lua_getglobal(thread, "handed");
    CKeptLuaValue kept{luabind::object(luabind::from_stack(thread, -1))};
    lua_pop(thread, 1);
    const CKeptLuaValue copy = kept;
    GetScriptHost()->DoString("co = nil handed = nil collectgarbage() collectgarbage() gone = tostring(next(watch) == nil)");
    ASSERT_EQ(Global("gone"), "true") << "the coroutine has been collected";

    ASSERT_TRUE(kept.IsSet());
    CallLuaFunction(kept.Get(), "kept", std::string("the original"));
    EXPECT_EQ(Global("kept"), "called with the original");
    kept = CKeptLuaValue();
    CallLuaFunction(copy.Get(), "copy", std::string("a copy"));
    EXPECT_EQ(Global("kept"), "called with a copy");

    EXPECT_FALSE(kept.IsSet());
    EXPECT_FALSE(CKeptLuaValue(luabind::object(L, false)).IsSet());
    EXPECT_EQ(luabind::type(kept.Get()), LUA_TNIL);
    EXPECT_TRUE(NewErrors().empty());
}

// Past the bound on the scripts' memory, the script meets Lua's memory error where it allocates;
// the call is reported at that line and the game goes on. A callback that fills a table with 1 MB strings (at a
// lower bound, as the host allows), and a global of 128 MB strings at the bound the game runs with.
TEST_F(ScriptHostTest, AScriptPastTheMemoryBoundMeetsLuasMemoryError)
{
    struct Case
    {
        std::size_t bound;
        const char* script;
    };
    const Case cases[] = {
        {std::size_t{64} << 20,
         "function Fill() filled = {} while true do filled[#filled + 1] = string.rep('x', 2^20) .. #filled end end"},
        {kScriptMemoryLimit,
         "function Fill() filled = {} for i = 1, 4 do filled[i] = string.rep('x', 128 * 2^20) .. i end end"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::size_t bound = SetScriptMemoryLimit(c.bound);
        GetScriptHost()->DoString(c.script);
        // The log counts an entry repeated word for word: the second case's would be the first's.
        GetGameLog()->Error("the case before");
        logMark = ReadLog().size() - 70;
        GetScriptHost()->CallFunction("Fill");
        EXPECT_LE(ScriptMemoryInUse(L), c.bound);
        // Caught where it happens, it is Lua's own error.
        GetScriptHost()->DoString("caught = select(2, pcall(string.rep, 'x', 2^20 * 300))");
        EXPECT_EQ(Global("caught"), "not enough memory");
        GetScriptHost()->DoString("filled = nil caught = nil collectgarbage() goesOn = 6 * 7");
        SetScriptMemoryLimit(bound);
        EXPECT_EQ(Global("goesOn"), "42");
        const std::vector<std::string> errors = NewErrors();
        ASSERT_EQ(errors.size(), 1u);
        // Said at the script's line, which Lua's memory error does not name.
        EXPECT_THAT(errors[0], testing::AllOf(testing::StartsWith("<strong>Lua error:</strong> [string \"function Fill() filled"),
                                              testing::EndsWith("...\"]:1: not enough memory [callback Fill]")));
    }
}

// With the scripts at their bound, the program's own work where no script code runs still finds
// room: outside every call, where a refused push would be an unprotected error that ends the
// process, and in its own protected call before it calls a script. Script code there is refused.
TEST_F(ScriptHostTest, TheProgramKeepsRoomWhenTheScriptsAreAtTheirBound)
{
    const std::size_t bound = SetScriptMemoryLimit(std::size_t{32} << 20);
    GetScriptHost()->DoString("filled = {} pcall(function() while true do filled[#filled + 1] = tostring(#filled) end end)");
    // Past the bound by 1 MB, within the program's room.
    const std::string large((std::size_t{33} << 20) - ScriptMemoryInUse(L), 'p');
    ASSERT_LT(large.size(), kProgramMemoryRoom);
    lua_pushlstring(L, large.data(), large.size());
    EXPECT_EQ(lua_rawlen(L, -1), large.size());
    lua_pop(L, 1);
    bool pushed = false;
    EXPECT_TRUE(ScriptCallDetail::RunProtected(L, [&] {
        lua_pushlstring(L, large.data(), large.size());
        pushed = lua_rawlen(L, -1) == large.size();
        lua_pop(L, 1);
    }));
    EXPECT_TRUE(pushed);
    GetScriptHost()->DoString("refused = select(2, pcall(string.rep, 'p', " + std::to_string(large.size()) + "))");
    EXPECT_EQ(Global("refused"), "not enough memory");
    GetScriptHost()->DoString("filled = nil refused = nil collectgarbage()");
    SetScriptMemoryLimit(bound);
    EXPECT_TRUE(NewErrors().empty());
}

TEST_F(ScriptHostTest, AnUnprotectedErrorEndsTheProcessWithThePanicMessage)
{
    EXPECT_EXIT(
        {
            lua_State* state = GetScriptHost()->GetState();
            lua_pushstring(state, "boom");
            lua_error(state);
        },
        ::testing::ExitedWithCode(1), "PANIC: unprotected error in call to Lua API \\(boom\\)");
}

} // namespace
