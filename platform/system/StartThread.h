// Starting a thread where the system may have none to give.
#pragma once

#include <exception>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace detail {
// Throws as std::thread does when the system refuses a thread, while a ThreadStartLimit says so.
void CountThreadStart();
void SayWhyNoThread(std::string* reason, const char* what) noexcept;
} // namespace detail

// A thread running `work`, or an empty one (not joinable) where none can be made: a cap on the
// process's address space or on the user's processes, a machine out of threads. std::thread
// throws then, and a caller that lets it through ends the program when it unwinds past threads it
// had already started, still joinable; here nothing escapes, and `reason` (when given) says why.
// Every thread of the program starts here; each caller decides what is done without it.
template <class Work>
std::thread StartThread(Work&& work, std::string* reason = nullptr)
{
    try
    {
        detail::CountThreadStart();
        return std::thread(std::forward<Work>(work));
    }
    catch (const std::exception& error)
    {
        detail::SayWhyNoThread(reason, error.what());
    }
    return std::thread();
}

// For tests: while one lives, the first `allowed` thread starts of the process succeed and the
// others are refused as the system refuses them (EAGAIN).
class ThreadStartLimit
{
public:
    explicit ThreadStartLimit(int allowed);
    ~ThreadStartLimit();
    ThreadStartLimit(const ThreadStartLimit&) = delete;
    ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;
};

} // namespace platform
