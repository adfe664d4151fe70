// Starting a thread where the system may have none to give; a test's limit on thread starts.
#include "platform/system/StartThread.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

namespace platform {

namespace {

// Thread starts a ThreadStartLimit still allows; below zero, none is living.
std::atomic<int> startsLeft{-1};

} // namespace

namespace detail {

void CountThreadStart()
{
    int left = startsLeft.load();
    while (left >= 0)
    {
        if (left == 0)
            throw std::system_error(EAGAIN, std::generic_category(), "refused by a test's limit");
        if (startsLeft.compare_exchange_weak(left, left - 1))
            return;
    }
}

void SayWhyNoThread(std::string* reason, const char* what) noexcept
{
    if (!reason)
        return;
    try
    {
        *reason = what;
    }
    catch (const std::bad_alloc&)
    {
        reason->clear();
    }
}

} // namespace detail

ThreadStartLimit::ThreadStartLimit(int allowed)
{
    startsLeft = allowed;
}

ThreadStartLimit::~ThreadStartLimit()
{
    startsLeft = -1;
}

} // namespace platform
