// The player's close of the window, seen while the main thread is busy and reads no events.
#pragma once

namespace platform {

// The open window sets how to look for a close in its events not yet read, and takes it back
// (null) as it goes. Main thread.
void SetCloseWaitingCheck(bool (*check)());

// Whether a close of the window waits among its events; they stay there for the frame loop.
// False without a window. Any thread: the display's connection is made for threads, and the watch
// over the scripts looks from its own while the main thread is held where no stop reaches.
bool CloseWaiting();

} // namespace platform
