// Every Lua call that takes an entity, tried with entities of every origin. Built with the
// sanitizers, nothing may be deleted twice or used after it is deleted.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>

namespace {

// Origins: a factory's (the manager owns it), a Lua constructor's (Lua owns it until a call
// hands it over), one attached to a screen, one attached and detached again, and destroyed ones
// (marked for the manager's next sweep, or left to Lua's collector).
const char* const kScript = R"(
screen = CreateScreen()
other = CreateScreen()

function Origins()
    local made = {
        CreateAutoRegisterEntity(), CreateSpriteEntity(), CreateAnimationEntity(), CreateParticleSystemEntity(),
        CTextEntity('lua'), Sprite(), AnimEntity(), CParticleSystemEntity(),
    }
    local attached = CTextEntity('attached')
    screen:AttachElement(attached)
    local attachedFactory = CreateAutoRegisterEntity()
    other:AttachElement(attachedFactory)
    local detached = CTextEntity('detached')
    screen:AttachElement(detached)
    detached:Detach()
    local destroyed = CTextEntity('destroyed')
    destroyed:Destroy()
    local destroyedFactory = CreateAutoRegisterEntity()
    destroyedFactory:Destroy()
    for _, e in ipairs({attached, attachedFactory, detached, destroyed, destroyedFactory}) do
        table.insert(made, e)
    end
    return made
end

function TryEveryCall(e)
    screen:AttachElement(e)
    other:AttachElement(e)  -- attached elsewhere, never owned twice
    e:Detach()
    e:AttachTo(e)  -- a cycle: refused
    CTextEntity('child'):AttachTo(e)
    CreateAutoRegisterEntity():AttachTo(e)
    AutoRegAnimationEffector():AttachTo(e)
    CreateAnimationEffector():AttachTo(e)
    local sequence = CreateCompositionSequence()
    sequence:AddElement(CreateCompositionElement(''))
    sequence:AttachTo(e)
    e:AttachTo(screen)
    local parent = CTextEntity('parent')
    e:AttachTo(parent)  -- a parent that Lua may collect first
    parent:AttachTo(e)  -- a cycle: refused
    e:DestroyEffectors()
end

for round = 1, 2 do
    for _, e in ipairs(Origins()) do
        TryEveryCall(e)
    end
    collectgarbage('collect')
end

-- Composition elements of every origin, in sequences and as parents of each other.
local first, second = CreateCompositionSequence(), CreateCompositionSequence()
local loose, nested = CreateCompositionElement(''), CreateCompositionSequence()
first:AddElement(loose)
second:AddElement(loose)  -- a second owner: refused
first:AddElement(nested)
first:AddElement(first)  -- itself: refused
nested:SetParentElement(loose)
loose:SetParentElement(nested)  -- a cycle: refused
first:AttachTo(screen)
second:AttachTo(CTextEntity('collected'))
first:RemoveElement(loose)
first:Play()

done = true
)";

// The manager takes an entity that Lua made from Lua, so that the collector leaves it alone, and
// only attaches one that it owns already.
TEST(EntityOrigins, AttachElementGivesEveryEntityOneOwner)
{
    GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/AttachElement.html");
    CEntityManager manager;
    SetCurrentEntityManager(&manager);
    GetScriptHost()->DoString("s = CreateScreen() s:AttachElement(CTextEntity('lbl'))"
                              " s:AttachElement(CreateAutoRegisterEntity()) collectgarbage('collect')");
    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 3u);
    CEntityManager::CEntity* screen = manager.GetEntities().front().get();
    EXPECT_EQ(screen->GetChildren().size(), 2u);
    GetScriptHost()->DoString("s:Destroy() s = nil collectgarbage('collect')");
    manager.Update(0.0f);
    EXPECT_TRUE(manager.GetEntities().empty());
    SetCurrentEntityManager(nullptr);
}

// Lua closes at exit, after the statics made later than the script host are gone; the controls
// that Lua still owns then leave the control list as they are deleted.
TEST(EntityOrigins, LuaOwnedControlsAreDeletedSafelyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GetScriptHost()->DoString("kept = CTextEntity('kept')");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EntityOrigins, EveryEntityTakingCallTakesEntitiesOfEveryOrigin)
{
    GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/Origins.html");
    lua_State* L = GetScriptHost()->GetState();
    const auto global = [L](const char* name) {
        lua_getglobal(L, name);
        const bool set = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return set;
    };
    {
        CEntityManager manager;
        SetCurrentEntityManager(&manager);
        GetScriptHost()->DoString(kScript);
        EXPECT_TRUE(global("done"));
        const auto frames = [&manager](int count) {
            for (int i = 0; i < count; ++i) {
                manager.Update(0.02f);
                manager.Render();
            }
        };
        frames(3);
        GetScriptHost()->DoString("collectgarbage('collect')");
        frames(2);
        GetScriptHost()->DoString("screen:Destroy() other = nil collectgarbage('collect')");
        frames(2);
        SetCurrentEntityManager(nullptr);
    }
    // Lua lets go of what it still owns after the manager and its entities are gone.
    GetScriptHost()->DoString("screen = nil other = nil collectgarbage('collect') collected = true");
    EXPECT_TRUE(global("collected"));
}

} // namespace
