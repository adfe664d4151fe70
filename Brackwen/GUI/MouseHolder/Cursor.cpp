// CCursor and RenderCursor: the custom cursor drawn over the frame.
#include "Brackwen/GUI/MouseHolder/Cursor.h"

#include "engine/Animation/orbAnimation.h"

namespace Brackwen {

namespace {

// Where the small copy sits relative to the mouse, clear of the system arrow, and its size.
constexpr float kSmallCopyOffsetX = 20.0f;
constexpr float kSmallCopyOffsetY = 15.0f;
constexpr float kSmallCopyScale = 0.7f;

} // namespace

void CCursor::Update(float dt)
{
    if (animation && animation->IsPlaying())
        animation->Update(dt);
}

void RenderCursor(ECursorDisplayMode mode, const CCursor& cursor, float x, float y)
{
    // The game gives every record its animation; a record without one (a cursor name the resource
    // script lacks) would otherwise crash the frame.
    if (!cursor.animation)
        return;
    switch (mode)
    {
    case ECursorDisplayMode::Sprite:
        cursor.animation->Render(x, y);
        break;
    case ECursorDisplayMode::ArrowWithSmallSprite:
        if (cursor.smallCopy)
            cursor.animation->RenderEx(x + kSmallCopyOffsetX, y + kSmallCopyOffsetY, 0.0f, kSmallCopyScale,
                                       kSmallCopyScale);
        break;
    default:
        break;
    }
}

} // namespace Brackwen
