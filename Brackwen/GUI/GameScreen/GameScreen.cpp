// Brackwen::CGameScreen: the object list, its owner links, and objects made through the factory.
#include "Brackwen/GUI/GameScreen/GameScreen.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace Brackwen {

namespace {

// Capacity only; the list still starts empty.
constexpr std::size_t ReservedObjects = 100;
// The single-precision pi that script angles have always been converted with.
constexpr float Pi = 3.1415927f;

// Every entry goes, not just the first: an object listed twice must not leave one behind.
void TakeOffScreen(CGameScreen& screen, CGameObjectBase& object)
{
    // Each pass erases one entry, and the owner is cleared only with the last one: an object
    // listed twice takes two passes.
    while (object.GetOwnerScreen() == &screen)
        screen.UnregisterGameObject(&object);
}

// Installs the hook during the static initialization of this file; the bool itself is never read.
const bool OwnerScreenUnregisterInstalled = [] {
    SetOwnerScreenUnregister(&TakeOffScreen);
    return true;
}();

} // namespace

CGameScreen::CGameScreen(const std::string& name) : CScreenEx(name)
{
    m_objects.reserve(ReservedObjects);
}

CGameScreen::~CGameScreen()
{
    while (!m_objects.empty())
    {
        // Entries are taken from the back; duplicates are popped too, and an owner link is cleared
        // only while it still names this screen.
        CGameObjectBase* object = m_objects.back();
        m_objects.pop_back();
        if (object->GetOwnerScreen() == this)
            object->SetOwnerScreen(nullptr);
    }
}

void CGameScreen::RegisterGameObject(CGameObjectBase* object)
{
    if (!object)
        return;
    CGameScreen* previous = object->GetOwnerScreen();
    // An object of another screen leaves all its entries there first; on this screen it is listed
    // again.
    if (previous && previous != this)
        TakeOffScreen(*previous, *object);
    m_objects.push_back(object);
    object->SetOwnerScreen(this);
    object->AttachTo(this);
}

void CGameScreen::UnregisterGameObject(CGameObjectBase* object)
{
    auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end())
        return;
    m_objects.erase(found);
    // While another entry remains, the owner link stays, so a later unregister still finds this
    // screen.
    const bool stillListed = std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
    if (!stillListed && object->GetOwnerScreen() == this)
        object->SetOwnerScreen(nullptr);
}

CGameObjectBase* CGameScreen::GetObject(const std::string& name) const
{
    for (CGameObjectBase* object : m_objects)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

CGameObjectBase* CGameScreen::CreateObject(const std::string& name, CAnimation* animation, float x, float y,
                                           float z, float angleDegrees, float scaleX, float scaleY)
{
    std::shared_ptr<CFactoryBase> factory;
    // The cast yields null when the engine is not a CApplication, so the object is not created.
    if (auto* application = dynamic_cast<CApplication*>(::GetEngine()))
        factory = application->GetFactory();
    if (!factory)
    {
        // The object would have owned the animation.
        delete animation;
        GetGameLog()->Error("CGameScreen::CreateObject: the application has no object factory; \"" + name +
                            "\" was not created.");
        return nullptr;
    }
    CGameObjectBase* object =
        factory->CreateObject(name, animation, x, y, z, angleDegrees * Pi / 180.0f, scaleX, scaleY);
    factory.reset();
    // RegisterGameObject ignores null, so a null from the factory is returned unregistered.
    RegisterGameObject(object);
    return object;
}

void CGameScreen::RemoveObject(const std::string& name)
{
    CGameObjectBase* object = GetObject(name);
    if (!object)
        return;
    UnregisterGameObject(object);
    object->Detach();
}

void CGameScreen::DeleteObject(const std::string& name)
{
    CGameObjectBase* object = GetObject(name);
    if (!object)
        return;
    UnregisterGameObject(object);
    object->Detach();
    // Destroy comes after detaching, and the manager deletes the object later.
    object->Destroy();
}

} // namespace Brackwen
