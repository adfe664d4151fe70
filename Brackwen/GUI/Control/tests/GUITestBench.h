// The GUI tests' bench: the real engine core on the scripted window and one engine for the whole
// test program, frames run in the engine's order, and a control that journals its callbacks.
#pragma once

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/GUI/Control/GUIControl.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/headless/HeadlessEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An engine whose managers the bench sets: no entity manager (the fixture's own is current) and
// an audio manager only while a test gives it one.
class CGUITestEngine : public ZemtaFramework::CEngine
{
public:
    void SetAudioManager(std::unique_ptr<CAudioManager> audio) { m_audioManager = std::move(audio); }
};

// Made on first use, started, and never destroyed: the process-wide texture cache keeps the
// engine core it was made with, and the engine's destructor would shut that core down.
CHeadlessEngine& GUIOrb();
CGUITestEngine& GUIEngine();

// Callbacks of every CProbeControl, as "name.OnMouseOver(1)", "name.OnLeftButton(0)", ...;
// PerformAction through the base is journaled by the action itself (see the tests).
std::vector<std::string>& ControlJournal();

// A control that journals its new virtual operations and then does what the base does.
class CProbeControl : public Brackwen::CGUIControl
{
public:
    explicit CProbeControl(const std::string& name) { SetName(name); }
    void OnLeftButton(bool down) override;
    void OnMouseOver(bool over) override;
    void OnRightButton(bool down) override;
};

class GUIFixture : public ScriptFixture
{
protected:
    GUIFixture();
    // Deletes every entity while the bench's engine is as the test left it, then takes the
    // audio manager away.
    ~GUIFixture() override;

    // Input for the next frame. The mouse is placed in logical coordinates exactly (the engine
    // core's stored position); buttons and keys arrive as window events, and a held button is
    // held for Input_GetKeyState until it is released.
    void MouseAt(float x, float y);
    void MoveMouse(int x, int y);  // as a window mouse-move event, in window pixels
    void Press(int button);
    void Release(int button);
    void KeyDown(int key);
    void KeyUp(int key);

    // One frame: the engine core takes the events, the engine's frame callback stores the mouse
    // position (and advances the audio manager, which the real frame does after the entities),
    // then the fixture's entity manager updates.
    void Frame(float dt = 0.02f);
    void Frames(int count, float dt = 0.02f);

    // Hands the control to the fixture's manager, which updates it from the next frame on.
    template <class TControl>
    TControl* Add(TControl* control)
    {
        manager.AddEntity(control);
        return control;
    }

    // An audio manager on a null device with one sound track of that name; returns it.
    CAudioManager& AudioWithSound(const std::string& sound);
    bool SoundPlaying(const std::string& sound);

    // A PNG picture of one colour in the test's scratch folder; its path names the texture.
    std::string WritePng(const std::string& name, int width, int height, std::uint32_t color = 0xFFFFFFFF);

    // Renders the entity once in a scene of its own: what was drawn, and the clip rectangles
    // set meanwhile ("SetClipRect x y w h").
    struct SDrawn
    {
        std::vector<platform::graphics::DrawRecord> draws;
        std::vector<std::string> clips;
    };
    SDrawn Draw(ZemtaFramework::CEntity& entity);

    CHeadlessEngine& orb;
    CGUITestEngine& engine;
};
