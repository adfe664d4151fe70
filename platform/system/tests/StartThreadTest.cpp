// Starting threads where the system has none to give: nothing escapes, and the reason is said.
#include "platform/system/StartThread.h"
#include "platform/testing/AddressSpaceCap.h"
#include "platform/testing/SanitizedBuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Under a test's limit the first starts run their work and the rest come back empty, each with
// the reason the system gives; past the limit's life, threads start again.
TEST(platform_StartThread, StartsWhatTheLimitAllowsAndSaysWhyNotTheRest)
{
    for (int allowed : {0, 1, 3})
    {
        SCOPED_TRACE(allowed);
        std::atomic<int> ran{0};
        std::vector<std::thread> started;
        std::vector<std::string> reasons;
        {
            const platform::ThreadStartLimit limit(allowed);
            for (int n = 0; n < 4; ++n)
            {
                std::string reason;
                started.push_back(platform::StartThread([&ran] { ++ran; }, &reason));
                reasons.push_back(reason);
            }
        }
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_EQ(started[n].joinable(), n < allowed) << n;
            EXPECT_EQ(reasons[n], n < allowed ? "" : "refused by a test's limit: Resource temporarily unavailable")
                << n;
            if (started[n].joinable())
                started[n].join();
        }
        EXPECT_EQ(ran, allowed);
    }
    std::thread after = platform::StartThread([] {});
    ASSERT_TRUE(after.joinable());
    after.join();
}

// A process that can map no more thread stacks (under a cap on its address space) gets an empty
// thread and the system's reason, where std::thread would have thrown.
TEST(platform_StartThread, UnderAnAddressSpaceCapNothingEscapes)
{
    if (platform::testenv::kSanitizedAllocator)
        GTEST_SKIP() << "the sanitizers' allocators need more address space than the cap leaves";
    const int status = platform::testenv::ExitStatusWithoutThreads([] {
        std::string reason;
        std::thread thread = platform::StartThread([] {}, &reason);
        if (thread.joinable())
        {
            thread.join();
            return 1;
        }
        return reason.empty() ? 2 : 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
