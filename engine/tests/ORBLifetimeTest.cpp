// The engine singleton: creation, the version check and the reference count.
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ORBLifetime, EveryCreateAddsAReferenceToTheOneEngine)
{
    ORB* first = orbCreate();
    ORB* second = orbCreate();
    EXPECT_EQ(first, second);
    first->System_SetStateInt(ORB_SCREENWIDTH, 1024);

    first->Release();
    // Still alive: the second reference holds it.
    ORB* third = orbCreate();
    EXPECT_EQ(third->System_GetStateInt(ORB_SCREENWIDTH), 1024);
    third->Release();

    second->Release();
    // The last release destroyed it: a new engine starts from the defaults.
    EngineRef fresh;
    EXPECT_EQ(fresh->System_GetStateInt(ORB_SCREENWIDTH), 800);
}

TEST(ORBLifetime, VersionCheckCreatesOnlyForTheRightVersion)
{
    EXPECT_EQ(orbCreateChecked(0x181), nullptr);
    EXPECT_EQ(orbCreateChecked(0), nullptr);

    EngineRef engine;
    engine->System_SetStateInt(ORB_SCREENWIDTH, 640);
    ORB* checked = orbCreateChecked(ORB_VERSION);
    ASSERT_EQ(checked, &*engine);
    checked->Release();
    EXPECT_EQ(engine->System_GetStateInt(ORB_SCREENWIDTH), 640);
}

TEST(ORBLifetime, ReferencesTakenAndDroppedOnManyThreads)
{
    EngineRef engine;
    engine->System_SetStateInt(ORB_SCREENHEIGHT, 700);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
                orbCreate()->Release();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(engine->System_GetStateInt(ORB_SCREENHEIGHT), 700);
}
