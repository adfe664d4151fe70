// The plain start: none of the start-up's helpers starts a thread, fills memory or loads a driver.
#include "platform/startup/DriverPreload.h"
#include "platform/startup/FastStart.h"
#include "platform/startup/HeapFill.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

int Threads()
{
    int threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

} // namespace

TEST(platform_PlainStart, IsAskedForByTheVariableSetToAnythingButEmptyOrZero)
{
    const struct
    {
        const char* value;
        bool plain;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases)
    {
        if (c.value)
            setenv(platform::startup::kPlainStartVariable, c.value, 1);
        else
            unsetenv(platform::startup::kPlainStartVariable);
        EXPECT_EQ(platform::startup::PlainStart(), c.plain) << (c.value ? c.value : "unset");
    }
    unsetenv(platform::startup::kPlainStartVariable);
}

// The preload holds its thread until the first frame or its end, and the reserve's thread waits
// for its go: while they live, their threads are there, unless the plain start is asked for.
TEST(platform_PlainStart, StartsNoPreloadAndNoHeapFill)
{
    for (const bool plain : {false, true})
    {
        SCOPED_TRACE(plain ? "plain" : "usual");
        if (plain)
            setenv(platform::startup::kPlainStartVariable, "1", 1);
        const int before = Threads();
        {
            const platform::DriverPreload preload;
            const platform::HeapReserve reserve(1 << 20, [] { platform::DriverPreload::WaitForLoading(); });
            platform::FillThreadHeap(1 << 20);
            EXPECT_EQ(Threads() > before, !plain);
        }
        unsetenv(platform::startup::kPlainStartVariable);
    }
}
