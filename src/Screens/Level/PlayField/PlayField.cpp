// CPlayField: objects made and taken away by name, the object under the mouse, and mouse input
// turned into calls of the level's Lua object.
#include "src/Screens/Level/PlayField/PlayField.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/GameObject/HitTest.h"
#include "Brackwen/Engine/Media/SoundEntity.h"
#include "Brackwen/GUI/GameScreen/GameScreen.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "engine/ORB.h"
#include "src/GameObject/GameObject.h"
#include "src/Screens/Level/PlayField/PlayFieldHost.h"
#include "src/Screens/Level/Task/Task.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr int LeftButtonKey = 1;
constexpr int RightButtonKey = 2;

bool& TrackFlag()
{
    static bool track = false;
    return track;
}

ORB* EngineCore()
{
    ZemtaFramework::CEngine* engine = GetEngine();
    return engine ? engine->GetORB() : nullptr;
}

bool HasPointedObject(const CScriptedGameScreen* screen)
{
    return screen && screen->IsActive() && screen->GetObjectUnderMouse();
}

} // namespace

CPlayField::CPlayField(IPlayFieldHost* levelScreen)
{
    // A script can make a play field on a level screen and keep it after the level is gone. The
    // level screen is the game screen it lists its objects on, and lives as long as it.
    m_levelScreen.ResetPart(levelScreen, levelScreen ? &levelScreen->GetGameScreen() : nullptr);
    if (CEntityManager* manager = GetCurrentEntityManager())
        manager->AddEntity(this);
    PublishPlayField(this);
}

CPlayField::~CPlayField()
{
    ReleaseLevelScreen();
    // Actions still waiting must not call into a level that is going away.
    m_timer.Clear();
    UnpublishPlayField(this);
}

void CPlayField::ReleaseLevelScreen()
{
    IPlayFieldHost* host = m_levelScreen.Get();
    m_levelScreen = {};
    if (host)
        host->SavePlayers();
}

void CPlayField::ForgetDeletedObjects()
{
    for (auto it = m_objects.begin(); it != m_objects.end();)
    {
        if (it->Get())
        {
            ++it;
            continue;
        }
        for (auto named = m_objectsByName.begin(); named != m_objectsByName.end(); ++named)
            if (named->second == it)
            {
                m_objectsByName.erase(named);
                break;
            }
        it = m_objects.erase(it);
    }
}

std::vector<CGameObject*> CPlayField::GetObjects() const
{
    return ZemtaFramework::AliveEntities(m_objects);
}

bool CPlayField::GetTrackObjectUnderMouse()
{
    return TrackFlag();
}

void CPlayField::SetTrackObjectUnderMouse(bool track)
{
    TrackFlag() = track;
}

template <class... Args>
void CPlayField::CallLevel(const char* method, const Args&... args)
{
    if (IPlayFieldHost* host = m_levelScreen.Get())
        CallLuaMethod(host->GetAssociatedLuaObject(), method, args...);
}

CGameObject* CPlayField::CreateObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y,
                                      float z, float angleDegrees, float scaleX, float scaleY)
{
    ForgetDeletedObjects();
    if (CGameObject* existing = GetObject(name))
    {
        // The animation was handed over, so it is deleted, unless it is the one the existing object
        // draws: scripts pass an object's own animation back in.
        if (animation != existing->GetAnimation())
            delete animation;
        // A mistake of the scene's script, said where the script made it.
        GetScriptHost()->ReportScriptMistake("CreateObject: an object named \"" + name +
                                             "\" exists already; it is returned, and no new one is made");
        return existing;
    }

    const float angle = angleDegrees * 3.1415927f / 180.0f;
    std::shared_ptr<Brackwen::CFactoryBase> factory;
    if (auto* application = dynamic_cast<Brackwen::CApplication*>(GetEngine()))
        factory = application->GetFactory();
    if (!factory)
    {
        delete animation;
        GetGameLog()->Error("CPlayField::CreateObject: the application has no object factory; \"" + name +
                            "\" was not created.");
        return nullptr;
    }
    Brackwen::CGameObjectBase* made = factory->CreateObject(name, animation, x, y, z, angle, scaleX, scaleY);
    auto* object = dynamic_cast<CGameObject*>(made);
    if (!object)
    {
        // The scripts and the hit test rely on game objects; anything else is left to the manager.
        if (made)
            made->Destroy();
        GetGameLog()->Error("CPlayField::CreateObject: the factory made no game object for \"" + name + "\".");
        return nullptr;
    }

    if (IPlayFieldHost* host = m_levelScreen.Get())
        host->GetGameScreen().RegisterGameObject(object);
    object->AttachTo(this);
    m_objects.emplace_back(object);
    m_objectsByName[name] = std::prev(m_objects.end());
    return object;
}

CGameObject* CPlayField::GetObject(const std::string& name) const
{
    auto found = m_objectsByName.find(name);
    return found == m_objectsByName.end() ? nullptr : found->second->Get();
}

void CPlayField::RemoveObject(const std::string& name)
{
    auto found = m_objectsByName.find(name);
    if (found == m_objectsByName.end())
        return;
    const ObjectRef object = *found->second;
    if (object.Get() && object == m_objectUnderMouse)
    {
        // The callback still sees the object under the mouse. One that removes or deletes the
        // object itself must not leave it again, which would call the callback once more.
        if (object != m_leaving)
        {
            const ObjectRef outerLeaving = m_leaving;
            m_leaving = object;
            CallLevel("OnDefaultObjectMouseLeave", object.Get());
            m_leaving = outerLeaving;
        }
        if (m_objectUnderMouse == object)
            m_objectUnderMouse.Reset();
        // The callback may have removed the object, and erased the entries `found` named; it may
        // even have made another object of the name, which stays.
        found = m_objectsByName.find(name);
        if (found == m_objectsByName.end() || found->second->Get() != object.Get())
            return;
    }
    m_objects.erase(found->second);
    m_objectsByName.erase(found);
    if (CGameObject* alive = object.Get())
    {
        if (IPlayFieldHost* host = m_levelScreen.Get())
            host->GetGameScreen().UnregisterGameObject(alive);
        alive->Detach();
    }
}

void CPlayField::DeleteObject(const std::string& name)
{
    const ObjectRef object(GetObject(name));
    if (!object.Get())
        return;
    RemoveObject(name);
    // Destroyed once, whether or not the leave callback deleted it as well.
    if (CGameObject* alive = object.Get(); alive && alive->IsAlive())
        alive->Destroy();
}

CGameObject* CPlayField::FindObjectByPos(const orbVector& point) const
{
    CGameObject* hit = nullptr;
    for (const ObjectRef& entry : m_objects)
    {
        CGameObject* object = entry.Get();
        if (!object || !object->IsAlive() || !object->IsVisible() || object->GetScrOpacity() <= 0.0f || IsIgnoredOnTestPoint(object->GetName()))
            continue;
        if (!Brackwen::IsPointOverAnimation(*object, object->GetAnimation(), point))
            continue;
        if (!hit || object->GetScrZ() > hit->GetScrZ())
            hit = object;
    }
    return hit;
}

CGameObject* CPlayField::DecideObjectUnderMouse(float x, float y) const
{
    if (const IPlayFieldHost* host = m_levelScreen.Get())
    {
        if (HasPointedObject(host->GetPanel()))
            return nullptr;
        const CScriptedGameScreen* inventory = host->GetInventory();
        if (HasPointedObject(inventory))
        {
            // Only a held tool over another item of the inventory reaches through to the scene.
            if (m_tool.empty() || inventory->GetObjectUnderMouse()->GetName() == m_tool)
                return nullptr;
        }
    }
    CGameObject* found = FindObjectByPos(orbVector(x, y));
    return found && HasObject(found->GetName()) ? found : nullptr;
}

void CPlayField::Trace(const std::string& prefix, const CGameObject& object) const
{
    if (!TrackFlag())
        return;
    std::ostringstream line;
    line << prefix << object.GetName() << " z = " << object.GetScrZ();
    ConsolePrint(line.str());
}

void CPlayField::UpdateObjectUnderMouse()
{
    float x = 0.0f;
    float y = 0.0f;
    if (ORB* orb = EngineCore())
        orb->Input_GetMousePos(&x, &y);
    CallLevel("OnDefaultMouseMove", m_lastMouseX, m_lastMouseY, x, y);

    ForgetDeletedObjects();
    const ObjectRef previous = m_objectUnderMouse;
    m_objectUnderMouse.Reset(DecideObjectUnderMouse(x, y));
    if (previous != m_objectUnderMouse)
    {
        if (previous.Get())
        {
            CallLevel("OnDefaultObjectMouseLeave", previous.Get());
            // The leave callback may have deleted it.
            if (CGameObject* still = previous.Get())
                Trace("OnDefaultObjectMouseLeave: ", *still);
        }
        if (CGameObject* entered = m_objectUnderMouse.Get())
        {
            CallLevel("OnDefaultObjectMouseEnter", entered);
            // The enter callback may have removed or deleted the object.
            if (CGameObject* still = m_objectUnderMouse.Get())
                Trace("Obj under mouse: ", *still);
        }
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void CPlayField::Update(float dt)
{
    UpdateObjectUnderMouse();
    CallLevel("OnUpdateCursorOverObject", m_objectUnderMouse.Get());
    CallLevel("OnDefaultUpdate", dt);

    if (ORB* orb = EngineCore())
    {
        const bool left[] = {orb->Input_KeyDown(LeftButtonKey), orb->Input_KeyUp(LeftButtonKey)};
        const bool right[] = {orb->Input_KeyDown(RightButtonKey), orb->Input_KeyUp(RightButtonKey)};
        if (left[0])
            OnMouseButton(LeftButtonKey, true);
        if (left[1])
            OnMouseButton(LeftButtonKey, false);
        if (right[0])
            OnMouseButton(RightButtonKey, true);
        if (right[1])
            OnMouseButton(RightButtonKey, false);
    }

    if (!m_timer.IsPaused())
        m_timer.Update(dt);
}

void CPlayField::OnMouseButton(int button, bool pressed)
{
    // A click while the level is covered or before the clicks that opened it are over (the
    // second click of a double click on the menu) finds and misses nothing.
    if (!IsActive() || !TakesMouse())
        return;
    CGameObject* under = m_objectUnderMouse.Get();
    if (!pressed)
        CallLevel("OnDefaultObjectMouseUp", under);
    else if (!under)
        CallLevel("OnDefaultToolApply", std::string());
    else if (m_tool.empty())
        CallLevel("OnObjectMouseDown", under, button);
    else if (button == LeftButtonKey)
        CallLevel("OnDefaultToolApply", m_tool, under);
}

void CPlayField::OnObjectFound(CGameObject* object)
{
    CallLevel("OnDefaultObjectMouseLeave", object);
    if (IPlayFieldHost* host = m_levelScreen.Get())
        host->OnObjectFound(object);
    CallLevel("OnDefaultObjectFound", object);
}

void CPlayField::OnToolFound(const std::string& /*tool*/, CGameObject* object)
{
    IPlayFieldHost* host = m_levelScreen.Get();
    if (!host)
        return;
    const luabind::object level = host->GetAssociatedLuaObject();
    if (level.is_valid() && luabind::type(level) != LUA_TNIL)
    {
        CallLuaMethod(level, "OnDefaultToolFound", object);
        return;
    }
    // The level screen's constructor is still running the level script: its Lua object exists
    // from the next frame on.
    // The timer is the play field's own, so `this` outlives the action; the object may not.
    ObjectRef found(object);
    m_timer.Add(
        [this, found] {
            IPlayFieldHost* host = m_levelScreen.Get();
            if (host && found.Get())
                CallLuaMethod(host->GetAssociatedLuaObject(), "OnDefaultToolFound", found.Get());
        },
                0.0f, std::string(__FILE__) + ":" + std::to_string(__LINE__), false, 0.0f, -1.0f, false);
}

void CPlayField::IgnoreTaskObjectsOnTestPoint(const CTask& task)
{
    for (const std::string& name : task.GetObjectsLeft())
        m_ignoredNames.insert(name);
}

void CPlayField::DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task)
{
    for (const std::string& name : task.GetObjectsLeft())
        m_ignoredNames.erase(name);
}

float CPlayField::GetMaxObjectZ() const
{
    const std::vector<CGameObject*> objects = GetObjects();
    if (objects.empty())
        return -1.0f;
    float maxZ = objects.front()->GetScrZ();
    for (const CGameObject* object : objects)
        maxZ = std::max(maxZ, object->GetScrZ());
    return maxZ;
}

void CPlayField::Render() {}

void CPlayField::Stop()
{
    CEntity::Stop();
    for (CEntity* child : GetChildren())
        if (auto* sound = dynamic_cast<Brackwen::CSoundEntity*>(child))
            sound->Stop();
}

void CPlayField::Go()
{
    CEntity::Go();
    for (CEntity* child : GetChildren())
        if (auto* sound = dynamic_cast<Brackwen::CSoundEntity*>(child))
            sound->Go();
}

void CPlayField::OnActivate()
{
    if (!GetManager())
        return;
    for (const auto& entity : GetManager()->GetEntities())
    {
        auto* movie = dynamic_cast<ZemtaFramework::CMovieEntity*>(entity.get());
        if (movie && movie->GetParent() && !movie->GetParent()->IsPaused())
            movie->Go();
    }
}

void CPlayField::OnDeactivate() {}

static bool DescribedCallbacks = AddScriptCallbackDocs("Levels", {
    {"level:OnObjectMouseDown", "object, button", "When a mouse button goes down over an object of the scene and no tool is in hand: the object and the button (1 the left, 2 the right). The script decides what the click is: a find (play_field:OnObjectFound), a tool (OnToolFound), a miss."},
    {"level:OnDefaultObjectMouseUp", "object", "When a mouse button goes up over the scene: the object under the mouse, or nil over none (also over the panel or the bag)."},
    {"level:OnDefaultToolApply", "tool, object", "When a mouse button goes down over no object of the scene, also over the panel or the bag (tool \"\" and no object, with or without a tool in hand), or the left button over an object with a tool in hand (the tool's name and the object)."},
    {"level:OnDefaultObjectMouseEnter", "object", "When the mouse comes over an object."},
    {"level:OnDefaultObjectMouseLeave", "object", "When the mouse leaves an object, or the object leaves the scene."},
    {"level:OnDefaultMouseMove", "oldX, oldY, x, y", "Every frame of the running level, moved or not: the mouse's place in the frame before and now, in pixels of the 1024 x 768 screen."},
    {"level:OnUpdateCursorOverObject", "object", "Every frame, with the object under the mouse (or nil), to choose the cursor."},
    {"level:OnDefaultUpdate", "dt", "Every frame of the running level (not while a dialog covers it), with the frame's time in seconds."},
    {"level:OnDefaultObjectFound", "object", "At the end of play_field:OnObjectFound, after CreateFlyAnim."},
    {"level:OnDefaultToolFound", "object", "When the script calls play_field:OnToolFound; moving the tool to the bag is the script's."},
});

static bool DescribedGlobals = AddScriptRuntimeGlobalDocs("Levels", {
    {"play_field", "CPlayField", "The play field of the level made last, set before its script runs; nil once that level is deleted."},
});
