// The player's close of the window, seen while the main thread is busy and reads no events.
#pragma once

namespace platform {

// The open window sets how to look for a close in its events not yet read, and takes it back
// (null) as it goes. Main thread.
void SetCloseWaitingCheck(bool (*check)());

// Whether a close of the window waits among its events; they stay there for the frame loop.
// False without a window. Main thread.
bool CloseWaiting();

} // namespace platform
