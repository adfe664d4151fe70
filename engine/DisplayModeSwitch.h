// Switching a display-mode flag with one way back when the new mode fails.
#pragma once

#include <functional>

// Sets `flag` to `value` and applies the mode it selects. When that fails the
// flag goes back and the old mode is applied again, once: should that fail
// too, the flag stays on the old value and the next device restore deals with
// it, instead of switching back and forth for ever. True when the new mode holds.
inline bool SwitchDisplayMode(bool& flag, bool value, const std::function<bool()>& applyMode)
{
    flag = value;
    if (applyMode())
        return true;
    flag = !value;
    applyMode();
    return false;
}
