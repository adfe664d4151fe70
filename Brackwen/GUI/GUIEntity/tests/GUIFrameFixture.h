// Test support for the mouse-tracking GUI classes: frames of an engine on the scripted window,
// with the mouse moved and its buttons pressed through window events, and a journal of calls.
#pragma once

#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/headless/HeadlessEngine.h"

#include <memory>
#include <string>
#include <vector>

// The engine of the GUI tests: no subsystems, and a resource script when a test gives one.
class CGUITestEngine : public ZemtaFramework::CEngine
{
public:
    void SetResourceManager(std::unique_ptr<orbResourceManager> resources) { m_resourceManager = std::move(resources); }
};

class GUIFrameFixture : public ScriptFixture
{
protected:
    GUIFrameFixture();
    // Deletes every entity of the manager while the engine still lives.
    ~GUIFrameFixture() override;

    // One engine frame: the queued window events arrive, the engine stores the mouse position,
    // then the manager updates its entities.
    void Frame();
    void MoveMouse(int x, int y);
    // Button 1 left, 2 right, at the current mouse position.
    void Press(int button);
    void Release(int button);

    CGameLogCapture log;
    // One engine core and one engine for the whole test program: fonts stay in the
    // process-wide cache once loaded, and their glyph sprites keep the engine core they were
    // made with; an engine's teardown would shut that core down.
    CHeadlessEngine& orb;
    CGUITestEngine& engine;
    std::vector<std::string> journal;

private:
    int mouseX = 0;
    int mouseY = 0;
};
