// The process-wide physics world of the current level, the world scale and the count of
// physics objects.
#pragma once

#include <memory>

class b2World;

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

// Pixels per physics unit.
float GetWorldScale();
void SetWorldScale(float scale);

// Living physics objects; a level steps its world only while there is one.
int GetPhysicsObjectCount();
void AddPhysicsObjectCount(int delta);

// One step of the frame's length with 6 velocity and 20 position iterations.
void StepWorld(b2World& world, float dt);

} // namespace Physics
