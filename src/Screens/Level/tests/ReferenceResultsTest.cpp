// The Lua reference names, as the result of each getter that hands out an engine object, the
// class a script really gets: every such getter reachable from a running level is called, and
// the class of what it answers is compared with the reference's.
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptDocs/ScriptReference.h"
#include "Brackwen/Core/ScriptHost.h"

#include <gmock/gmock.h>
#include <luabind/class_info.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>

#include <set>

using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

namespace {

// Walks out from every object in the globals: each getter ("Get..." or "get...") of the object's
// class and its bases whose reference result is a class is called (with the arguments of `args`
// when it needs some), and what it answers is noted as "name;reference class;class got", then
// walked in turn. A class is walked a few times, not once: a getter's answer may differ with the
// object it is asked of. The functions that make objects are called as `made` gives them.
const char* const kWalk = R"(
function WalkGetters(results, bases, args, made)
  local unpack = table.unpack or unpack
  local lines, called, visits, queue = {}, {}, {}, {}
  local function classOf(value)
    if type(value) ~= 'userdata' then return nil end
    local ok, info = pcall(class_info, value)
    if ok and bases[info.name] then return info.name end
  end
  local function push(value)
    local class = classOf(value)
    if class and (visits[class] or 0) < 3 then
      visits[class] = (visits[class] or 0) + 1
      queue[#queue + 1] = value
    end
  end
  local function lineage(class, out)
    out[#out + 1] = class
    for _, base in ipairs(bases[class]) do lineage(base, out) end
    return out
  end
  local function note(name, value)
    called[name] = true
    local got = classOf(value)
    if got then
      lines[#lines + 1] = name .. ';' .. results[name] .. ';' .. got
      push(value)
    end
  end
  for name, _ in pairs(results) do
    if not name:find(':') and name:match('^Get') then
      local ok, value = pcall(_G[name], unpack(args[name] or {}))
      if ok then note(name, value) end
    end
  end
  for name, code in pairs(made) do
    local ok, value = pcall(load('return ' .. code))
    if ok and results[name] then note(name, value) end
  end
  for _, value in pairs(_G) do push(value) end
  while #queue > 0 do
    local object = table.remove(queue, 1)
    for _, owner in ipairs(lineage(classOf(object), {})) do
      for name, _ in pairs(results) do
        local method = name:match('^' .. owner .. ':([Gg]et.*)$')
        if method then
          local ok, value = pcall(function() return object[method](object, unpack(args[name] or {})) end)
          if ok then note(name, value) end
        end
      end
    end
  end
  local names = {}
  for name, _ in pairs(called) do names[#names + 1] = name end
  table.sort(lines)
  table.sort(names)
  walked = table.concat(lines, '|')
  calledNames = table.concat(names, '|')
end
)";

// The getters whose answer is whatever class the object in question has: the reference names
// their common base.
const std::set<std::string> kAnyDerivedClass = {"CEntity:GetParent", "ScreentController:GetCurrentScreen"};

class ReferenceResults : public LevelScreenTest
{
protected:
    // The reference's classes, each with the classes it derives from directly.
    luabind::object Bases(lua_State* L)
    {
        luabind::object bases = luabind::newtable(L);
        for (const auto& entry : luabind::detail::class_registry::get_registry(L)->get_classes())
        {
            const luabind::detail::class_rep* rep = entry.second;
            if (!rep || !rep->name())
                continue;
            luabind::object list = luabind::newtable(L);
            int index = 0;
            for (const luabind::detail::class_rep* base : rep->bases())
                if (base && base->name())
                    list[++index] = std::string(base->name());
            bases[std::string(rep->name())] = list;
        }
        return bases;
    }

    bool Derives(const std::string& derived, const std::string& base)
    {
        if (derived == base)
            return true;
        for (const auto& entry : luabind::detail::class_registry::get_registry(State())->get_classes())
            if (entry.second && entry.second->name() && derived == entry.second->name())
                for (const luabind::detail::class_rep* parent : entry.second->bases())
                    if (parent && parent->name() && Derives(parent->name(), base))
                        return true;
        return false;
    }

    static lua_State* State() { return GetScriptHost()->GetState(); }
};

TEST_F(ReferenceResults, EveryGetterOfALevelAnswersTheClassTheReferenceNames)
{
    Load();
    // A body and a particle system, so that their getters answer too.
    Run("cup = play_field:GetObject('cup') cup:RegisterPhysicsObject() cup:SetAsBox()"
        " cup:AddParticleSystem('missing.psi', '', false)");
    Frame();

    lua_State* L = State();
    luabind::bind_class_info(L);
    const SScriptReference reference = WriteScriptReference(L, GetScriptDocs());
    luabind::object results = luabind::newtable(L);
    for (const auto& [name, result] : reference.results)
        results[name] = result;
    luabind::object args = luabind::newtable(L);
    const auto arguments = [&](const std::string& name, auto... values) {
        luabind::object list = luabind::newtable(L);
        int index = 0;
        ((list[++index] = values), ...);
        args[name] = list;
    };
    arguments("CPlayField:GetObject", "cup");
    arguments("CPlayField:GetObject2", "key");
    arguments("CLevelScreen:GetTask", "cup");
    arguments("CGameObjectBase:GetParticleSystem", 0);
    // What makes objects: the panel's objects come from the game's factory too.
    luabind::object made = luabind::newtable(L);
    made["CGameScreen:CreateObject"] =
        "play_field:GetLevelScreen():GetPanel():CreateObject('badge', CreateAnimationByTextureName(texture), 10, 10, 1, 0, 1, 1)";
    made["CPlayField:CreateObject"] =
        "play_field:CreateObject('lamp', CreateAnimationByTextureName(texture), 700, 100, 1, 0, 1, 1)";
    made["load_level"] = "level";
    arguments("CGameScreen:GetObject", "badge");
    Run(kWalk);
    luabind::call_function<void>(luabind::globals(L)["WalkGetters"], results, Bases(L), args, made);

    std::vector<std::string> wrong;
    std::istringstream walked(String("walked"));
    for (std::string line; std::getline(walked, line, '|');)
    {
        std::istringstream fields(line);
        std::string name, expected, got;
        std::getline(fields, name, ';');
        std::getline(fields, expected, ';');
        std::getline(fields, got);
        const bool right = kAnyDerivedClass.count(name) ? Derives(got, expected) : got == expected;
        if (!right)
            wrong.push_back(line);
    }
    EXPECT_THAT(wrong, IsEmpty());

    // The walk reached what a level's script works with.
    std::vector<std::string> called;
    std::istringstream names(String("calledNames"));
    for (std::string name; std::getline(names, name, '|');)
        called.push_back(name);
    EXPECT_THAT(called, IsSupersetOf({"CPlayField:GetLevelScreen", "CPlayField:GetObject", "CPlayField:GetTimer",
                                      "CLevelScreen:GetTask", "CLevelScreen:GetPanel", "CLevelScreen:GetInventory",
                                      "CGameObject:GetPhysicsObject", "CGameObjectBase:GetAnimation",
                                      "CGameObjectBase:GetParticleSystem", "CEntity:GetParent",
                                      "CGameScreen:CreateObject", "CGameScreen:GetObject", "CPlayField:CreateObject",
                                      "load_level"}));
    Run("cup = nil");
}

} // namespace
