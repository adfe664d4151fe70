// orbEngineReference: one reference to the engine core, held by a drawing primitive.
#pragma once

#include "engine/ORB.h"

// Every construction takes a reference through orbCreate, the copy included,
// so that each copy of a sprite, animation or particle system keeps the engine
// alive by itself; destruction releases it. Assignment keeps the reference
// already held: there is only one engine.
class orbEngineReference
{
public:
    orbEngineReference() : m_orb(orbCreate()) {}
    orbEngineReference(const orbEngineReference&) : m_orb(orbCreate()) {}
    orbEngineReference& operator=(const orbEngineReference&) { return *this; }
    ~orbEngineReference() { m_orb->Release(); }

    ORB* operator->() const { return m_orb; }

private:
    ORB* m_orb;
};
