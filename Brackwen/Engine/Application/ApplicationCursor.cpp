// CApplication's frame work: the cursor modes, the cursor outside the window, the console key
// and drawing the custom cursor or, out of focus, the pause sign.
#include "Brackwen/Engine/Application/Application.h"

#include "Brackwen/GUI/Console/Console.h"
#include "engine/ORB_Impl.h"
#include "engine/RenderContext.h"

namespace Brackwen {

bool CApplication::Update(float dt)
{
    if (m_cursor)
        m_cursor->Update(dt);
    if (m_trackMouseOutsideWindow)
        UpdateCursorOutsideWindow();
    CConsole::ToggleOnKey(*m_orb);
    return false;
}

bool CApplication::Render()
{
    if (m_renderContext)
        m_renderContext->AdvanceFrame();
    if (m_cursor && m_hasFocus)
        RenderCursor(m_cursorMode, *m_cursor, m_mouseX, m_mouseY);
    if (!m_hasFocus)
        RenderPauseSign();
    return false;
}

void CApplication::SetCursorHandle(HCURSOR cursor)
{
    // Only the engine core's own implementation knows about cursors.
    if (auto* core = dynamic_cast<ORB_Impl*>(m_orb.get()))
        core->System_SetCursor(cursor);
}

void CApplication::SetCursorMode(ECursorDisplayMode mode)
{
    if (mode == m_cursorMode)
        return;
    m_cursorMode = mode;
    ApplyCursorMode();
}

void CApplication::ApplyCursorMode()
{
    switch (m_cursorMode)
    {
    case ECursorDisplayMode::None:
        m_orb->System_SetStateBool(ORB_HIDEMOUSE, true);
        SetCursorHandle(nullptr);
        break;
    case ECursorDisplayMode::Sprite:
        m_orb->System_SetStateBool(ORB_HIDEMOUSE, true);
        break;
    case ECursorDisplayMode::Arrow:
    case ECursorDisplayMode::ArrowWithSmallSprite:
        m_orb->System_SetStateBool(ORB_HIDEMOUSE, false);
        SetCursorHandle(nullptr);
        break;
    case ECursorDisplayMode::SystemCursor:
        m_orb->System_SetStateBool(ORB_HIDEMOUSE, false);
        SetCursorHandle(m_cursor ? m_cursor->systemCursor : nullptr);
        break;
    default:
        break;  // stored, but no mode of its own
    }
}

void CApplication::SetCursor(const std::shared_ptr<CCursor>& cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    const bool ownCursor = m_cursor && m_cursor->systemCursor && m_cursorMode == ECursorDisplayMode::SystemCursor;
    SetCursorHandle(ownCursor ? m_cursor->systemCursor : nullptr);
}

void CApplication::UpdateCursorOutsideWindow()
{
    if (m_orb->Input_IsMouseOver())
    {
        if (m_cursorModeSaved)
        {
            m_cursorModeSaved = false;
            SetCursorMode(m_savedCursorMode);
        }
        return;
    }
    if (!m_cursorModeSaved)
    {
        m_savedCursorMode = m_cursorMode;
        m_cursorModeSaved = true;
        if (m_cursorMode != ECursorDisplayMode::None)
        {
            m_cursorMode = ECursorDisplayMode::None;
            m_orb->System_SetStateBool(ORB_HIDEMOUSE, true);
            SetCursorHandle(nullptr);
        }
    }
    UpdateCursorOverFrame();
}

void CApplication::UpdateCursorOverFrame()
{
    // Outside the client area (over the frame or beyond) the player sees the standard arrow;
    // the mode value stays what it was, so coming back restores the saved mode.
    if (m_cursorMode == ECursorDisplayMode::Arrow)
        return;
    m_orb->System_SetStateBool(ORB_HIDEMOUSE, false);
    SetCursorHandle(nullptr);
}

} // namespace Brackwen
