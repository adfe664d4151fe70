// The game-screen tests' surroundings: the application that answers for the factory, a factory
// that journals its calls, and screens and objects owned by the bench's entity manager.
#pragma once

#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/GUI/GameScreen/GameScreen.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <memory>
#include <string>
#include <vector>

// Makes plain game objects and keeps what it was asked for.
class CJournalingFactory : public Brackwen::CFactoryBase
{
public:
    struct SCall
    {
        std::string name;
        Brackwen::CAnimation* animation;
        float x, y, z, angle, scaleX, scaleY;
    };

    Brackwen::CGameObjectBase* CreateObject(const std::string& name, Brackwen::CAnimation* animation, float x,
                                            float y, float z, float angle, float scaleX, float scaleY) override
    {
        calls.push_back({name, animation, x, y, z, angle, scaleX, scaleY});
        return new Brackwen::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
    }

    std::vector<SCall> calls;
};

// Made after the bench's engine, so that it is the process-wide engine the screens ask, and
// never destroyed, since an engine's destructor shuts the shared engine core down.
inline Brackwen::CApplication& TestApplication()
{
    GUIEngine();
    static auto* application = new Brackwen::CApplication;
    return *application;
}

class GameScreenFixture : public GUIFixture
{
protected:
    GameScreenFixture()
        : log(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".html")
    {
        TestApplication().SetFactory(factory);
    }
    ~GameScreenFixture() override { TestApplication().SetFactory(nullptr); }

    // Merged into the manager's entities at once, as a frame would.
    Brackwen::CGameScreen* NewScreen(const std::string& name = "scene")
    {
        auto* screen = new Brackwen::CGameScreen(name);
        manager.Update(0.0f);
        return screen;
    }

    // A game object owned by the manager, on no screen yet; merged at once like the screens.
    Brackwen::CGameObjectBase* NewObject(const std::string& name)
    {
        auto* object = new Brackwen::CGameObjectBase(name, Brackwen::CreateEmptyAnimation(4, 4), 0, 0, 0, 0, 1, 1);
        manager.Update(0.0f);
        return object;
    }

    Brackwen::CGameObjectBase* Listed(Brackwen::CGameScreen& screen, const std::string& name)
    {
        Brackwen::CGameObjectBase* object = NewObject(name);
        screen.RegisterGameObject(object);
        return object;
    }

    CGameLogCapture log;
    std::shared_ptr<CJournalingFactory> factory = std::make_shared<CJournalingFactory>();
};
