// CLevelScreen: one playable scene with its physics world, play field, panel, inventory and
// tasks; found objects fly to the panel on the screen's timer.
#pragma once

#include "Brackwen/GUI/GameScreen/GameScreen.h"
#include "ZemtaFramework/Entity/EntityRef.h"
#include "src/Screens/Level/PlayField/PlayFieldHost.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class b2World;
class CGameObject;
class CPlayField;
class CTask;

// Owned by the entity manager from construction on, like every screen. The play field, the
// panel and the inventory are its children and the manager's entities; the screen only borrows
// them. It owns copies of its tasks and shares its physics world with the physics objects of
// its bodies, so the world goes after the level and its last body.
class CLevelScreen : public Brackwen::CGameScreen, public IPlayFieldHost
{
public:
    using TaskList = std::list<std::unique_ptr<CTask>>;

    // Makes the world, the play field (named by the script path), the inventory and the panel,
    // runs the level script, asks the function named like the level for the level's Lua object,
    // starts the panel's scene, saves the players and points the preloader at the level's folder.
    // `where` ("file:line") is the line an author mends where the script cannot be run or has no
    // function of the name: the line of the script that asked for the level when it is "".
    CLevelScreen(const std::string& levelName, const std::string& scriptFile, const std::string& where = {});
    // "OnDefaultDestroy" first; the level's Lua object is released while the screen stands.
    ~CLevelScreen() override;

    // The script-screen update (fades, the timer that ends flights), the cheat key, the
    // preloader's step, and the physics step while physics objects exist and the play field runs.
    void Update(float dt) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void ButtonPress(const std::string& name) override;

    void OnButtonDown(const std::string& buttonName) override;
    void OnButtonUp(const std::string& buttonName) override;
    void OnButtonMouseEnter(const std::string& buttonName) override;
    void OnButtonMouseLeave(const std::string& buttonName) override;

    // Destroys the screen's tree and the objects in flight, stops their particles and drops the
    // tasks; the manager deletes the screen in the next frame.
    virtual void DestroySelf();

    // Keeps a copy: later changes to the caller's task do not reach the level.
    void AddTask(const CTask& task);
    bool IsTaskObject(const std::string& objectName) const;
    bool HasTaskObjects() const;
    bool HasTask(const std::string& textKey) const;
    int GetNTasks() const { return static_cast<int>(m_tasks.size()); }
    std::vector<CTask*> GetTasks() const;
    // The copy of the task added last that holds the name; null for a name no task holds.
    CTask* GetTask(const std::string& objectName) const;

    CPlayField* GetPlayField() const { return m_playField.Get(); }
    b2World* GetPhysicsWorld() const { return m_world.get(); }
    int GetObjectsInFlightCount() const;

    // What the play field needs of its level.
    Brackwen::CGameScreen& GetGameScreen() override { return *this; }
    CScriptedGameScreen* GetPanel() const override { return m_panel.Get(); }
    CScriptedGameScreen* GetInventory() const override { return m_inventory.Get(); }
    luabind::object GetAssociatedLuaObject() const override;
    // Marks the object found in its task, lets the level fly it to the panel and schedules the
    // end of the flight.
    void OnObjectFound(CGameObject* object) override;
    void SavePlayers() override;

private:
    struct SFlight
    {
        ZemtaFramework::CEntityRef<CGameObject> object;
        std::string name;
    };

    void OnObjectReachPanel(const std::shared_ptr<SFlight>& flight);
    luabind::object GetAdditionalLogic() const;
    // Says on standard error, the console and in the log why the level has no Lua object to call;
    // `where` is the script line to mend ("" when the reason names it).
    void ReportNoLuaObject(const std::string& where, const std::string& why) const;

    std::shared_ptr<b2World> m_world;
    ZemtaFramework::CEntityRef<CPlayField> m_playField;
    ZemtaFramework::CEntityRef<CScriptedGameScreen> m_inventory;
    ZemtaFramework::CEntityRef<CScriptedGameScreen> m_panel;
    TaskList m_tasks;
    std::map<std::string, CTask*> m_taskByObject;
    std::vector<std::shared_ptr<SFlight>> m_inFlight;
    std::unique_ptr<luabind::object> m_luaObject;
    // "OnDefaultAllItemsFound" comes once per completion: after the last flight that completes
    // the tasks, and again only after an object still left to find (of a task list the scripts
    // add later) has been found. A found object that was no longer left completes nothing.
    bool m_allItemsFoundReported = false;
};

// How deep level loads may nest: a load made by the "OnDefaultLoaded" of the level it loaded.
constexpr int kMaxNestedLevelLoads = 8;

// How many levels ended since the last frame a load leaves waiting for the frame's deletion, where
// it cannot delete them itself: past that, a script that loads levels in a loop from inside the
// game's own work is refused rather than let the ended levels fill the memory.
constexpr int kMaxEndedLevelsWaiting = 8;

// Makes a level screen, makes it the current screen and calls its "OnDefaultLoaded"; `L`: the
// script thread that called load_level. The entities ended before it (the level a script ended
// to load the next) are deleted first, where no code of the program's may hold them: the entity
// manager at rest (no entity's update or drawing running) and no call of the program below the
// script's call of load_level (ProgramCallsBelow). Elsewhere they wait for the next frame, and
// past kMaxEndedLevelsWaiting levels waiting the load is refused. Nested deeper than
// kMaxNestedLevelLoads (see CNestingLimit) the load is refused too; the levels that chain loaded
// are then destroyed, all but the current one. A refusal is a std::runtime_error, which a script
// sees as the call's error. `where`: as the level screen's.
CLevelScreen* LoadLevel(lua_State* L, const std::string& levelName, const std::string& scriptFile,
                        const std::string& where = {});
