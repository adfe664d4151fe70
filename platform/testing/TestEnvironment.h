// Tests that change the environment: a variable set for one scope, a scratch folder, and
// stand-ins for the programs the game starts.
#pragma once

#include "platform/files/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace platform::testenv {

// Sets (or, with null, removes) an environment variable and restores it when the scope ends.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// An empty folder of that name in the test's scratch folder (ORB_TEST_TMP).
inline std::string TestFolder(const std::string& name)
{
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes an executable shell script `folder`/`name` that appends one line to `journal` per run:
// its name and its arguments, each followed by "|". Its exit status is that of the shell command `last`, which
// may look at the arguments ("[ \"$1\" = set ]").
inline void WriteFakeProgram(const std::string& folder, const std::string& name, const std::string& journal,
                             const std::string& last = "true")
{
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s|' \"${0##*/}\" \"$@\" >> '" << journal << "'\necho >> '" << journal
                        << "'\n" << last << "\n";
    ::chmod(path.c_str(), 0755);
}

// The whole text of a file a fake program wrote; empty when there is none.
inline std::string Journal(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text, ReadLimit::Text);
    return text;
}

} // namespace platform::testenv
