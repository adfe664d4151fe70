// Brackwen::CValueHolderPointer: references of handles, assignment, the last
// reference's callback, and handles shared between threads.
#include "Brackwen/Engine/ResourceCache/CValueHolderPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Brackwen::CValueHolder;
using Brackwen::CValueHolderPointer;

// An owner that drops the last reference as the cache does, and counts.
struct SOwner
{
    using Holder = CValueHolder<int>;
    std::atomic<int> lastReleases{0};
    std::atomic<int> destroyed{0};

    void OnReleased(Holder* holder)
    {
        ++lastReleases;
        if (holder->Release() == 0)
        {
            ++destroyed;
            delete holder;
        }
    }
};

using Handle = CValueHolderPointer<int, SOwner>;

TEST(CValueHolderPointer, EachHandleCountsOneReference)
{
    SOwner owner;
    auto* holder = new SOwner::Holder(42);
    {
        Handle first(&owner, holder, &SOwner::OnReleased);
        EXPECT_EQ(holder->Count(), 1);
        Handle copy(first);
        EXPECT_EQ(holder->Count(), 2);
        EXPECT_EQ(copy.Get(), 42);
        Handle assigned;
        EXPECT_EQ(assigned.Get(), 0);
        assigned = copy;
        EXPECT_EQ(holder->Count(), 3);
        copy.Release();
        EXPECT_EQ(copy.Get(), 0);
        EXPECT_EQ(holder->Count(), 2);
        copy.Release();  // an empty handle has nothing left to drop
        EXPECT_EQ(holder->Count(), 2);
        EXPECT_EQ(owner.lastReleases, 0);
    }
    // Only the very last reference reaches the owner.
    EXPECT_EQ(owner.lastReleases, 1);
    EXPECT_EQ(owner.destroyed, 1);
}

TEST(CValueHolderPointer, AddRefKeepsTheHolderPastItsLastHandle)
{
    SOwner owner;
    auto* holder = new SOwner::Holder(7);
    {
        Handle handle(&owner, holder, &SOwner::OnReleased);
        handle.AddRef();
        EXPECT_EQ(holder->Count(), 2);
        Handle().AddRef();  // nothing for an empty handle
    }
    // The added reference outlives every handle; only its taker drops it, as the cache's
    // ReleaseTexture does.
    EXPECT_EQ(holder->Count(), 1);
    EXPECT_EQ(owner.lastReleases, 0);
    owner.OnReleased(holder);
    EXPECT_EQ(owner.destroyed, 1);
}

TEST(CValueHolderPointer, AssigningTheOnlyHandleToItselfKeepsTheValue)
{
    SOwner owner;
    auto* holder = new SOwner::Holder(7);
    Handle only(&owner, holder, &SOwner::OnReleased);
    Handle& alias = only;
    only = alias;
    EXPECT_EQ(owner.destroyed, 0);
    EXPECT_EQ(holder->Count(), 1);
    EXPECT_EQ(only.Get(), 7);

    // Assigning a handle on another holder drops the old one's last reference.
    Handle other(&owner, new SOwner::Holder(8), &SOwner::OnReleased);
    only = other;
    EXPECT_EQ(owner.destroyed, 1);
    EXPECT_EQ(only.Get(), 8);
    only = Handle();
    EXPECT_EQ(only.Get(), 0);
    EXPECT_EQ(owner.destroyed, 1);  // `other` still holds 8
}

TEST(CValueHolderPointer, WithoutAnOwnerTheHolderIsDeletedAtZero)
{
    auto value = std::make_shared<int>(1);
    {
        CValueHolderPointer<std::shared_ptr<int>, SOwner> handle(nullptr, new CValueHolder<std::shared_ptr<int>>(value),
                                                                 nullptr);
        CValueHolderPointer<std::shared_ptr<int>, SOwner> copy(handle);
        EXPECT_EQ(value.use_count(), 2);
    }
    EXPECT_EQ(value.use_count(), 1);
}

TEST(CValueHolderPointer, HandlesCopiedAndDroppedOnManyThreadsReleaseOnce)
{
    SOwner owner;
    Handle shared(&owner, new SOwner::Holder(5), &SOwner::OnReleased);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 2000; ++i)
            {
                Handle copy(shared);
                Handle assigned;
                assigned = copy;
                assigned = shared;
                EXPECT_EQ(assigned.Get(), 5);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(owner.lastReleases, 0);
    shared.Release();
    EXPECT_EQ(owner.lastReleases, 1);
    EXPECT_EQ(owner.destroyed, 1);
}

} // namespace
