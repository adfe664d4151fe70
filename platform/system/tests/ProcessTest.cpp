// Programs run with an argument vector: what they receive, and what their ending tells.
#include "platform/system/Process.h"

#include "platform/files/Files.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using platform::testenv::Journal;
using platform::testenv::ScopedEnv;
using platform::testenv::TestFolder;
using platform::testenv::WriteFakeProgram;

TEST(platform_system_Process, RunProgramPassesEachArgumentAsItIsWithoutAShell)
{
    const std::string bin = TestFolder("run-args");
    WriteFakeProgram(bin, "tool", bin + "/journal");
    ScopedEnv path("PATH", bin.c_str());

    const std::string tricky = "a b; touch " + bin + "/pwned $(id) 'q' \"\" *";
    EXPECT_TRUE(RunProgram({"tool", tricky, "", "x"}, 10.0));
    // Waited for: the journal is complete when the call returns.
    EXPECT_EQ(Journal(bin + "/journal"), "tool|" + tricky + "||x|\n");
    EXPECT_FALSE(std::filesystem::exists(bin + "/pwned"));
}

TEST(platform_system_Process, RunProgramTellsSuccessOnlyForAProgramThatEndsWithStatusZero)
{
    const std::string bin = TestFolder("run-status");
    WriteFakeProgram(bin, "ok", bin + "/journal");
    WriteFakeProgram(bin, "fails", bin + "/journal", "exit 3");
    WriteFakeProgram(bin, "killed", bin + "/journal", "kill -9 $$");
    ScopedEnv path("PATH", bin.c_str());

    struct Case { std::vector<std::string> argv; bool result; };
    const Case cases[] = {
        {{"ok"}, true},
        {{bin + "/ok"}, true},
        {{"fails"}, false},
        {{"killed"}, false},
        {{"no-such-program"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunProgram(c.argv, 10.0), c.result) << (c.argv.empty() ? "(empty)" : c.argv[0]);
}

TEST(platform_system_Process, RunProgramGivesUpOnAProgramThatDoesNotEnd)
{
    const std::string bin = TestFolder("run-hang");
    WriteFakeProgram(bin, "hangs", bin + "/journal", "while :; do :; done");
    ScopedEnv path("PATH", bin.c_str());
    // Returns (the program killed) instead of waiting for it.
    EXPECT_FALSE(RunProgram({"hangs"}, 0.05));
}

TEST(platform_system_Process, StartProgramDoesNotWait)
{
    const std::string bin = TestFolder("start");
    // The program waits for a file that only the test makes after StartProgram returned.
    WriteFakeProgram(bin, "waits", bin + "/journal", "while [ ! -e '" + bin + "/go' ]; do :; done");
    ScopedEnv path("PATH", bin.c_str());
    EXPECT_TRUE(StartProgram({"waits", "arg"}));
    EXPECT_TRUE(WriteFileAtomically(bin + "/go", ""));
    EXPECT_FALSE(StartProgram({"no-such-program"}));
    EXPECT_FALSE(StartProgram({}));
}

// The tests' wait for their own children: a child that cannot be waited for (collected already, a
// failed fork's number) is no child that exited with status 0.
TEST(platform_system_Process, TheTestsWaitGivesNoStatusForAChildItCannotWaitFor)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(platform::testenv::WaitForChild(child, std::chrono::seconds(5)), -1);
    EXPECT_EQ(platform::testenv::WaitForChild(-1, std::chrono::seconds(5)), -1);
}
