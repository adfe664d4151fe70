// ZemtaFramework::CAnimEntity: an entity that advances one orbAnimation and draws it at its screen transform.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "engine/Animation/orbAnimation.h"

#include <cstdint>
#include <memory>

namespace ZemtaFramework {

// The animation is either the entity's own copy or shared with its owner (a
// resource of the resource script), which the entity never deletes. A shared
// animation is left as it was found after every draw: the corners get the
// resting colour back.
class CAnimEntity : public CEntity
{
public:
    CAnimEntity() = default;

    void Update(float dt) override;
    void Render() override;

    // Borrowed: no ownership passes.
    orbAnimation* GetAnimation() const { return animation; }
    // The entity owns a copy; both colours become the copy's corner-0 colour.
    void SetAnimation(const orbAnimation& source);

protected:
    // Uses the animation by reference; both colours become its corner-0
    // colour. Null leaves the entity without an animation.
    void UseSharedAnimation(orbAnimation* shared);

    // The colour drawn with (its alpha scaled by the screen opacity).
    std::uint32_t color = 0xFFFFFFFF;
    // The colour the corners get back after each draw.
    std::uint32_t restingColor = 0xFFFFFFFF;

private:
    void TakeColors();

    orbAnimation* animation = nullptr;
    std::unique_ptr<orbAnimation> ownedAnimation;  // set when `animation` is the entity's own
};

} // namespace ZemtaFramework
