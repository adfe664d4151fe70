// Brackwen::CScreenController: the current screen, the list of shown screens, the fall-back.
#include "Brackwen/GUI/ScreenController/ScreenController.h"

#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Brackwen {

CScreenController::~CScreenController()
{
    // A screen outliving its delegate would call into freed memory when it is deleted.
    ReleaseScreens();
}

void CScreenController::SetCurrentScreen(CScreenEx* screen)
{
    const CNestingLimit::CScope scope(m_switches);
    if (scope.Refused())
        throw std::runtime_error("SetCurrentScreen: screens switched to one another from their focus callbacks more "
                                 "than " + std::to_string(kMaxNestedSwitches) + " deep; the switch is refused");
    SwitchTo(screen);
}

void CScreenController::SwitchTo(CScreenEx* screen)
{
    if (screen == m_currentScreen.Get())
        return;
    CEntityManager* manager = GetCurrentEntityManager();
    // Only the current screen takes clicks: whatever a dialog covers, and the screen left behind
    // while it fades out, takes none.
    if (CScreenEx* old = m_currentScreen.Get())
    {
        old->SetCovered(true, screen);
        if (manager)
            manager->RemoveScreen(old);
    }
    m_currentScreen.Reset(screen);
    if (!screen)
        return;
    if (m_screens.empty() || m_screens.back().Get() != screen)
        m_screens.emplace_back(screen);
    screen->SetDelegate(this);
    screen->SetCovered(false);
    if (manager)
        manager->PushScreen(screen);
}

// Screens deleted without telling (after ReleaseScreens) leave the list here too.
void CScreenController::ScreenWillBeDestroyed(CScreenEx* screen)
{
    const bool wasCurrent = screen == m_currentScreen.Get();
    m_screens.erase(std::remove_if(m_screens.begin(), m_screens.end(),
                                   [screen](const ScreenRef& listed) { return !listed || listed.Get() == screen; }),
                    m_screens.end());
    if (!wasCurrent)
        return;
    if (m_screens.empty())
        m_currentScreen.Reset();
    else
        SwitchTo(m_screens.back().Get());
}

void CScreenController::ReleaseScreens()
{
    for (const ScreenRef& screen : m_screens)
        if (screen)
            screen->SetDelegate(nullptr);
}

std::vector<CScreenEx*> CScreenController::GetScreens() const
{
    return ZemtaFramework::AliveEntities(m_screens);
}

} // namespace Brackwen
