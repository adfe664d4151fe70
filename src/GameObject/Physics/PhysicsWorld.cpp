// The process-wide physics world of the current level, the world scale and the count of
// physics objects.
#include "src/GameObject/Physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

namespace Physics {
namespace {

std::weak_ptr<b2World> g_current;
// Every world made and not yet freed, so that a pointer handed back by a script can be checked.
std::vector<std::weak_ptr<b2World>> g_worlds;
float g_scale = 1.0f;
int g_objectCount = 0;

void ForgetFreedWorlds()
{
    g_worlds.erase(std::remove_if(g_worlds.begin(), g_worlds.end(),
                                  [](const std::weak_ptr<b2World>& w) { return w.expired(); }),
                   g_worlds.end());
}

} // namespace

std::shared_ptr<b2World> CreateLevelWorld()
{
    auto world = std::make_shared<b2World>(b2Vec2(0.0f, 300.0f));
    world->SetAllowSleeping(true);
    world->SetAutoClearForces(true);
    ForgetFreedWorlds();
    g_worlds.push_back(world);
    g_current = world;
    g_scale = 1.0f;
    return world;
}

b2World* GetCurrentWorld()
{
    return g_current.lock().get();
}

std::shared_ptr<b2World> GetCurrentWorldShared()
{
    return g_current.lock();
}

bool SetCurrentWorld(b2World* world)
{
    if (!world) {
        g_current.reset();
        return true;
    }
    ForgetFreedWorlds();
    for (const auto& known : g_worlds) {
        if (auto alive = known.lock(); alive.get() == world) {
            g_current = alive;
            return true;
        }
    }
    return false;
}

float GetWorldScale()
{
    return g_scale;
}

void SetWorldScale(float scale)
{
    g_scale = scale;
}

int GetPhysicsObjectCount()
{
    return g_objectCount;
}

void AddPhysicsObjectCount(int delta)
{
    g_objectCount += delta;
}

void StepWorld(b2World& world, float dt)
{
    world.Step(dt, 6, 20);
}

} // namespace Physics
