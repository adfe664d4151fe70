// Scripts written to break the game: each trap ends in the sound behaviour or a reported script
// error, the process goes on, and so do the frames after it. Meant for the sanitizer build, where
// a use of a dead Lua thread or an unprotected error shows as a failure instead of luck.
#include "Brackwen/Core/ScriptHostWatchdog.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Button/ButtonEntity.h"
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include <luabind/detail/class_rep.hpp>

#include <gmock/gmock.h>

#include <functional>
#include <ostream>

using ::testing::HasSubstr;

namespace {

// A screen whose focus callbacks, gained or lost, each switch to a new screen of its kind.
const char* const RunawayScreenScript = R"(
function CRunaway(name, screen)
  local self = {}
  function self:OnDefaultGainFocus()
    made = made + 1
    GM:SetCurrentScreen(CreateScriptedScreen('screens/runaway.lua', 'CRunaway'))
  end
  self.OnDefaultLostFocus = self.OnDefaultGainFocus
  return setmetatable(self, {__index = function() return function() end end})
end
)";

// A level that loads itself again as soon as it is loaded.
const char* const RunawayLevelScript = R"(
LoopLevel = {}
LoopLevel.__index = LoopLevel
function LoopLevel:OnDefaultLoaded()
  loads = loads + 1
  load_level('Loop', 'levels/loop.lua')
end
function Loop(name)
  levels[#levels + 1] = play_field:GetLevelScreen()
  return setmetatable({}, LoopLevel)
end
)";

class HostileScript;

struct SHostileCase
{
    const char* id;
    bool needsLevel;
    const char* trap;   // run by the host like any game script: its errors are reported, not fatal
    std::function<void(HostileScript&)> spring;  // the input and frames that spring the trap
    const char* error;  // a part of the reported error; "" where the sound behaviour is no error
    const char* after;  // a Lua condition that holds once the trap has sprung
};

void PrintTo(const SHostileCase& c, std::ostream* out)
{
    *out << c.id;
}

class HostileScript : public LevelScreenTest, public ::testing::WithParamInterface<SHostileCase>
{
public:
    HostileScript()
    {
        CGameManager::Instance();  // the scripts' "GM"
        // A function that stores its argument in the global `name`, with a frame larger than a
        // new coroutine's stack: called on the state of a collected coroutine, it would grow that
        // freed stack, which the sanitizer sees even inside the Lua library.
        Run("function Wide(name)\n"
            "  return load('local value = ... local t = {' .. string.rep('0, ', 60) .. '} ' .. name .. ' = value')\n"
            "end");
        // A precompiled function whose first instruction loads constant 262 143 of its one.
        Run("function Damaged()\n"
            "  local chunk = string.dump(function() local a = 'x' return a end)\n"
            "  return chunk:sub(1, 35) .. '\\255\\255' .. chunk:sub(38)\n"
            "end");
        WriteFile("screens/runaway.lua", RunawayScreenScript);
        WriteFile("levels/loop.lua", RunawayLevelScript);
    }

    // What a click or the button's key does, then a frame.
    void Press(const std::string& global)
    {
        static_cast<Brackwen::CButtonEntity*>(Entity(global))->PerformAction();
        Frame();
    }

    // What the mouse coming over the button and leaving it does, a frame each.
    void HoverAndLeave(const std::string& global)
    {
        auto* button = static_cast<Brackwen::CButtonEntity*>(Entity(global));
        button->OnMouseOver(true);
        Frame();
        button->OnMouseOver(false);
        Frame();
    }

    // Press, with a call into Lua stopped after 0.3 seconds.
    void PressWithinAShortLimit(const std::string& global)
    {
        const std::chrono::milliseconds limit = SetScriptCallLimit(std::chrono::milliseconds(300));
        Press(global);
        SetScriptCallLimit(limit);
    }

    using LevelScreenTest::Frames;

    static void RunTrap(const std::string& script) { GetScriptHost()->DoString(script); }
};

const SHostileCase Cases[] = {
    {"ActionMadeInACollectedCoroutineIsStillCalled",
     false,
     "b = CreateButton('', '', '', 'key', nil)\n"
     "local co = coroutine.create(function() b:SetAction('Fire', Wide('fired')) end)\n"
     "coroutine.resume(co)\n"
     "co = nil collectgarbage() collectgarbage()",
     [](HostileScript& t) { t.Press("b"); },
     "",
     "fired == 'Fire'"},
    {"HandlersMadeInACollectedCoroutineAreStillCalled",
     false,
     "b = CreateButton('', '', '', 'hover', nil)\n"
     "local co = coroutine.wrap(function()\n"
     "  b:SetEventHandlerOnEnter('In', Wide('entered'))\n"
     "  b:SetEventHandlerOnLeave('Out', Wide('left'))\n"
     "end)\n"
     "co() co = nil collectgarbage() collectgarbage()",
     [](HostileScript& t) { t.HoverAndLeave("b"); },
     "",
     "entered == 'In' and left == 'Out'"},
    {"AFinalizerFailsWhileTheProgramLooksACallbackUp",
     false,
     "ticks = 0 function Tick() ticks = ticks + 1 end\n"
     "b = CreateButton('', '', '', 'tick', nil) b:SetAction('Tick')\n"
     "collectgarbage('stop')\n"
     "for i = 1, 3 do setmetatable({}, {__gc = function() error('the finalizer fails') end}) end\n"
     "collectgarbage('restart') collectgarbage('setpause', 0) collectgarbage('setstepmul', 100000)",
     [](HostileScript& t) {
         for (int i = 0; i < 4; ++i)
             t.Press("b");
         // Whatever the frames left unfinalized goes now, each failure reported.
         for (int i = 0; i < 4; ++i)
             HostileScript::RunTrap("collectgarbage()");
         HostileScript::RunTrap("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200)");
         t.Press("b");
     },
     "the finalizer fails",
     "ticks >= 1"},
    {"AGlobalTableThatFailsWhenTheEndingPlayFieldLooksItselfUp",
     true,
     "rawset(_G, 'play_field', nil)\n"
     "setmetatable(_G, {__index = function(t, k) if k == 'play_field' then error('no play field here') end end})\n"
     "level:DestroySelf()",
     [](HostileScript& t) {
         t.Frames(2);
         HostileScript::RunTrap("setmetatable(_G, nil)");
     },
     "no play field here",
     "play_field == nil"},
    {"ScreensSwitchToNewScreensFromTheirFocusCallbacks",
     false,
     "made = 0 GM:SetCurrentScreen(CreateScriptedScreen('screens/runaway.lua', 'CRunaway'))",
     [](HostileScript& t) { t.Frames(2); },
     "SetCurrentScreen: screens switched to one another from their focus callbacks more than 16 deep",
     "made > 16 and made < 100"},
    {"ALevelLoadsItselfFromItsOnDefaultLoaded",
     false,
     "loads = 0 levels = {} load_level('Loop', 'levels/loop.lua')",
     [](HostileScript& t) { t.Frames(2); },
     "load_level: levels were loaded from one another's OnDefaultLoaded more than 8 deep; \"Loop\" is not loaded",
     "loads == 8 and #levels == 8 and GM:GetCurrentScreen() == levels[8] and #(function()\n"
     "  local alive = {}\n"
     "  for _, l in ipairs(levels) do if pcall(l.GetNTasks, l) then alive[#alive + 1] = l end end\n"
     "  return alive end)() == 1"},
    {"ALevelScriptThatIsABinaryChunkIsRefused",
     false,
     "local f = assert(io.open('levels/binary.lua', 'wb')) f:write(Damaged()) f:close()\n"
     "load_level('Binary', 'levels/binary.lua')",
     [](HostileScript& t) { t.Frames(2); },
     "attempt to load a binary chunk",
     "true"},
    {"AnEngineClassesMetatableOnAnotherUserdata",
     true,
     "debug.setmetatable(io.stdout, debug.getmetatable(play_field)) io.stdout:GetName()",
     [](HostileScript& t) { t.Frames(2); },
     "attempt to call field 'getmetatable' (a nil value)",
     "io.stdout:write('') == io.stdout"},
    // The ways a script could change what the binding library takes for its own objects.
    {"WhatTheBindingReliesOnCannotBeChanged",
     true,
     "refused = 0\n"
     "for _, way in ipairs({\n"
     "  function() debug.setmetatable(io.stdout, debug.getmetatable(play_field)) end,\n"
     "  function() debug.setuservalue(play_field, nil) end,\n"
     "  function() for k in pairs(debug.getregistry()) do debug.getregistry()[k] = io.stdout end end,\n"
     "  function() debug.setupvalue(load_level, 1, io.stdout) end,\n"
     "  function() debug.upvaluejoin(function() return play_field end, 1, function() return io.stdout end, 1) end,\n"
     "  function() getmetatable(play_field).__gc(io.stdout) end,\n"
     "  function() debug.getmetatable(CTask).__call(io.stdout) end,\n"
     "  function() debug.getupvalue(load, 1)(Damaged()) end,\n"
     "}) do\n"
     "  if not pcall(way) then refused = refused + 1 end\n"
     "end\n"
     "collectgarbage()",
     [](HostileScript& t) { t.Frames(2); },
     "",
     "refused == 8 and play_field:GetLevelScreen() ~= nil and debug.traceback\n"
     "  and getmetatable({}) == nil and getmetatable('').__index == string"},
    // The library's load, found as the caller of a reader function, would run a binary chunk.
    {"TheLibrarysLoadIsNoCallerOfAReaderFunction",
     false,
     "local L; load(function() L = debug.getinfo(2, 'f').func return nil end)\n"
     "L(string.dump(function() return 1 end), 'x', 'b')()",
     [](HostileScript& t) { t.Frames(1); },
     "attempt to call local 'L' (a nil value)",
     "not pcall(debug.getinfo, 1, 'f') and not pcall(debug.getinfo, 1, '>S')\n"
     "  and debug.getinfo(1, 'Sl').currentline > 0 and debug.getinfo(print, 'S').what == 'C'\n"
     "  and debug.getinfo(100) == nil"},
    // A call hook that collects the functions it sees would find the library's getmetatable.
    {"ACallHookCannotCollectTheLibrarysFunctions",
     true,
     "local seen = {}\n"
     "debug.sethook(function() seen[#seen + 1] = debug.getinfo(2, 'f').func end, 'c')\n"
     "getmetatable('')\n"
     "debug.sethook()\n"
     "for _, f in ipairs(seen) do pcall(f, play_field) end",
     [](HostileScript& t) { t.Frames(2); },
     "attempt to call field 'sethook' (a nil value)",
     "debug.sethook == nil and debug.gethook == nil and getmetatable(play_field) == nil"},
    // Native code from any shared library.
    {"NoNativeLibraryIsLoaded",
     false,
     "assert(package.loadlib('libc.so.6', '*'))",
     [](HostileScript& t) { t.Frames(1); },
     "attempt to call field 'loadlib' (a nil value)",
     "package.loadlib == nil and require('debug') == debug"},
    // Lua runs finalizers with hooks off.
    {"AFinalizerThatLoopsIsStopped",
     false,
     "b = CreateButton('', '', '', 'collect', nil)\n"
     "function Collect() setmetatable({}, {__gc = function() while true do end end}) collectgarbage() end\n"
     "b:SetAction('Collect')",
     [](HostileScript& t) { t.PressWithinAShortLimit("b"); },
     "error in __gc metamethod ([string \"b = CreateButton('', '', '', 'collect', nil)...\"]:2: the script was stopped",
     "true"},
    // Lua runs the handler for an error raised by a hook with hooks off, and again for its own.
    {"AMessageHandlerThatLoopsIsStopped",
     false,
     "b = CreateButton('', '', '', 'handle', nil)\n"
     "function Handle() xpcall(function() while true do end end, function() while true do end end) end\n"
     "b:SetAction('Handle')",
     [](HostileScript& t) { t.PressWithinAShortLimit("b"); },
     "the script was stopped: it ran for longer than 0.3 seconds",
     "true"},
    // Each search takes milliseconds of the library's time between a few instructions of script.
    {"SearchesWithAPatternThatCannotMatchAreStopped",
     false,
     "b = CreateButton('', '', '', 'search', nil)\n"
     "function Search() local s = string.rep('a', 1000) while true do s:find('.-.-b') end end\n"
     "b:SetAction('Search')",
     [](HostileScript& t) { t.PressWithinAShortLimit("b"); },
     "the script was stopped: it ran for longer than 0.3 seconds",
     "true"},
    {"ATimerActionThatClearsItsTimerStopsTheActionDueAfterIt",
     true,
     "cleared = play_field:GetTimer()\n"
     "TimerDoString('cleared:Clear() first = true', 0, cleared)\n"
     "TimerDoString('second = true', 0, cleared)",
     [](HostileScript& t) { t.Frames(3); },
     "",
     "first and not second"},
};

TEST_P(HostileScript, EndsInItsOutcomeAndTheFramesGoOn)
{
    const SHostileCase& c = GetParam();
    if (c.needsLevel)
        Load();
    const size_t errorsBefore = log.Messages("Error").size();
    RunTrap(c.trap);
    c.spring(*this);
    const std::vector<std::string> errors = log.Messages("Error");
    const std::vector<std::string> raised(errors.begin() + static_cast<long>(errorsBefore), errors.end());
    if (*c.error)
        EXPECT_THAT(raised, ::testing::Contains(HasSubstr(c.error)));
    else
        EXPECT_THAT(raised, ::testing::IsEmpty());
    Run(std::string("assert(") + c.after + ")");

    // The game goes on: frames come and a script runs.
    Frames(2);
    Run("goesOn = 6 * 7");
    EXPECT_EQ(Number("goesOn"), 42);
}

INSTANTIATE_TEST_SUITE_P(Traps, HostileScript, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SHostileCase>& info) { return info.param.id; });

// What a class's __init is called with in place of a new object of its class: each must be a Lua
// error that names the class, for every class of the program that has a constructor.
const char* const WrongObjectsToConstructInto = R"(
local wrong = {
  {'a number', function(init) return init(1) end},
  {'nil', function(init) return init(nil) end},
  {'a string', function(init) return init('ITEM', 'ITEM') end},
  {'no argument', function(init) return init() end},
  {'a table', function(init) return init({}) end},
  {'a file', function(init) return init(io.stdout) end},
  {'a class', function(init) return init(Rect) end},
  {'an object of another class', function(init, name) return init(name == 'Rect' and CTask('ITEM') or Rect()) end},
}
failures, constructors = {}, {}
for name, class in pairs(boundClasses) do
  local found, init = pcall(function() return class.__init end)
  if found and init then
    constructors[#constructors + 1] = name
    for _, case in ipairs(wrong) do
      local ran, message = pcall(case[2], init, name)
      if ran or not tostring(message):find("'" .. name .. ".__init' (new " .. name .. ' expected', 1, true) then
        failures[#failures + 1] = name .. '.__init with ' .. case[1] .. ': ' .. tostring(message)
      end
    end
  end
end
table.sort(constructors)
failures = table.concat(failures, '\n')
constructors = table.concat(constructors, ' ')
)";

class HostileConstructorCall : public LevelScreenTest
{
protected:
    // The global "boundClasses": every class of the program by its name (a script's own classes
    // are no part of the reference).
    void ListTheProgramsClasses()
    {
        Run("boundClasses = {}");
        ForEachScriptClass(GetScriptHost()->GetState(), [](lua_State* L, luabind::detail::class_rep& cls) {
            if (cls.get_class_type() != luabind::detail::class_rep::cpp_class)
                return;
            lua_getglobal(L, "boundClasses");
            lua_pushvalue(L, -2);
            lua_setfield(L, -2, cls.name());
            lua_pop(L, 1);
        });
    }
};

TEST_F(HostileConstructorCall, EveryClassRefusesAnythingButANewObjectToConstructInto)
{
    Load();
    ListTheProgramsClasses();
    Run(WrongObjectsToConstructInto);
    EXPECT_EQ(String("failures"), "");
    // Those the binding gives a constructor, among them the ones the crashes were met with.
    EXPECT_THAT(String("constructors"), ::testing::AllOf(HasSubstr("CTask "), HasSubstr("Rect "), HasSubstr("Vector")));
    Frames(2);
    Run("goesOn = 6 * 7");
    EXPECT_EQ(Number("goesOn"), 42);
}

// A script's class calls its base's constructor as Base.__init(self, ...): with a forgotten self,
// or twice, it is an error at the script's line; the object made right is whole.
TEST_F(HostileConstructorCall, ADerivedClassesConstructorMustPassItsSelf)
{
    const size_t errorsBefore = log.Messages("Error").size();
    GetScriptHost()->DoString("class 'Forgetful' (CTask)\n"
                              "function Forgetful:__init(key) CTask.__init(key, key) end\n"
                              "class 'Twice' (CTask)\n"
                              "function Twice:__init(key) CTask.__init(self, key) CTask.__init(self, key) end\n"
                              "class 'Careful' (CTask)\n"
                              "function Careful:__init(key) CTask.__init(self, key) end\n"
                              "made = Careful('ITEM'):GetTextSingular()\n"
                              "local rect = Rect(1, 2, 3, 4)\n"
                              "remade = select(2, pcall(Rect.__init, rect, 5, 6, 7, 8))\n"
                              "kept = rect.x1 + rect.y2\n"
                              "throughTheObject = select(2, pcall(rect.__init, 7))\n"
                              "twice = select(2, pcall(Twice, 'ITEM'))\n"
                              "superSays = select(2, pcall(function()\n"
                              "  class 'Old' (CTask)\n"
                              "  function Old:__init(key) super(key) end\n"
                              "  return Old('ITEM')\n"
                              "end))\n"
                              "forgetful = Forgetful('ITEM')");
    EXPECT_EQ(String("made"), "ITEM");
    EXPECT_EQ(Number("kept"), 5);
    EXPECT_THAT(String("remade"), HasSubstr("bad argument #1 to 'Rect.__init' (new Rect expected, got a Rect already made"));
    EXPECT_THAT(String("throughTheObject"), HasSubstr("bad argument #1 to 'Rect.__init' (new Rect expected, got number"));
    EXPECT_THAT(String("twice"), HasSubstr(":4: bad argument #1 to 'CTask.__init' (new CTask expected, got a Twice already made"));
    // What the reference says of super.
    EXPECT_THAT(String("superSays"), HasSubstr("'super' has been deprecated"));
    const std::vector<std::string> errors = log.Messages("Error");
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_THAT(errors.back(), HasSubstr(":2: bad argument #1 to 'CTask.__init' (new CTask expected, got string: a derived "
                                         "class's constructor calls CTask.__init(self, ...))"));
}

} // namespace
