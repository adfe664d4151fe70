// The process-wide physics world of the current level, the world scale, the count of physics
// objects and the watch over the joints of level worlds.
#include "src/GameObject/Physics/PhysicsWorld.h"

#include "Brackwen/Core/GameLog.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace Physics {
namespace {

// Holds one life token per living joint of its world. Dropping a token is what clears every
// CJointRef to that joint.
class CJointWatcher : public b2DestructionListener
{
public:
    std::weak_ptr<void> Watch(b2Joint* joint)
    {
        auto life = std::make_shared<char>();
        m_living[joint] = life;
        return life;
    }

    void Forget(b2Joint* joint) { m_living.erase(joint); }

    void SayGoodbye(b2Joint* joint) override { Forget(joint); }
    void SayGoodbye(b2Fixture*) override {}

private:
    std::unordered_map<b2Joint*, std::shared_ptr<char>> m_living;
};

// The world and its watcher live and die together. The world is declared last so that it is
// freed first, while the watcher it reports to still exists; the watcher's tokens go with it.
struct SLevelWorld
{
    SLevelWorld() : world(b2Vec2(0.0f, 300.0f)) { world.SetDestructionListener(&watcher); }

    CJointWatcher watcher;
    double waiting = 0.0;  // frame time not yet stepped, in seconds
    b2World world;
};

std::weak_ptr<b2World> g_current;
// Every world made and not yet freed, so that a pointer handed back by a script can be checked.
std::vector<std::weak_ptr<SLevelWorld>> g_worlds;
float g_scale = 1.0f;
int g_objectCount = 0;

void ForgetFreedWorlds()
{
    g_worlds.erase(std::remove_if(g_worlds.begin(), g_worlds.end(),
                                  [](const std::weak_ptr<SLevelWorld>& w) { return w.expired(); }),
                   g_worlds.end());
}

std::shared_ptr<SLevelWorld> FindLevelWorld(const b2World* world)
{
    for (const auto& known : g_worlds)
        if (auto alive = known.lock(); alive && &alive->world == world)
            return alive;
    return nullptr;
}

} // namespace

std::shared_ptr<b2World> CreateLevelWorld()
{
    auto level = std::make_shared<SLevelWorld>();
    level->world.SetAllowSleeping(true);
    level->world.SetAutoClearForces(true);
    ForgetFreedWorlds();
    g_worlds.push_back(level);
    std::shared_ptr<b2World> world(level, &level->world);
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
    if (auto level = FindLevelWorld(world)) {
        g_current = std::shared_ptr<b2World>(level, &level->world);
        return true;
    }
    return false;
}

bool WithinRange(const std::string& operation, std::initializer_list<float> values, float limit)
{
    for (float value : values) {
        if (!(std::fabs(value) <= limit)) {
            GetGameLog()->Warning(operation + ": a value (" + std::to_string(value) +
                                  ") is not a finite number within the physics world's range (" +
                                  std::to_string(limit) + "); nothing was changed.");
            return false;
        }
    }
    return true;
}

void SetGravity(float x, float y)
{
    b2World* world = GetCurrentWorld();
    if (world && WithinRange("SetGravity", {x, y}, kMaxMagnitude))
        world->SetGravity(b2Vec2(x, y));
}

b2Fixture* CreateEdge(float x1, float y1, float x2, float y2)
{
    b2World* world = GetCurrentWorld();
    if (!world) {
        GetGameLog()->Warning("CreateEdge: there is no physics world (no level has made one); no edge was made.");
        return nullptr;
    }
    const b2Vec2 from(x1 / g_scale, y1 / g_scale);
    const b2Vec2 to(x2 / g_scale, y2 / g_scale);
    if (!WithinRange("CreateEdge", {from.x, from.y, to.x, to.y}, kMaxLength))
        return nullptr;
    // Box2D finds an edge's normal by dividing by its length; a point would put NaNs into every
    // body that touches it.
    if ((to - from).Length() < b2_linearSlop) {
        GetGameLog()->Warning("CreateEdge: an edge needs two distinct, finite end points; no edge was made.");
        return nullptr;
    }
    b2BodyDef bodyDef;
    b2Body* body = world->CreateBody(&bodyDef);
    b2EdgeShape edge;
    edge.SetTwoSided(from, to);
    b2FixtureDef def;
    def.shape = &edge;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 0.0f;
    return body->CreateFixture(&def);
}

float GetWorldScale()
{
    return g_scale;
}

bool SetWorldScale(float scale)
{
    if (!(scale >= kMinWorldScale && scale <= kMaxWorldScale)) {
        GetGameLog()->Warning("SetWorldScale: the scale must lie within " + std::to_string(kMinWorldScale) + ".." +
                              std::to_string(kMaxWorldScale) + "; " + std::to_string(scale) +
                              " was refused and the scale stays " + std::to_string(g_scale) + ".");
        return false;
    }
    g_scale = scale;
    return true;
}

int GetPhysicsObjectCount()
{
    return g_objectCount;
}

void AddPhysicsObjectCount(int delta)
{
    g_objectCount += delta;
}

int StepWorld(b2World& world, float dt)
{
    std::shared_ptr<SLevelWorld> level = FindLevelWorld(&world);
    if (!level || !(dt > 0.0f))
        return 0;
    level->waiting = std::min(level->waiting + dt, static_cast<double>(kMostStepsAFrame * kWorldStep));
    // Frame times that add up to a whole number of steps fall a hair short of it in floats.
    constexpr double kSlack = kWorldStep * 1e-4;
    int steps = 0;
    for (; level->waiting + kSlack >= kWorldStep; ++steps) {
        world.Step(kWorldStep, 6, 20);
        level->waiting -= kWorldStep;
    }
    level->waiting = std::max(level->waiting, 0.0);
    return steps;
}

CJointRef CreateJoint(b2World& world, const b2JointDef& def)
{
    std::shared_ptr<SLevelWorld> level = FindLevelWorld(&world);
    if (!level)
        return {};
    b2Joint* joint = world.CreateJoint(&def);
    return CJointRef(level->watcher.Watch(joint), joint);
}

bool DestroyJoint(const CJointRef& joint)
{
    b2Joint* alive = joint.Get();
    if (!alive)
        return false;
    // A joint can only be destroyed in the world that holds it, which need not be current.
    b2World* world = alive->GetBodyA()->GetWorld();
    std::shared_ptr<SLevelWorld> level = FindLevelWorld(world);
    level->watcher.Forget(alive);
    world->DestroyJoint(alive);
    return true;
}

} // namespace Physics
