// A parent that keeps clicks from its subtree while told to, as a screen under a dialog does.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

class CMouseBarrier : public ZemtaFramework::CEntity
{
public:
    bool holding = false;

protected:
    bool HoldsMouseBack() const override { return holding; }
};
