// Brackwen::CScreenController: the current screen, the list of shown screens, the fall-back.
#include "Brackwen/GUI/ScreenController/ScreenController.h"

#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <algorithm>

namespace Brackwen {

CScreenController::~CScreenController()
{
    // A screen outliving its delegate would call into freed memory when it is deleted.
    if (!m_released)
        ReleaseScreens();
}

void CScreenController::SetCurrentScreen(CScreenEx* screen)
{
    if (screen == m_currentScreen)
        return;
    CEntityManager* manager = GetCurrentEntityManager();
    if (m_currentScreen && manager)
        manager->RemoveScreen(m_currentScreen);
    m_currentScreen = screen;
    if (!screen)
        return;
    if (m_screens.empty() || m_screens.back() != screen)
        m_screens.push_back(screen);
    screen->SetDelegate(this);
    if (manager)
        manager->PushScreen(screen);
}

void CScreenController::ScreenWillBeDestroyed(CScreenEx* screen)
{
    m_screens.erase(std::remove(m_screens.begin(), m_screens.end(), screen), m_screens.end());
    if (screen != m_currentScreen)
        return;
    if (m_screens.empty())
        m_currentScreen = nullptr;
    else
        SetCurrentScreen(m_screens.back());
}

void CScreenController::ReleaseScreens()
{
    m_released = true;
    for (CScreenEx* screen : m_screens)
        screen->SetDelegate(nullptr);
}

} // namespace Brackwen
