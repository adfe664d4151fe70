// The window's way of telling a close that waits among its events.
#include "platform/system/CloseWaiting.h"

namespace platform {

namespace {

bool (*g_check)() = nullptr;

} // namespace

void SetCloseWaitingCheck(bool (*check)())
{
    g_check = check;
}

bool CloseWaiting()
{
    return g_check != nullptr && g_check();
}

} // namespace platform
