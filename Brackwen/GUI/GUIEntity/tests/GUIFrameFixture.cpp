// Test support: frames of the headless engine with the mouse and its buttons scripted.
#include "Brackwen/GUI/GUIEntity/tests/GUIFrameFixture.h"

#include "engine/tests/HeadlessTestSupport.h"

using WindowEvent = platform::WindowEventType;

namespace {

struct SSharedEngines
{
    // The body runs after both members are built, orb first then engine, in declaration order.
    SSharedEngines() { StartEngine(orb, false); }
    CHeadlessEngine orb;
    CGUITestEngine engine;
};

SSharedEngines& Shared()
{
    // Never deleted, so the core and engine live for the whole test program.
    static SSharedEngines* engines = new SSharedEngines();
    return *engines;
}

} // namespace

GUIFrameFixture::GUIFrameFixture() : log("gui_frames.html"), orb(Shared().orb), engine(Shared().engine)
{
    // Each test starts without a resource manager, dropping one a previous test gave.
    engine.SetResourceManager(nullptr);
}

GUIFrameFixture::~GUIFrameFixture()
{
    manager.Update(0.0f);
    for (const auto& entity : manager.GetEntities())
        entity->Destroy();
    manager.Update(0.0f);
}

void GUIFrameFixture::Frame()
{
    orb.RunFrame([this] {
        engine.FrameFunc();
        manager.Update(0.0f);
    });
}

void GUIFrameFixture::MoveMouse(int x, int y)
{
    // Remembered so that Press and Release events carry the last moved-to position; before any
    // move they use (0, 0).
    mouseX = x;
    mouseY = y;
    orb.Window().PushMouse(WindowEvent::MouseMove, x, y);
}

void GUIFrameFixture::Press(int button)
{
    orb.Window().PushMouse(WindowEvent::ButtonDown, mouseX, mouseY, button);
}

void GUIFrameFixture::Release(int button)
{
    orb.Window().PushMouse(WindowEvent::ButtonUp, mouseX, mouseY, button);
}
