// Shared pieces of the resource script tests: the stand-in engine, scratch
// scripts and the engine-log lines they produce.
#pragma once

#include "engine/Resource/orbResourceManager.h"
#include "engine/testing/RecordingORB.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ResScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Short folder names: scripts name these files, and a token holds at
        // most 127 characters.
        static int tests = 0;
        m_folder = std::string(std::getenv("ORB_TEST_TMP")) + "/r" + std::to_string(++tests);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    // Writes a file into the test's scratch folder and returns its path.
    std::string Write(const std::string& name, const std::string& contents)
    {
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(platform::WriteFileAtomically(path, contents));
        return path;
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::unique_ptr<orbResourceManager> Load(const std::string& script)
    {
        return std::make_unique<orbResourceManager>(Write("main.res", script).c_str());
    }

    // The message for a token of main.res, as the parser logs it.
    std::string Message(int line, const std::string& text) const
    {
        return Path("main.res") + ", line " + std::to_string(line) + ": " + text;
    }

    bool Logged(const std::string& line) const
    {
        return std::find(orb.logLines.begin(), orb.logLines.end(), line) != orb.logLines.end();
    }

    // Lines that are messages of the script parser (the engine may log its
    // own failures besides).
    std::vector<std::string> ScriptMessages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : orb.logLines)
            if (line.rfind(m_folder, 0) == 0 || line.rfind("Script '", 0) == 0)
                messages.push_back(line);
        return messages;
    }

    RecordingORB orb;
    std::string m_folder;
};
