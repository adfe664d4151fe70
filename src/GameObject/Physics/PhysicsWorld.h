// The process-wide physics world of the current level, the world scale, the count of physics
// objects and the joints made in level worlds.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

class b2World;
class b2Joint;
class b2Fixture;
struct b2JointDef;

namespace Physics {

// A new world with gravity (0, 300) in physics units per second squared (down the screen),
// sleeping of resting bodies allowed and forces cleared after each step. It becomes the current
// world and the world scale is reset to 1. The level screen that asks for it and every physics
// object whose body lives in it share it, so it outlives its level until the last body's owner
// is gone.
std::shared_ptr<b2World> CreateLevelWorld();

// Null when no level has made a world or the current one has been freed.
b2World* GetCurrentWorld();
std::shared_ptr<b2World> GetCurrentWorldShared();
// Only a world that still exists can become current; any other pointer is refused (false) and
// leaves the current world as it is. Null clears it.
bool SetCurrentWorld(b2World* world);

// The current world's gravity in physics units per second squared (not scaled); nothing
// without a current world.
void SetGravity(float x, float y);

// A static, enabled body at the origin of the current world with one two-sided edge from
// (x1, y1) to (x2, y2) in pixels; the edge's fixture. Null, with a warning, without a current
// world or for an edge without length.
b2Fixture* CreateEdge(float x1, float y1, float x2, float y2);

// What a world can hold. Box2D works in single precision and asserts on values it cannot
// use: a box's inertia grows with the fourth power of its size, a mouse joint's force with the
// body's mass over the world scale. So every number a script passes is checked against these
// before it reaches Box2D, and refused with a warning naming the call when it is out of range.
constexpr float kMinWorldScale = 0.01f;
constexpr float kMaxWorldScale = 10000.0f;
// Coordinates, lengths and sizes, in physics units.
constexpr float kMaxLength = 1.0e6f;
// Velocities, forces, impulses, densities, frictions, restitutions and gravity.
constexpr float kMaxMagnitude = 1.0e9f;
// The smallest density but 0: the largest impulse on the smallest box of a lighter material
// would give the body an infinite velocity, which the solver turns into NaNs.
constexpr float kMinDensity = 1.0e-6f;

// True when every value is finite and within -limit..limit; otherwise false after a warning
// "<operation>: ..." in the game log.
bool WithinRange(const std::string& operation, std::initializer_list<float> values, float limit);

// Pixels per physics unit.
float GetWorldScale();
// Only a scale within kMinWorldScale..kMaxWorldScale is taken (true); any other would carry
// every body out of what the world can hold, so it is refused with a warning and the scale stays.
bool SetWorldScale(float scale);

// Living physics objects; a level steps its world only while there is one.
int GetPhysicsObjectCount();
void AddPhysicsObjectCount(int delta);

// The world moves in steps of this length whatever the frame rate, so that a body's path, and
// whether a fast one passes an edge or flies over it, are the same on every run.
constexpr float kWorldStep = 1.0f / 120.0f;
// The most steps one frame takes: a longer frame (the program held up) moves the world this far.
constexpr int kMostStepsAFrame = 30;

// Moves a level's world by the frame's time in whole steps of kWorldStep, each with 6 velocity
// and 20 position iterations; time short of a step is kept for the next frame. The number of
// steps taken (0 for a world that is no level's).
int StepWorld(b2World& world, float dt);

// A borrower's handle on a joint. Box2D frees a joint when a script destroys it, when one of its
// bodies is destroyed and when its world is freed; the handle reads null from then on, so a
// script or a physics object that still holds it never reaches freed memory.
class CJointRef
{
public:
    CJointRef() = default;

    b2Joint* Get() const { return m_life.expired() ? nullptr : m_joint; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    friend CJointRef CreateJoint(b2World& world, const b2JointDef& def);
    CJointRef(std::weak_ptr<void> life, b2Joint* joint) : m_life(std::move(life)), m_joint(joint) {}

    std::weak_ptr<void> m_life;
    b2Joint* m_joint = nullptr;
};

// The same handle for one kind of joint, as scripts see the joint classes.
template <class TJoint>
class CJoint : public CJointRef
{
public:
    CJoint() = default;
    explicit CJoint(CJointRef joint) : CJointRef(std::move(joint)) {}

    TJoint* Get() const { return static_cast<TJoint*>(CJointRef::Get()); }
};

// Creates the joint in the world, which must be a level world that exists, and watches it.
CJointRef CreateJoint(b2World& world, const b2JointDef& def);
// Destroys the joint in its own world; false when it is already gone.
bool DestroyJoint(const CJointRef& joint);

} // namespace Physics
