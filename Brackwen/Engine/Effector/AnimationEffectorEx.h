// CAnimationEffectorEx: the key-frame effector with a start delay and a life time that shows
// its target only inside a window of the effector's time.
#pragma once

#include "ZemtaFramework/Effector/AnimationEffector.h"

namespace Brackwen {

// Set by a composition element while it updates or rewinds its own effector: the target is
// then that element, whose visibility its composition drives through its own operation.
extern bool CompositionUpdateFlag;

// What a composition element offers CheckLifeTime while CompositionUpdateFlag is set.
class ICompositionVisibility
{
public:
    virtual void SetVisible(bool visible) = 0;

protected:
    ~ICompositionVisibility() = default;
};

class CAnimationEffectorEx : public ZemtaFramework::CAnimationEffector
{
public:
    // During a delay the step only counts down; the step that ends the delay advances the
    // clock by its whole dt. Then the life time is applied.
    void Update(float dt) override;

    // Rewinds at once (the target shows the start values during the delay) and starts
    // running once the delay has passed. Without a target only the delay is stored.
    void PlayAt(float delay);
    // Stretches the animation time to reach end. A window whose start lies after its end is
    // never inside.
    void SetLifeTime(float start, float end);
    // The base jumps, followed by the life-time check. The base Play and Resume keep the
    // base jumps, so they leave the target's visibility to the next step.
    void SetToStart();
    void SetToFinish();
    // Shows the target inside the window and hides it outside, through its visible flag only:
    // a target a script hid stays hidden.
    void CheckLifeTime();

    float GetLifeStart() const { return lifeStart; }
    float GetLifeEnd() const { return lifeEnd; }
    // The remaining start delay: zero or a little below once it has run out.
    float GetDelay() const { return delay; }

private:
    bool delayActive = false;
    bool lifeTimeSet = false;
    float delay = 0.0f;
    float lifeStart = 0.0f;
    float lifeEnd = 0.0f;
};

} // namespace Brackwen
