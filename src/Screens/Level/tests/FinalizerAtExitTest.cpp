// Finalizers that scripts leave for the end run as the game exits, while the engine they reach is
// still whole: whatever binding they call ends in its result or a Lua error, never in freed
// memory. Each case exits a child process; the sanitizer build sees any use of a freed object.
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace {

struct SExitCall
{
    const char* id;
    const char* call;     // the body of a Lua function whose result the finalizer prints
    const char* outcome;  // what the finalizer prints, as a regular expression
};

void PrintTo(const SExitCall& c, std::ostream* out)
{
    *out << c.id;
}

// The global functions and class constructors of the reference, each with arguments of the kinds
// its first form names ('x' for a string, 1 for a number, nil for an object), as entries of a
// Lua list: {name, function making the call}.
std::string EveryGlobalFunctionCall()
{
    std::ifstream reference(LUA_API_PATH);
    const std::regex row(R"(^\| `(\w+)\(([^)]*)\))");
    const std::regex classHeading(R"(^### Class `(\w+)`)");
    std::string calls;
    std::string section;
    for (std::string line; std::getline(reference, line);)
    {
        std::smatch match;
        if (line.rfind("### ", 0) == 0)
            section = std::regex_search(line, match, classHeading) ? match[1].str() : line;
        // The language's own class functions take Lua values, not the engine's.
        if (!std::regex_search(line, match, row) || (section != "### Functions" && section != match[1]) ||
            match[1] == "class" || match[1] == "property" || match[1] == "super")
            continue;
        std::string arguments;
        std::istringstream kinds(match[2].str());
        for (std::string kind; std::getline(kinds, kind, ',');)
        {
            kind.erase(0, kind.find_first_not_of(' '));
            arguments += arguments.empty() ? "" : ", ";
            arguments += kind == "string" ? "'x'" : kind == "number" || kind == "..." ? "1" : kind == "boolean" ? "true" : "nil";
        }
        calls += "{'" + match[1].str() + "', function() return " + match[1].str() + "(" + arguments + ") end},\n";
    }
    return calls;
}

const SExitCall Cases[] = {
    {"GetString", "return GetString('GREETING')", "GetString -> ok Hello"},
    {"SetStringTable", "SetStringTable('more.csv') return GetString('FAREWELL')", "SetStringTable -> ok Goodbye"},
    {"CreateTextEntity", "return CreateTextEntity('SystemFont', 'GREETING'):GetText()", "CreateTextEntity -> ok Hello"},
    {"load_level", "return load_level('Attic', 'levels/attic.lua')",
     "load_level -> load_level: the CGameManager no longer exists"},
    {"CLevelScreen", "return CLevelScreen('Attic', 'levels/attic.lua'):GetNTasks()",
     "CLevelScreen -> ok 1"},
    {"GM", "return GM:GetCurrentScreen()", "GM -> GetCurrentScreen: the CGameManager no longer exists"},
    // Every other global function and constructor the program offers, one after another in one
    // finalizer.
    {"EveryGlobalFunction",
     "for _, f in ipairs(functions) do pcall(f[2]) io.stderr:write('called ', f[1], '\\n') end return #functions",
     "EveryGlobalFunction -> ok [0-9]{3}"},
};

class FinalizerAtExit : public LevelScreenTest, public ::testing::WithParamInterface<SExitCall>
{
};

TEST_P(FinalizerAtExit, RunsWhileTheEngineIsWholeAndEndsInItsResultOrALuaError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SExitCall& c = GetParam();
    WriteFile("strings.csv", "GREETING;Hello\n");
    WriteFile("more.csv", "FAREWELL;Goodbye\n");
    Run("SetStringTable('strings.csv')\n"
        "functions = {\n" + EveryGlobalFunctionCall() + "}");
    Load();
    const std::string finalizer =
        "kept = setmetatable({}, {__gc = function()\n"
        "  local results = {pcall(function() " + std::string(c.call) + " end)}\n"
        "  io.stderr:write('" + c.id + " -> ', results[1] and 'ok ' or '', tostring(results[2]), '\\n')\n"
        "end})";
    EXPECT_EXIT(
        {
            Run(finalizer);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), c.outcome);
}

// Lua runs finalizers with hooks off: one that never ends is stopped as any call is, and the
// program ends (or the alarm ends it with its signal).
TEST_F(FinalizerAtExit, ThatNeverEndsIsStoppedAndTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetScriptCallLimit(std::chrono::milliseconds(300));
            Run("kept = setmetatable({}, {__gc = function() while true do end end})");
            alarm(10);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Calls, FinalizerAtExit, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SExitCall>& info) { return info.param.id; });

} // namespace
