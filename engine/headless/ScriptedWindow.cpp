// The in-memory window's event queue and answers.
#include "engine/headless/ScriptedWindow.h"

CScriptedWindow::CScriptedWindow(platform::WindowMode mode, int width, int height)
    : m_mode(mode), m_width(width), m_height(height)
{
    // The opening mode is recorded as the first entry of modes, so a test sees the mode the window
    // was opened in before any SetMode adds to the list.
    modes.push_back(mode);
}

void CScriptedWindow::Push(const platform::WindowEvent& event)
{
    // Push appends at the back and PollEvent takes from the front, so events come out in the order
    // they were queued, whichever Push helper made them.
    m_events.push_back(event);
}

void CScriptedWindow::PushKey(bool down, int key, bool repeat, char32_t character)
{
    platform::WindowEvent event;
    event.type = down ? platform::WindowEventType::KeyDown : platform::WindowEventType::KeyUp;
    event.key = key;
    event.repeat = repeat;
    event.character = character;
    // A key event carries the modifiers held when it is sent.
    event.modifiers = modifiers;
    Push(event);
}

void CScriptedWindow::PushCharacter(char32_t character)
{
    platform::WindowEvent event;
    event.type = platform::WindowEventType::Character;
    event.character = character;
    Push(event);
}

void CScriptedWindow::PushMouse(platform::WindowEventType type, int x, int y, int key, bool repeat)
{
    platform::WindowEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.key = key;
    event.repeat = repeat;
    Push(event);
}

void CScriptedWindow::PushWheel(int steps, int x, int y)
{
    platform::WindowEvent event;
    event.type = platform::WindowEventType::Wheel;
    event.wheel = steps;
    event.x = x;
    event.y = y;
    Push(event);
}

void CScriptedWindow::PushActive(bool active)
{
    platform::WindowEvent event;
    event.type = active ? platform::WindowEventType::Activate : platform::WindowEventType::Deactivate;
    Push(event);
}

void CScriptedWindow::PushClose()
{
    platform::WindowEvent event;
    event.type = platform::WindowEventType::Close;
    Push(event);
}

void CScriptedWindow::Resize(int width, int height)
{
    // The stored size changes before the event is queued, so GetClientSize already answers the new
    // size while the Resize event is still pending; the event carries the width in x and the
    // height in y.
    m_width = width;
    m_height = height;
    platform::WindowEvent event;
    event.type = platform::WindowEventType::Resize;
    event.x = width;
    event.y = height;
    Push(event);
}

bool CScriptedWindow::PollEvent(platform::WindowEvent& event)
{
    // The hook runs before the emptiness check, even on an empty queue, so events it pushes are
    // returned by this same call; a test can count polls in it and feed an event only at, say, the
    // third poll.
    if (beforePoll)
        beforePoll();
    if (m_events.empty())
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

bool CScriptedWindow::SetMode(platform::WindowMode mode, int width, int height)
{
    // A refused mode leaves the mode, the size and the modes list as they were, and only reports
    // failure.
    if (refusedModes.count(mode))
        return false;
    m_mode = mode;
    m_width = width;
    m_height = height;
    modes.push_back(mode);
    return true;
}

void CScriptedWindow::GetClientSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

void CScriptedWindow::GetMousePosition(int& x, int& y) const
{
    x = mouseX;
    y = mouseY;
}

void CScriptedWindow::WarpMouse(int x, int y)
{
    // Each warp is both recorded and taken as the new mouse position, so a later GetMousePosition
    // answers the warp target until the test sets mouseX and mouseY again.
    warps.emplace_back(x, y);
    mouseX = x;
    mouseY = y;
}

std::unique_ptr<platform::Cursor> CScriptedWindow::CreateSystemCursor(platform::SystemCursor)
{
    // The arguments are ignored and the cursor holds nothing; what tests can check is which cursor
    // SetCursor was given.
    return std::make_unique<platform::Cursor>();
}

std::unique_ptr<platform::Cursor> CScriptedWindow::CreateCursor(const uint32_t*, int, int, int, int)
{
    return std::make_unique<platform::Cursor>();
}
