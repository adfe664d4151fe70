// Brackwen::CScreenEntity: fades, media pausing and the active-screen flag.
#include "Brackwen/GUI/Screen/ScreenEntity.h"

#include "Brackwen/Engine/Media/SoundEntity.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"
#include "engine/ORB.h"

namespace Brackwen {

namespace {

constexpr int MouseButtonKeys[] = {1, 2};
// Presses closer together than this belong to one click sequence (a double click, or more).
constexpr float ClickSequenceGap = 0.5f;
// A player clicking "until it goes" clicks calmly too, up to about a second apart: the clicks of
// such a burst end only after a longer rest.
constexpr float ClickBurstGap = 1.0f;

bool AButtonWentDown(ORB& orb)
{
    for (int button : MouseButtonKeys)
        if (orb.Input_KeyDown(button))
            return true;
    return false;
}

bool PlaysMedia(ZemtaFramework::CEntity* child)
{
    return dynamic_cast<ZemtaFramework::CMovieEntity*>(child) || dynamic_cast<CSoundEntity*>(child);
}

} // namespace

CScreenEntity::CScreenEntity(const std::string& name)
{
    SetName(name);
}

void CScreenEntity::Update(float dt)
{
    WatchMouseRest(dt);
    float opacity = GetScrOpacity();
    // The end tests use the unclamped value, so that reaching 1 or 0 exactly ends a fade.
    if (m_fadingIn)
    {
        opacity += m_fadeSpeedMultiplier * dt;
        SetOpacity(opacity);
        if (opacity >= 1.0f)
            m_fadingIn = false;
    }
    if (m_fadingOut)
    {
        opacity -= m_fadeSpeedMultiplier * dt;
        SetOpacity(opacity);
        if (opacity <= 0.0f)
        {
            m_fadingOut = false;
            CEntity::Hide();
            if (m_destroyAfterFade)
                Destroy();
            else
                CEntity::Stop();
        }
    }
    m_shownWhileCurrent = !m_covered && !m_fadingIn && !m_fadingOut;
}

void CScreenEntity::WatchMouseRest(float dt)
{
    bool busy = false;
    if (ORB* orb = GetEngineCore())
        for (int button : MouseButtonKeys)
            busy = busy || orb->Input_KeyDown(button) || orb->Input_KeyUp(button) || orb->Input_GetKeyState(button);
    m_mouseRest = busy ? 0.0f : m_mouseRest + dt;
    if (m_mouseRest >= (m_holdingBurst ? ClickBurstGap : ClickSequenceGap) || (!m_restOnly && StartsNewClick()))
    {
        m_waitingForRest = false;
        m_restOnly = false;
        m_holdingBurst = false;
    }
}

bool CScreenEntity::StartsNewClick() const
{
    ORB* orb = GetEngineCore();
    return m_shownWhileCurrent && orb && AButtonWentDown(*orb);
}

void CScreenEntity::HoldClicksUntilRest()
{
    m_waitingForRest = true;
    m_restOnly = true;
    m_mouseRest = 0.0f;
    m_holdingBurst = true;
}

void CScreenEntity::SetCovered(bool covered, CScreenEntity* over)
{
    const bool uncovered = m_covered && !covered;
    m_covered = covered;
    m_coveredBy.Reset(covered ? over : nullptr);
    m_shownWhileCurrent = false;
    if (covered)
        return;
    m_waitingForRest = m_mouseRest < ClickSequenceGap;
    // Uncovered as the dialog over it starts to fade out, the screen is fully shown at once: the
    // clicks of the sequence that closed the dialog (a double click's second) are the dialog's.
    if (!m_waitingForRest)
        m_restOnly = false;
    else if (uncovered)
        m_restOnly = true;
}

// The new press is asked for here too, not only in Update: the controls on the screen may be
// updated before it in the frame of the press.
bool CScreenEntity::HoldsMouseBack() const
{
    return m_covered || m_fadingIn || m_fadingOut || (m_waitingForRest && (m_restOnly || !StartsNewClick()));
}

bool CScreenEntity::HoldsKeysBack() const
{
    if (m_fadingOut)
        return true;
    // The screens over this one, up to the current one, all leave for good: the keys are this
    // screen's. Each covering screen was made current after the one it covers, so the walk ends.
    for (const CScreenEntity* screen = this; screen->m_covered; )
    {
        screen = screen->m_coveredBy.Get();
        if (!screen || !screen->LeavesForGood())
            return true;
    }
    return false;
}

bool CScreenEntity::LeavesForGood() const
{
    return m_destroyAfterFade && (m_fadingOut || !IsAlive());
}

void CScreenEntity::Stop()
{
    CEntity::Stop();
    for (CEntity* child : GetChildren())
        if (PlaysMedia(child))
            child->Stop();
}

void CScreenEntity::Go()
{
    CEntity::Go();
    for (CEntity* child : GetChildren())
        if (PlaysMedia(child))
            child->Go();
}

void CScreenEntity::OnActivate()
{
    m_activeScreen = true;
}

void CScreenEntity::OnDeactivate()
{
    m_activeScreen = false;
}

void CScreenEntity::ScreenShow()
{
    m_fadingIn = true;
    m_fadingOut = false;
    CEntity::Show();
    CEntity::Go();
    GoChildren();
}

void CScreenEntity::ScreenHide()
{
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren();
}

void CScreenEntity::ScreenDestroy()
{
    m_destroyAfterFade = true;
    m_fadingOut = true;
    m_fadingIn = false;
    StopChildren();
}

void CScreenEntity::ButtonPress(const std::string&) {}

bool CScreenEntity::IsActiveScreen()
{
    return m_activeScreen;
}

// A child's Stop or Go may detach children, so walk a copy of the list.
void CScreenEntity::StopChildren()
{
    const std::list<CEntity*> children = GetChildren();
    for (CEntity* child : children)
        child->Stop();
}

void CScreenEntity::GoChildren()
{
    const std::list<CEntity*> children = GetChildren();
    for (CEntity* child : children)
        child->Go();
}

} // namespace Brackwen
