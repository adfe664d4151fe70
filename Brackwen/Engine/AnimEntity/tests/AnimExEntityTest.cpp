// Brackwen::CAnimExEntity through its Lua class "AnimEntity" on the real script host, with resource
// animations from a resource script and drawing through the headless engine.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>

using Brackwen::CAnimExEntity;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CCountBase;

namespace {

// An engine that has only its resource script, as the game's engine has after Init.
class CResourceEngine : public ZemtaFramework::CEngine
{
public:
    // Builds the resource manager from the script file at that path, so GetAnimation can find walk
    // and idle.
    explicit CResourceEngine(const std::string& script)
    {
        m_resourceManager = std::make_unique<orbResourceManager>(script.c_str());
    }
};

std::string WriteScript()
{
    // Both files are written to the folder that ORB_TEST_TMP names.
    const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/anims.res";
    // An animation is made of its picture only.
    const fixtures::Bytes picture = fixtures::MakePng(std::vector<std::uint32_t>(128 * 16, 0xFF336699), 128, 16);
    std::ofstream(std::string(std::getenv("ORB_TEST_TMP")) + "/anims.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    // walk takes four 32 x 16 frames and loops at 10 frames a second; 4 x 32 = 128, the picture's
    // width. idle takes two 8 x 8 frames at 5 a second and sets no mode.
    std::ofstream(path) << "Animation walk { texture = anims.png rect = 0, 0, 32, 16 frames = 4 fps = 10 mode = LOOP }\n"
                           "Animation idle { texture = anims.png rect = 0, 0, 8, 8 frames = 2 fps = 5 }\n";
    return path;
}

class AnimEntityScripts : public ::testing::Test
{
protected:
    // Members start in declaration order, not in this list's order: log, then the headless engine,
    // then the resource engine, then the manager. The manager becomes current so that
    // CreateAnimationEntity has an owner.
    AnimEntityScripts() : log("anim_entity.html"), resources(WriteScript())
    {
        StartEngine(orb, false);
        SetCurrentEntityManager(&manager);
    }

    ~AnimEntityScripts() override
    {
        // Entities that Lua made die with their values, before the engines they draw with.
        GetScriptHost()->DoString("a, b, e, f = nil, nil, nil, nil");
        // A full collection destroys the entities that the cleared globals held. This happens now,
        // while the manager, the resource engine and the headless engine are still alive; they are
        // destroyed after this body, in reverse declaration order.
        lua_gc(L(), LUA_GCCOLLECT, 0);
        SetCurrentEntityManager(nullptr);
    }

    static lua_State* L() { return GetScriptHost()->GetState(); }

    // Runs the text inside pcall; the error message, "" when it ran.
    std::string Run(const std::string& script)
    {
        // pcall keeps a Lua error from escaping DoString; __err is nil after a clean run, so the
        // result is "" then.
        GetScriptHost()->DoString("__ok, __err = pcall(function()\n" + script + "\nend)");
        luabind::object error = luabind::globals(L())["__err"];
        return luabind::type(error) == LUA_TSTRING ? luabind::object_cast<std::string>(error) : "";
    }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(L())[name]);
    }

    orbAnimation* Resource(const std::string& name) { return resources.GetResourceManager()->GetAnimation(name); }

    // Renders the manager's entities in one scene.
    std::vector<platform::graphics::DrawRecord> Draw()
    {
        std::vector<platform::graphics::DrawRecord> draws;
        orb.RunFrame([&] {
            // If the scene fails to begin, ASSERT_TRUE leaves only the lambda, so draws stays
            // empty.
            ASSERT_TRUE(orb.Gfx_BeginScene());
            // The records are cleared after the scene begins, so they hold only what the manager
            // renders.
            orb.Device().ClearRecords();
            manager.Render();
            orb.Gfx_EndScene();
            draws = orb.Device().Draws();
        });
        return draws;
    }

    CGameLogCapture log;
    CHeadlessEngine orb;
    CResourceEngine resources;
    CEntityManager manager;
};

TEST_F(AnimEntityScripts, EntitiesNamingOneResourceShareItsAnimation)
{
    // b sets frame 2 on the animation that a also uses, so reading a's frame gives 2.
    ASSERT_EQ(Run("a = CreateAnimationEntity() a:SetAnimRef('walk') a:Play()\n"
                  "b = CreateAnimationEntity() b:SetAnimRef('walk')\n"
                  "b:SetFrame(2) shown = a:GetAnimation():GetFrame()"),
              "");
    EXPECT_EQ(Global<int>("shown"), 2);
    orbAnimation* walk = Resource("walk");
    EXPECT_EQ(Global<CAnimExEntity*>("a")->GetAnimation(), walk);

    // Each entity's update steps the shared animation: twice the speed.
    manager.Update(0.0f);  // merges the two
    manager.Update(0.0f);  // starts the animation's clock
    // At 10 frames a second, 0.1 s is one frame. Each of the two entities steps the same walk, so
    // frame 2 goes to 4, which wraps to 0 in a loop of 4.
    manager.Update(0.1f);
    EXPECT_EQ(walk->GetFrame(), 0);  // 2 + 2, wrapped
    EXPECT_THAT(log.Messages("Warning"), IsEmpty());
}

TEST_F(AnimEntityScripts, SetAnimRefDeletesAnOwnedAnimationOnce)
{
    Resource("walk");  // each resource holds its own engine reference from its first request
    auto* entity = new CAnimExEntity;
    manager.AddEntity(entity);
    // withCopy is counted after the copy exists, so one fewer afterwards means the copy was
    // deleted.
    entity->SetAnimation(*Resource("idle"));  // an owned copy
    const int withCopy = orb.References();
    entity->SetAnimRef("walk");
    EXPECT_EQ(orb.References(), withCopy - 1);
    // Switching from one shared animation to another deletes nothing, so the count stays one
    // below.
    entity->SetAnimRef("idle");
    EXPECT_EQ(orb.References(), withCopy - 1);
    EXPECT_EQ(entity->GetAnimation(), Resource("idle"));
}

TEST_F(AnimEntityScripts, SetColorDrawsWithTheOpacityAndRestsAtTheSavedColour)
{
    ASSERT_EQ(Run("e = CreateAnimationEntity() e:SetAnimRef('walk')\n"
                  "e:SetOpacity(0.5) e:SetColor('0x80FF0000') e:SetPosXY(100, 50)"),
              "");
    orbAnimation* walk = Resource("walk");
    EXPECT_EQ(walk->GetColor(0), 0x80FF0000u);  // until the next draw
    manager.Update(0.0f);
    std::vector<platform::graphics::DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[0].vertices[i].color, 0x40FF0000u) << "corner " << i;
    EXPECT_NEAR(BackBufferLanding(orb, draws[0], draws[0].vertices[0]).x, 100, 0.01);
    // The draw leaves the shared animation's corners white again, not the colour that was set.
    EXPECT_EQ(walk->GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(walk->GetColor(3), 0xFFFFFFFFu);
}

TEST_F(AnimEntityScripts, TheSetterAliasesAndTheEntityMethodsReachTheEntity)
{
    // AnimEntity() is the Lua constructor; unlike CreateAnimationEntity, it never adds its entity
    // to the manager (see the ownership test).
    ASSERT_EQ(Run("e = AnimEntity() e:SetAnimRef('walk')\n"
                  "e:SetPosXY(3, 4) p = e:GetX() .. ',' .. e:GetY()\n"
                  "e:SetXY(5, 6) q = e:GetX() .. ',' .. e:GetY()\n"
                  "e:SetPosZ(0.25) z1 = e:GetZ() e:SetZ(0.5) z2 = e:GetZ()\n"
                  "e:SetScaleXY(2, 3) s = e:GetScaleX() .. ',' .. e:GetScaleY()\n"
                  "e:SetHotSpot(1, 2) e:SetFlip(true, false, false) e:SetBlendMode(3) e:SetMode(1)\n"
                  "e:Hide() hidden = e:IsHidden()"),
              "");
    EXPECT_EQ(Global<std::string>("p"), "3,4");
    EXPECT_EQ(Global<std::string>("q"), "5,6");
    EXPECT_EQ(Global<float>("z1"), 0.25f);
    EXPECT_EQ(Global<float>("z2"), 0.5f);
    EXPECT_EQ(Global<std::string>("s"), "2,3");
    EXPECT_TRUE(Global<bool>("hidden"));
    orbAnimation* walk = Resource("walk");
    // SetHotSpot, SetBlendMode and SetMode reach the shared walk resource, since e named it.
    EXPECT_EQ(walk->GetHotX(), 1.0f);
    EXPECT_EQ(walk->GetBlendMode(), 3);
    EXPECT_EQ(walk->GetMode(), 1);
    EXPECT_EQ(walk->GetFrame(), 3);  // reverse mode starts at the last frame
}

TEST_F(AnimEntityScripts, TheLuaConstructorsEntityBelongsToItsValueNotTheManager)
{
    const int before = CCountBase::GetLiveEntityCount();
    // e comes from the Lua constructor and f from the factory; only f goes to the manager, but
    // both count as live.
    ASSERT_EQ(Run("e = AnimEntity() e:SetAnimRef('idle') f = CreateAnimationEntity()"), "");
    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(manager.GetEntities()[0].get(), Global<CAnimExEntity*>("f"));
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 2);

    // Clearing both values and collecting destroys e only; the manager still holds f.
    ASSERT_EQ(Run("e, f = nil, nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before + 1);  // the manager's stays
    EXPECT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_NE(Resource("idle"), nullptr);  // the shared animation stays with its resource
}

TEST_F(AnimEntityScripts, AnUnknownNameLeavesTheEntityWithoutAnAnimation)
{
    // Every setter after the unknown name runs with no animation and must neither fail nor touch
    // walk.
    ASSERT_EQ(Run("e = CreateAnimationEntity() e:SetAnimRef('walk') e:SetAnimRef('nothing')\n"
                  "gone = e:GetAnimation() == nil\n"
                  "e:SetColor('0xFF00FF00') e:Play() e:SetFrame(1) e:SetHotSpot(1, 1)\n"
                  "e:SetFlip(true, true, true) e:SetBlendMode(1) e:SetMode(2)"),
              "");
    EXPECT_TRUE(Global<bool>("gone"));
    EXPECT_THAT(log.Messages("Warning"), ElementsAre("(SetAnimRef) There is no animation resource \"nothing\"."));
    manager.Update(0.1f);
    EXPECT_TRUE(Draw().empty());
    // walk's colour was never set, since e left walk before SetColor.
    EXPECT_EQ(Resource("walk")->GetColor(0), 0xFFFFFFFFu);
}

TEST_F(AnimEntityScripts, CreateAnimationEntityWithoutAManagerGivesNil)
{
    // Clears the manager the fixture set, so the factory has no owner.
    SetCurrentEntityManager(nullptr);
    ASSERT_EQ(Run("e = CreateAnimationEntity() missing = e == nil"), "");
    EXPECT_TRUE(Global<bool>("missing"));
    EXPECT_THAT(log.Messages("Error"),
                ElementsAre("(CreateAnimationEntity) There is no entity manager to own the entity."));
}

} // namespace
