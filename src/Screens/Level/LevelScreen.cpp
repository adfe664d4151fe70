// CLevelScreen: construction of a level, its frame, activation, tasks and the flights of found
// objects to the panel.
#include "src/Screens/Level/LevelScreen.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/NestingLimit.h"
#include "Brackwen/Core/ScriptCallers.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/ORB.h"
#include "platform/image/DecodeAhead.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/Task/Task.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int F10Key = 0x79;
const char* const InventoryScript = "data/Scripts/screens/inventory.lua";
const char* const PanelScript = "data/Scripts/Screens/Panel.lua";

ORB* EngineCore()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

luabind::object Nil()
{
    lua_State* L = GetScriptHost()->GetState();
    CLuaStackGuard guard(L);
    lua_pushnil(L);
    return luabind::object(luabind::from_stack(L, -1));
}

bool IsNil(const luabind::object& value)
{
    return !value.is_valid() || luabind::type(value) == LUA_TNIL;
}

// "file:line" where the script's global function of the name begins; "" for none.
std::string WhereFunctionBegins(const std::string& name)
{
    lua_State* L = GetScriptHost()->GetState();
    const luabind::object function = FindLuaFunction(L, luabind::globals(L), name);
    if (!function.is_valid())
        return std::string();
    CLuaStackGuard guard(L);
    function.push(L);
    lua_Debug info;
    if (!lua_getinfo(L, ">S", &info) || info.linedefined <= 0)
        return std::string();
    return std::string(info.short_src) + ":" + std::to_string(info.linedefined);
}

} // namespace

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& scriptFile, const std::string& where)
    : CGameScreen(levelName), m_world(Physics::CreateLevelWorld())
{
    auto* playField = new CPlayField(this);
    playField->SetName(scriptFile);
    playField->AttachTo(this);
    m_playField.Reset(playField);

    auto* inventory = new CScriptedGameScreen(InventoryScript, "CInventory");
    inventory->AttachTo(this);
    m_inventory.Reset(inventory);

    auto* panel = new CScriptedGameScreen(PanelScript, "CPanel");
    panel->AttachTo(this);
    m_panel.Reset(panel);

    m_luaObject = std::make_unique<luabind::object>(Nil());
    const std::string askedAt = where.empty() ? ScriptPosition() : where;
    NoteAuthorsScript(scriptFile);
    // A script that does not compile or breaks off leaves an earlier load's function (or none):
    // the level does not start on it. Its error was reported as it happened, with its traceback,
    // and is not said again here; the line that asked for the script is (a file that cannot be
    // read has no line of its own).
    if (!GetScriptHost()->DoFile(scriptFile))
        ReportNoLuaObject(askedAt, "its script \"" + scriptFile + "\" failed with the Lua error said before");
    else
    {
        CScriptErrorWatch functionErrors;
        *m_luaObject = CallLuaGlobal<luabind::object>(levelName, levelName);
        if (IsNil(*m_luaObject))
        {
            if (functionErrors.Failed())
                ReportNoLuaObject("", "its function \"" + levelName + "\" failed with the Lua error said before");
            else if (!GetScriptHost()->FunctionExists(levelName))
                // The line that loads the level names it.
                ReportNoLuaObject(askedAt, "its script \"" + scriptFile + "\" defines no function \"" + levelName + "\"");
            else
                ReportNoLuaObject(WhereFunctionBegins(levelName),
                                  "its function \"" + levelName + "\" returned nothing");
        }
    }

    CallLuaMethod(panel->GetAssociatedLuaObject(), "OnSceneStart");
    SavePlayers();

    const std::string folder = CallLuaGlobal<std::string>("GetLevelResourcePath", levelName);
    if (Brackwen::CResourcePreloadManager* preloader = Brackwen::GetResourcePreloadManager())
    {
        preloader->MarkFolderUsed(folder);
        preloader->PurgeFolders();
        preloader->RequestLoading();
    }
}

CLevelScreen::~CLevelScreen()
{
    // Called from the manager's sweep: guarded, so a script error cannot end the program here.
    CallLuaMethod(GetAssociatedLuaObject(), "OnDefaultDestroy");
    m_luaObject.reset();
    m_inFlight.clear();
    m_taskByObject.clear();
    m_tasks.clear();
    if (CPlayField* playField = m_playField.Get())
        playField->ReleaseLevelScreen();
}

void CLevelScreen::ReportNoLuaObject(const std::string& where, const std::string& why) const
{
    ReportAuthorMistake(SaidAt(where, "The level \"" + GetName() + "\" has no Lua object: " + why));
}

luabind::object CLevelScreen::GetAssociatedLuaObject() const
{
    return m_luaObject ? *m_luaObject : Nil();
}

luabind::object CLevelScreen::GetAdditionalLogic() const
{
    return CallLuaMethod<luabind::object>(GetAssociatedLuaObject(), "GetAdditionalLogic");
}

void CLevelScreen::SavePlayers()
{
    // A play field a script kept may go as the Lua state closes at exit, after the manager.
    if (!CGameManager::DestroyedAtExit())
        CGameManager::Instance()->SavePlayers();
}

void CLevelScreen::Update(float dt)
{
    CScreenEx::Update(dt);

    ORB* orb = EngineCore();
    if (orb && orb->Ini_GetInt("System", "CheatsEnabled", 0) != 0 && TakesKeys() && orb->Input_KeyDown(F10Key))
        CallLuaMethod(GetAssociatedLuaObject(), "OnDefaultAllItemsFound");

    if (Brackwen::CResourcePreloadManager* preloader = Brackwen::GetResourcePreloadManager())
        preloader->Update(dt);

    CPlayField* playField = m_playField.Get();
    if (m_world && Physics::GetPhysicsObjectCount() > 0 && playField && !playField->IsPaused())
        Physics::StepWorld(*m_world, dt);
}

void CLevelScreen::Render() {}

void CLevelScreen::OnDeactivate()
{
    if (CPlayField* playField = m_playField.Get())
        playField->Stop();
    for (CScriptedGameScreen* screen : {m_panel.Get(), m_inventory.Get()})
        if (screen)
        {
            screen->OnDeactivate();
            screen->Stop();
        }
    for (const auto& flight : m_inFlight)
        if (CGameObject* object = flight->object.Get())
            object->Stop();
    // No flight ends while the level is covered.
    GetTimer().SetPaused(true);
    CScreenEntity::OnDeactivate();
}

void CLevelScreen::OnActivate()
{
    CScreenEntity::OnActivate();
    GetTimer().SetPaused(false);
    for (ZemtaFramework::CEntity* entity :
         {static_cast<ZemtaFramework::CEntity*>(m_playField.Get()), static_cast<ZemtaFramework::CEntity*>(m_panel.Get()),
          static_cast<ZemtaFramework::CEntity*>(m_inventory.Get())})
        if (entity)
            entity->Go();
    for (const auto& flight : m_inFlight)
        if (CGameObject* object = flight->object.Get())
            object->Go();
    if (CPlayField* playField = m_playField.Get())
        playField->OnActivate();
}

void CLevelScreen::ButtonPress(const std::string& name)
{
    CallLuaMethod(GetAssociatedLuaObject(), "OnDefaultButtonPress", name);
}

void CLevelScreen::OnButtonDown(const std::string& buttonName)
{
    ButtonPress(buttonName);
}

void CLevelScreen::OnButtonUp(const std::string&) {}

void CLevelScreen::OnButtonMouseEnter(const std::string& buttonName)
{
    CallLuaMethod(GetAssociatedLuaObject(), "OnButtonEnter", buttonName);
}

void CLevelScreen::OnButtonMouseLeave(const std::string& buttonName)
{
    CallLuaMethod(GetAssociatedLuaObject(), "OnButtonLeave", buttonName);
}

void CLevelScreen::AddTask(const CTask& task)
{
    m_tasks.push_back(std::make_unique<CTask>(task));
    CTask* copy = m_tasks.back().get();
    for (const std::string& name : copy->GetObjectsLeft())
    {
        // The task added last takes the name over. The earlier one stops seeking it: found once,
        // the object could never leave both, and the level would not end.
        auto earlier = m_taskByObject.find(name);
        if (earlier != m_taskByObject.end() && earlier->second->HasObject(name))
        {
            earlier->second->RemoveObject(name);
            GetScriptHost()->ReportScriptMistake("AddTask: the object \"" + name + "\" was sought by the task \"" +
                                                 earlier->second->GetTextSingular() + "\" already; now only the task \"" +
                                                 copy->GetTextSingular() + "\" seeks it");
        }
        m_taskByObject[name] = copy;
    }
}

bool CLevelScreen::IsTaskObject(const std::string& objectName) const
{
    return m_taskByObject.count(objectName) != 0;
}

bool CLevelScreen::HasTaskObjects() const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [](const std::unique_ptr<CTask>& task) { return task->GetNumberOfObjects() != 0; });
}

bool CLevelScreen::HasTask(const std::string& textKey) const
{
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [&](const std::unique_ptr<CTask>& task) { return task->GetTextSingular() == textKey; });
}

std::vector<CTask*> CLevelScreen::GetTasks() const
{
    std::vector<CTask*> tasks;
    for (const auto& task : m_tasks)
        tasks.push_back(task.get());
    return tasks;
}

CTask* CLevelScreen::GetTask(const std::string& objectName) const
{
    auto found = m_taskByObject.find(objectName);
    return found == m_taskByObject.end() ? nullptr : found->second;
}

int CLevelScreen::GetObjectsInFlightCount() const
{
    return static_cast<int>(m_inFlight.size());
}

void CLevelScreen::OnObjectFound(CGameObject* object)
{
    if (!object)
        return;
    const std::string name = object->GetName();
    CTask* task = GetTask(name);
    if (!task)
    {
        GetGameLog()->Warning("CLevelScreen::OnObjectFound: \"" + name + "\" is in no task of the level \"" +
                              GetName() + "\"; it is not flown to the panel.");
        return;
    }
    for (const auto& flight : m_inFlight)
        if (flight->object.Get() == object)
            return;  // found twice before its flight ended
    if (task->HasObject(name))
        m_allItemsFoundReported = false;  // progress: its tasks can be completed (again)
    task->OnObjectFound(name);

    luabind::object logic = GetAdditionalLogic();
    // A failing "CreateFlyAnim" has been reported; the flight still ends, at the next step.
    const float flightTime = std::max(0.0f, CallLuaMethod<float>(logic, "CreateFlyAnim", object));

    auto flight = std::make_shared<SFlight>(SFlight{ZemtaFramework::CEntityRef<CGameObject>(object), name});
    m_inFlight.push_back(flight);
    object->Detach();
    // The timer is this screen's own, so the action never outlives `this`.
    GetTimer().Add([this, flight] { OnObjectReachPanel(flight); }, flightTime,
                   std::string(__FILE__) + ":" + std::to_string(__LINE__), false, 0.0f, -1.0f, false);

    if (CallLuaMethod<bool>(logic, "IsAllTaskObjectsFound", object))
        CallLuaMethod(logic, "OnLastItemFound", name);
}

void CLevelScreen::OnObjectReachPanel(const std::shared_ptr<SFlight>& flight)
{
    // Tasks dropped by DestroySelf leave nothing to mark.
    if (CTask* task = GetTask(flight->name))
        task->OnFindAnimationFinished(flight->name);
    m_inFlight.erase(std::remove(m_inFlight.begin(), m_inFlight.end(), flight), m_inFlight.end());

    CGameObject* object = flight->object.Get();
    if (object && object->IsAlive())
    {
        if (CPlayField* playField = m_playField.Get())
            object->AttachTo(playField);
    }
    else
        object = nullptr;

    luabind::object logic = GetAdditionalLogic();
    if (object)
    {
        CallLuaMethod(logic, "OnObjectReachPanel", object);
        CallLuaMethod(GetAssociatedLuaObject(), "OnDefaultObjectReachPanel", object);
    }
    if (m_inFlight.empty() && !m_allItemsFoundReported && CallLuaMethod<bool>(logic, "IsAllTaskObjectsFound", object))
    {
        m_allItemsFoundReported = true;
        CallLuaMethod(GetAssociatedLuaObject(), "OnDefaultAllItemsFound");
    }
}

void CLevelScreen::DestroySelf()
{
    Destroy();
    if (CPlayField* playField = m_playField.Get())
        for (CGameObject* object : playField->GetObjects())
            object->ResetParticleSystem();
    for (const auto& flight : m_inFlight)
        if (CGameObject* object = flight->object.Get())
        {
            object->ResetParticleSystem();
            object->Destroy();
        }
    m_taskByObject.clear();
    m_tasks.clear();
}

namespace {

CNestingLimit& LevelLoads()
{
    static CNestingLimit loads(kMaxNestedLevelLoads);
    return loads;
}

// The levels loaded by the chain of nested loads that is running.
std::vector<ZemtaFramework::CEntityRef<CLevelScreen>>& ChainedLevels()
{
    static std::vector<ZemtaFramework::CEntityRef<CLevelScreen>> levels;
    return levels;
}

// A runaway chain left a level alive at every step; only the current one stays.
void ReleaseChainedLevels()
{
    std::vector<ZemtaFramework::CEntityRef<CLevelScreen>> levels;
    levels.swap(ChainedLevels());
    const Brackwen::CScreenEx* current = CGameManager::Instance()->GetCurrentScreen();
    for (const auto& level : levels)
        if (CLevelScreen* alive = level.Get(); alive && alive != current)
            alive->DestroySelf();
}

// The levels loaded that are not deleted yet.
std::vector<ZemtaFramework::CEntityRef<CLevelScreen>>& LoadedLevels()
{
    static std::vector<ZemtaFramework::CEntityRef<CLevelScreen>> levels;
    return levels;
}

// A script that loads levels in a loop lets no frame come, and the frame is where the entity
// manager deletes what was ended: each level it ended would stay, with its pictures and physics.
// They are deleted before the next level is built, where nothing of the program's can hold them;
// elsewhere they wait for the frame, a bounded number of them.
void DeleteEndedLevels(lua_State* L, const std::string& levelName)
{
    if (CEntityManager* manager = GetCurrentEntityManager(); manager && !ProgramCallsBelow(L))
        manager->DeleteDestroyed();
    auto& levels = LoadedLevels();
    levels.erase(std::remove_if(levels.begin(), levels.end(), [](const auto& level) { return !level; }),
                 levels.end());
    const auto waiting =
        std::count_if(levels.begin(), levels.end(), [](const auto& level) { return !level.IsLive(); });
    if (waiting >= kMaxEndedLevelsWaiting)
        throw std::runtime_error("load_level: " + std::to_string(waiting) +
                                 " levels ended since the last frame are waiting for it to be deleted, as levels "
                                 "are loaded from inside the game's own work (a scene's update, a call of the "
                                 "program); \"" + levelName + "\" is not loaded");
}

} // namespace

CLevelScreen* LoadLevel(lua_State* L, const std::string& levelName, const std::string& scriptFile,
                        const std::string& where)
{
    DeleteEndedLevels(L, levelName);
    // The layout check reads each picture whole; the build makes its textures of those.
    const platform::image::KeptPictures checkedPictures;
    const CNestingLimit::CScope scope(LevelLoads());
    if (scope.Refused())
        throw std::runtime_error("load_level: levels were loaded from one another's OnDefaultLoaded more than " +
                                 std::to_string(kMaxNestedLevelLoads) + " deep; \"" + levelName + "\" is not loaded");
    if (scope.Outermost())
        ChainedLevels().clear();
    auto* level = new CLevelScreen(levelName, scriptFile, where);
    ChainedLevels().emplace_back(level);
    LoadedLevels().emplace_back(level);
    try
    {
        CGameManager::Instance()->SetCurrentScreen(level);
    }
    catch (const std::runtime_error&)
    {
        level->DestroySelf();
        throw;
    }
    CallLuaMethod(level->GetAssociatedLuaObject(), "OnDefaultLoaded");
    // The fonts' pages the level's texts draw from are made as part of its load, not by its first
    // frame.
    if (Brackwen::CResourceManager* resources = Brackwen::GetResourceManager())
        resources->MakeFontPages();
    if (scope.EndsRefusedChain())
        ReleaseChainedLevels();
    return level;
}

static bool DescribedCallbacks = AddScriptCallbackDocs("Levels", {
    {"LevelName", "levelName", "The function named after the level, defined by its script: builds the scene (play_field is already set) and returns the level's Lua object, whose methods below the level calls. A method the object lacks is not called (one that answers gives nil, false or 0)."},
    {"GetLevelResourcePath", "levelName", "The folder of the level's pictures, which are loaded ahead."},
    {"panel:OnSceneStart", "", "On the panel's object, once the level's function has returned (its object is not yet the level's: a panel finds it through a global the script sets)."},
    {"level:OnDefaultLoaded", "", "Once the level is built and on top of the screens, at the end of load_level."},
    {"level:GetAdditionalLogic", "", "Asked at every find and at the end of every flight: returns the object that answers CreateFlyAnim, IsAllTaskObjectsFound, OnLastItemFound and OnObjectReachPanel (often the level's object itself)."},
    {"logic:CreateFlyAnim", "object", "When an object is found: the script starts moving it (the level moves nothing) and returns the flight's time in seconds, after which OnObjectReachPanel comes; without an answer the flight ends at the next frame."},
    {"logic:IsAllTaskObjectsFound", "object", "After a find and at the end of the last flight: whether nothing is left to find. Only true brings OnLastItemFound and OnDefaultAllItemsFound."},
    {"logic:OnLastItemFound", "name", "At the find that IsAllTaskObjectsFound answers true, before its flight ends."},
    {"logic:OnObjectReachPanel", "object", "When an object's flight time is over: the object is back on the play field, where the script leaves, hides or moves it."},
    {"level:OnDefaultObjectReachPanel", "object", "When an object's flight ends, after the logic's call."},
    {"level:OnDefaultAllItemsFound", "", "Once, after the last flight, when IsAllTaskObjectsFound answers true; also at F10 when cheats are on."},
    {"level:OnDefaultButtonPress", "name", "When a button of the level is pressed."},
    {"level:OnButtonEnter", "name", "When the mouse comes over a button of the level."},
    {"level:OnButtonLeave", "name", "When the mouse leaves a button of the level."},
    {"level:OnDefaultDestroy", "", "When the ended level is deleted, in the frame after DestroySelf: after the next level's OnDefaultLoaded when a script ends one level and loads the next at once, so play_field is then the next level's."},
});

static bool DescribedFiles = AddScriptFileDocs("Levels", {
    {"data/Scripts/Screens/Panel.lua", "The class CPanel: the panel under every level, with its search list."},
    {"data/Scripts/Screens/inventory.lua", "The class CInventory: the bag of tools of every level."},
});
