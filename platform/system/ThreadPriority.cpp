// Thread priorities as per-thread nice values: on Linux each thread has its own.
#include "platform/system/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

bool SetCurrentThreadPriority(ThreadPriority priority)
{
    const int nice = priority == ThreadPriority::Background ? 19 : -20;
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, nice) == 0;
}

} // namespace platform
