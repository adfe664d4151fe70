// The game API tests' bench: the media bench's engine with its audio manager and entity manager,
// the game's bindings registered, and a scratch folder per test.
#pragma once

#include "Brackwen/Engine/Media/tests/MediaFixture.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

class GameApi : public MediaFixture
{
protected:
    GameApi()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::string(std::getenv("ORB_TEST_TMP")) + "/api/" + info->test_suite_name() + "." + info->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    // An empty file (its folders made) inside the test's folder; returns its path.
    std::string Touch(const std::string& relative, const std::string& content = "")
    {
        const std::filesystem::path path = std::filesystem::path(folder) / relative;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(platform::WriteFileAtomically(path.string(), content));
        return path.string();
    }

    // A Lua global holding a copy of the text.
    void SetText(const std::string& global, const std::string& text)
    {
        luabind::globals(GetScriptHost()->GetState())[global] = text;
    }

    std::string folder;
};
