/*
 * Checks that SetCurrentThreadPriority changes only the calling thread: each test sets the
 * priority inside a fresh std::thread and reads that thread's nice value by its kernel thread id,
 * so the main thread's value is left alone.
 */
#include "platform/system/ThreadPriority.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

int CurrentThreadNice()
{
    errno = 0;
    // With a thread id, PRIO_PROCESS reads that single thread's nice value on Linux.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

} // namespace

TEST(ThreadPriority, BackgroundLowersOnlyTheCallingThread)
{
    const int before = CurrentThreadNice();
    int worker = 0;
    bool lowered = false;
    std::thread([&] {
        lowered = platform::SetCurrentThreadPriority(platform::ThreadPriority::Background);
        worker = CurrentThreadNice();
    }).join();
    EXPECT_TRUE(lowered);
    EXPECT_EQ(worker, 19);
    EXPECT_EQ(CurrentThreadNice(), before);
}

TEST(ThreadPriority, TimeCriticalIsRaisedOrRefusedWithoutChange)
{
    int nice = 0;
    bool raised = false;
    std::thread([&] {
        const int before = CurrentThreadNice();
        raised = platform::SetCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
        // When the raise is refused, before minus after is 0 only if the nice value did not
        // change.
        nice = raised ? CurrentThreadNice() : before - CurrentThreadNice();
    }).join();
    // Raised: the highest priority; refused: unchanged.
    EXPECT_EQ(nice, raised ? -20 : 0);
}
