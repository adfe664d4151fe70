// A window that exists only in memory: tests queue the events it reports and
// set what it answers, then read what the engine asked of it.
#pragma once

#include "platform/window/Window.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CScriptedWindow : public platform::Window
{
public:
    CScriptedWindow(platform::WindowMode mode, int width, int height);

    // Events, reported in the order queued.
    void Push(const platform::WindowEvent& event);
    void PushKey(bool down, int key, bool repeat = false, char32_t character = 0);
    void PushCharacter(char32_t character);
    void PushMouse(platform::WindowEventType type, int x, int y, int key = 0, bool repeat = false);
    void PushWheel(int steps, int x, int y);
    void PushActive(bool active);
    void PushClose();
    // The window gets another client size, as the player or the window manager gives it.
    void Resize(int width, int height);
    std::size_t Pending() const { return m_events.size(); }
    // Runs at every poll before the queue is read: tests queue events that
    // arrive later from here.
    std::function<void()> beforePoll;

    // What the window answers.
    bool mouseOver = true;
    bool focus = true;
    int mouseX = 0;
    int mouseY = 0;
    int modifiers = 0;
    std::set<int> heldKeys;
    std::set<platform::WindowMode> refusedModes;  // SetMode fails for these

    // What the engine asked of it.
    std::vector<platform::WindowMode> modes;  // every successful SetMode, the first one included
    std::vector<std::pair<int, int>> warps;
    bool captured = false;
    bool cursorShown = true;
    const platform::Cursor* cursor = nullptr;
    std::string title;

    bool PollEvent(platform::WindowEvent& event) override;
    void Show() override {}
    bool SetMode(platform::WindowMode mode, int width, int height) override;
    platform::WindowMode Mode() const override { return m_mode; }
    void GetClientSize(int& width, int& height) const override;
    void SetTitle(const std::string& utf8Title) override { title = utf8Title; }
    void SetIcon(const uint32_t*, int, int) override {}
    void Minimize() override {}
    bool HasFocus() const override { return focus; }
    bool IsMouseOver() const override { return mouseOver; }
    void GetMousePosition(int& x, int& y) const override;
    void WarpMouse(int x, int y) override;
    void CaptureMouse(bool capture) override { captured = capture; }
    bool IsKeyDown(int key) const override { return heldKeys.count(key) != 0; }
    int Modifiers() const override { return modifiers; }
    void ShowCursor(bool show) override { cursorShown = show; }
    void SetCursor(const platform::Cursor* shown) override { cursor = shown; }
    std::unique_ptr<platform::Cursor> CreateSystemCursor(platform::SystemCursor shape) override;
    std::unique_ptr<platform::Cursor> CreateCursor(const uint32_t* pixels, int width, int height, int hotX,
                                                   int hotY) override;

private:
    std::deque<platform::WindowEvent> m_events;
    platform::WindowMode m_mode;
    int m_width;
    int m_height;
};
