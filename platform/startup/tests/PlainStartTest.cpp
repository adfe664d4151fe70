// The plain start, asked for in the environment, turns the start-up's helpers off.
#include "platform/startup/FastStart.h"
#include "platform/startup/HeapFill.h"

#include <cstdlib>

#include <gtest/gtest.h>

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

// The heap's reserve is neither filled nor waited for.
TEST(platform_PlainStart, FillsNoHeapAhead)
{
    for (const bool plain : {false, true})
    {
        if (plain)
            setenv(platform::startup::kPlainStartVariable, "1", 1);
        bool waited = false;
        {
            const platform::HeapReserve reserve(1 << 20, [&waited] { waited = true; });
        }
        EXPECT_EQ(waited, !plain);
        unsetenv(platform::startup::kPlainStartVariable);
    }
}
