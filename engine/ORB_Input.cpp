// Keyboard and mouse: the events of the current frame, per-frame key
// transitions, the wheel, the mouse in logical coordinates, and the cursor.
// Key codes outside 0..255 are ignored by every call.
#include "engine/ORB_Impl.h"

#include "platform/window/KeyCodes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char kWentDown = 1;
constexpr unsigned char kWentUp = 2;

} // namespace

void ORB_Impl::_InputInit()
{
    int x = 0, y = 0;
    m_window->GetMousePosition(x, y);
    m_mouseX = static_cast<float>(x);
    m_mouseY = static_cast<float>(y);
    Input_ScreenToVirtual(&m_mouseX, &m_mouseY);
    std::memset(m_keyz, 0, sizeof m_keyz);
}

void ORB_Impl::_BuildEvent(int type, int key, int flags, float x, float y, int chr)
{
    bool keyEvent = type == INPUT_KEYDOWN || type == INPUT_KEYUP;
    bool keyed = keyEvent || type == INPUT_MBUTTONDOWN || type == INPUT_MBUTTONUP;
    if (keyed && !platform::IsKeyCode(key))
        return;
    orbInputEvent event{type, key, flags, chr, 0, x, y};
    SScreenMapping mapping = _ScreenMapping();
    switch (type)
    {
    case INPUT_KEYDOWN:
        // Auto-repeat queues events but is no new press.
        if (!(flags & ORBINP_REPEAT))
            m_keyz[key] |= kWentDown;
        break;
    case INPUT_KEYUP:
        m_keyz[key] |= kWentUp;
        break;
    case INPUT_MOUSEWHEEL:
        event.key = 0;
        event.wheel = key;
        break;
    case INPUT_MBUTTONDOWN:
        // A double click is a press again.
        m_keyz[key] |= kWentDown;
        m_window->CaptureMouse(true);
        m_captured = true;
        break;
    case INPUT_MBUTTONUP:
        m_keyz[key] |= kWentUp;
        m_window->CaptureMouse(false);
        m_captured = false;
        break;
    }
    if (keyEvent)
    {
        event.x = m_mouseX;
        event.y = m_mouseY;
    }
    else
        mapping.ToVirtual(event.x, event.y);
    // A button let go outside the window ends where the mouse was last seen inside.
    if (type == INPUT_MBUTTONUP && m_window->HasFocus())
    {
        Input_SetMousePos(m_mouseX, m_mouseY);
        event.x = m_mouseX;
        event.y = m_mouseY;
    }
    // A key event brings its own modifiers; the others have them as they are now.
    if (!keyEvent)
        event.flags |= m_window->Modifiers();
    if (!keyEvent)
        mapping.ClampToVisible(event.x, event.y);
    m_events.push_back(event);

    switch (type)
    {
    case INPUT_KEYDOWN:
        if (event.chr != 0)
            _KeepTyped(static_cast<char32_t>(event.chr));
        [[fallthrough]];
    case INPUT_MBUTTONDOWN:
        m_lastKey = event.key;
        break;
    case INPUT_MOUSEMOVE:
        m_mouseX = event.x;
        m_mouseY = event.y;
        break;
    case INPUT_MOUSEWHEEL:
        m_wheel += event.wheel;
        break;
    }
}

void ORB_Impl::_AddCharacter(char32_t character)
{
    // Typed text arrives after its key: the character belongs to the last
    // press of this frame when that was a key without a character yet.
    for (std::size_t i = m_events.size(); i-- > m_nextEvent;)
    {
        orbInputEvent& event = m_events[i];
        if (event.type != INPUT_KEYDOWN && event.type != INPUT_MBUTTONDOWN)
            continue;
        if (event.type == INPUT_KEYDOWN && event.chr == 0)
            event.chr = static_cast<int>(character);
        break;
    }
    // With a key press or without one (an input method's text), it is typed text.
    _KeepTyped(character);
}

void ORB_Impl::_KeepTyped(char32_t character)
{
    // Up to a limit, as a pasted text could be any length.
    const std::size_t kMaxWaiting = 256;
    if (m_typed.size() < kMaxWaiting)
        m_typed.push_back(character);
}

void ORB_Impl::_TakeTypedCharacter()
{
    if (m_typed.empty())
        return;
    m_lastChar = static_cast<int>(m_typed.front());
    m_typed.pop_front();
}

void ORB_Impl::_ClearQueue()
{
    std::memset(m_keyz, 0, sizeof m_keyz);
    m_events.clear();
    m_nextEvent = 0;
    m_lastKey = 0;
    m_lastChar = 0;
    m_wheel = 0;
}

void ORB_Impl::_UpdateMouse()
{
    m_mouseOver = m_captured || m_window->IsMouseOver();
    // The game draws its own cursor over the window while it is active.
    bool hide = m_active && m_hideMouse && m_mouseOver;
    if (hide != m_cursorHidden)
    {
        m_window->ShowCursor(!hide);
        m_cursorHidden = hide;
    }
}

bool ORB_Impl::Input_GetEvent(orbInputEvent* event)
{
    if (!event || m_nextEvent >= m_events.size())
        return false;
    *event = m_events[m_nextEvent++];
    return true;
}

void ORB_Impl::Input_GetMousePos(float* x, float* y)
{
    if (x)
        *x = m_mouseX;
    if (y)
        *y = m_mouseY;
}

void ORB_Impl::Input_SetMousePos(float x, float y)
{
    if (!m_window)
        return;
    // The stored position follows with the next mouse-move event.
    Input_VirtualToScreen(&x, &y);
    m_window->WarpMouse(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
}

void ORB_Impl::Input_StoreMousePos(float x, float y)
{
    m_mouseX = x;
    m_mouseY = y;
}

int ORB_Impl::Input_GetMouseWheel()
{
    return m_wheel;
}

bool ORB_Impl::Input_IsMouseOver()
{
    return m_mouseOver;
}

bool ORB_Impl::Input_KeyDown(int key)
{
    return platform::IsKeyCode(key) && (m_keyz[key] & kWentDown);
}

bool ORB_Impl::Input_KeyUp(int key)
{
    return platform::IsKeyCode(key) && (m_keyz[key] & kWentUp);
}

bool ORB_Impl::Input_GetKeyState(int key)
{
    return m_window && platform::IsKeyCode(key) && m_window->IsKeyDown(key);
}

const char* ORB_Impl::Input_GetKeyName(int key)
{
    return platform::KeyName(key);
}

int ORB_Impl::Input_GetKey()
{
    return m_lastKey;
}

int ORB_Impl::Input_GetChar()
{
    return m_lastChar;
}

void ORB_Impl::Input_ScreenToVirtual(float* x, float* y)
{
    if (x && y)
        _ScreenMapping().ToVirtual(*x, *y);
}

void ORB_Impl::Input_VirtualToScreen(float* x, float* y)
{
    if (x && y)
        _ScreenMapping().ToScreen(*x, *y);
}

void ORB_Impl::System_SetCursor(HCURSOR cursor)
{
    m_cursor = cursor;
    if (m_window)
        m_window->SetCursor(static_cast<const platform::Cursor*>(cursor));
}
