// The window's way of telling a close that waits among its events.
#include "platform/system/CloseWaiting.h"

#include <mutex>

namespace platform {

namespace {

// The window takes its check back under the lock, so that a look from another thread is over
// before the window goes.
std::mutex& CheckLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

bool (*g_check)() = nullptr;

} // namespace

void SetCloseWaitingCheck(bool (*check)())
{
    const std::lock_guard<std::mutex> lock(CheckLock());
    g_check = check;
}

bool CloseWaiting()
{
    const std::lock_guard<std::mutex> lock(CheckLock());
    return g_check != nullptr && g_check();
}

} // namespace platform
