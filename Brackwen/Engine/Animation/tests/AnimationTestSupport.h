// The animation tests' surroundings: one stand-in engine for the whole program (the process-wide
// texture cache keeps the engine it was made with), picture files and the game log's entries.
#pragma once

#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/testing/RecordingORB.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Made before the cache and never destroyed, since the cache never is.
inline RecordingORB& Orb()
{
    static RecordingORB* orb = new RecordingORB;
    return *orb;
}

class AnimationFixture : public ::testing::Test
{
protected:
    AnimationFixture()
    {
        Orb();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::string(std::getenv("ORB_TEST_TMP")) + "/pictures/" + info->test_suite_name() + "." +
                 info->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        log = std::make_unique<CGameLogCapture>(std::string(info->name()) + ".Log.html");
        Orb().ClearRecording();
    }

    std::string WritePng(const std::string& name, int width, int height, std::uint32_t color = 0xFF336699)
    {
        const std::string path = folder + "/" + name;
        const fixtures::Bytes bytes = fixtures::MakePng(std::vector<std::uint32_t>(width * height, color), width, height);
        EXPECT_TRUE(platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }

    static int LiveTextures() { return Orb().LiveTextures(); }

    std::string folder;
    std::unique_ptr<CGameLogCapture> log;
};
