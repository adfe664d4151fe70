// CFramesEffector: plays a game object's animation by a timetable of (time, frame) keys.
#pragma once

#include "ZemtaFramework/Effector/Effector.h"

#include <map>

class orbAnimation;

namespace Brackwen {

class CGameObjectBase;

// An effector attached to a game object; the entity manager owns it. Mode bits are those of the
// key-frame effector: 1 reverse, 4 loop, 8 ping-pong.
class CFramesEffector : public ZemtaFramework::CEffector
{
public:
    CFramesEffector();
    ~CFramesEffector() override;

    void Update(float dt) override;

    virtual void SetMode(int mode);
    // One frame per time: a time already present gets the new frame. A time that is not finite
    // is refused with a warning.
    virtual void SetKey(float time, int frame);
    // False without keys or without a parent; true when started or already playing.
    virtual bool Play();

    // Becomes the object's child and takes over stepping its animation. Null is refused.
    void AttachToGameObject(CGameObjectBase* object);

    bool IsPlaying() const { return playing; }

private:
    using TKeys = std::map<float, int>;

    // The animation of the game object the effector is attached to, looked up at every use, so
    // that an animation the object has replaced is never stepped. Null when detached.
    orbAnimation* Target() const;
    void ShowStartFrame();
    // Delay and step for walking from `from` to `to`.
    void SetSegment(TKeys::const_iterator from, TKeys::const_iterator to);
    // At an end of the keys: false when the update must end (stopped or restarting).
    bool ActAtEnd(bool forwardEnd);

    TKeys keys;
    TKeys::const_iterator currentKey;
    int mode = 0;
    float accumulatedTime = -1.0f;
    bool restartRequested = false;
    float frameDelay = 0.0f;
    int direction = 1;
    int frameStep = 0;
    bool playing = false;
};

// A new effector handed to the current entity manager; the caller borrows it.
CFramesEffector* CreateFramesEffector();

} // namespace Brackwen
