// CCursor, the record of one custom cursor, the cursor display modes and RenderCursor.
#pragma once

#include "engine/ORB.h"

#include <string>

class orbAnimation;

namespace Brackwen {

// How the application shows the mouse cursor. Other values may be stored; they draw nothing.
enum class ECursorDisplayMode : int
{
    None = 0,                  // hidden
    Sprite = 1,                // the custom cursor's animation at the mouse
    Arrow = 2,                 // the system arrow
    SystemCursor = 3,          // the custom cursor's own system cursor
    ArrowWithSmallSprite = 4,  // the system arrow with a small copy of the animation beside it
};

// Held through shared pointers by the application (its current cursor) and the game's cursor
// cache. It borrows the animation (the resource script owns it) and the system cursor.
struct CCursor
{
    // Advances the animation while it plays; the application calls this once a frame.
    void Update(float dt);

    // In mode ArrowWithSmallSprite, draw the animation small beside the system arrow.
    bool smallCopy = false;
    orbAnimation* animation = nullptr;
    // Null stands for the system arrow, as the engine core's System_SetCursor reads it.
    HCURSOR systemCursor = nullptr;
    std::string name;
};

// Draws the cursor's current frame for the display mode at the mouse position (x, y). A record
// without an animation draws nothing.
void RenderCursor(ECursorDisplayMode mode, const CCursor& cursor, float x, float y);

} // namespace Brackwen
