// SIGTERM, SIGINT and SIGHUP are noted for the program to end by, and end it by themselves when it is
// stuck, waiting for a save under way; the program's last steps end at their deadline.
#include "platform/system/TerminationSignals.h"
#include "platform/files/SaveUnderWay.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Runs `body` in a child; how the child ended (-1 when it still ran after kChildLimit and was
// killed) and how long it took.
struct SEnd
{
    int status = 0;
    std::chrono::steady_clock::duration took{};
};

constexpr auto kChildLimit = 20s;

template <class Body>
SEnd InChild(Body body)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        body();
        _exit(99);
    }
    SEnd end;
    end.status = platform::testenv::WaitForChild(child, kChildLimit);
    end.took = std::chrono::steady_clock::now() - start;
    return end;
}

// As a program is started by a parent that blocks the signals (the mask outlives exec).
void BlockTheSignals()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM})
        sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

} // namespace

// The program goes on to its own end (the exit save), and then ends by the signal, as its parent
// expects of a program the signal ended.
TEST(platform_system_TerminationSignals, EachSignalIsNotedAndTheProgramEndsByItAtExit)
{
    for (const bool startedBlocked : {false, true})
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        {
            SCOPED_TRACE(startedBlocked ? "started with the signals blocked" : "started with none blocked");
            const SEnd end = InChild([signal, startedBlocked] {
                if (startedBlocked)
                    BlockTheSignals();
                EndOnTerminationSignals();
                if (TerminationRequested())
                    _exit(1);
                std::raise(signal);
                if (TerminationSignal() != signal)
                    _exit(2);
                // A second signal leaves the first as the reason.
                std::raise(signal == SIGTERM ? SIGINT : SIGTERM);
                std::exit(TerminationSignal() == signal ? 0 : 3);
            });
            ASSERT_TRUE(WIFSIGNALED(end.status)) << signal << " exited with " << WEXITSTATUS(end.status);
            EXPECT_EQ(WTERMSIG(end.status), signal);
        }
}

// A program stuck where nobody reads the request (a system call that does not return, a loop in
// the program's code) is ended by the signal's default action after the backstop's time.
TEST(platform_system_TerminationSignals, AStuckProgramIsEndedByTheSignalAfterTheBackstop)
{
    for (const bool startedBlocked : {false, true})
    {
        SCOPED_TRACE(startedBlocked ? "started with the signals blocked" : "started with none blocked");
        const SEnd end = InChild([startedBlocked] {
            if (startedBlocked)
                BlockTheSignals();
            EndOnTerminationSignals();
            std::raise(SIGINT);
            for (;;)
                pause();
        });
        ASSERT_TRUE(WIFSIGNALED(end.status));
        EXPECT_EQ(WTERMSIG(end.status), SIGINT);
        EXPECT_GE(end.took, std::chrono::seconds(kTerminationBackstopSeconds) - 100ms);
        EXPECT_LT(end.took, std::chrono::seconds(kTerminationBackstopSeconds) + 2s);
    }
}

// Started under nohup, the program keeps ignoring a closed terminal.
TEST(platform_system_TerminationSignals, AnIgnoredHangUpStaysIgnored)
{
    const SEnd end = InChild([] {
        std::signal(SIGHUP, SIG_IGN);
        EndOnTerminationSignals();
        std::raise(SIGHUP);
        std::exit(TerminationRequested() ? 1 : 0);
    });
    ASSERT_TRUE(WIFEXITED(end.status));
    EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

namespace {

// What the child said on standard error: it writes into a file that the parent reads.
struct SSaidEnd : SEnd
{
    std::string said;
};

template <class Body>
SSaidEnd InChildSaying(Body body)
{
    const std::string file = platform::testenv::TestFolder("termination") + "/stderr";
    SSaidEnd end;
    static_cast<SEnd&>(end) = InChild([&] {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        body();
    });
    std::ifstream in(file);
    end.said.assign(std::istreambuf_iterator<char>(in), {});
    return end;
}

void SleepSeconds(unsigned seconds)
{
    timespec wait{static_cast<time_t>(seconds), 0};
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

} // namespace

// A save under way when the backstop comes is waited for, a file at a time and between its files,
// so that it is never cut halfway: here two files of two seconds each, longer than the backstop.
TEST(platform_system_TerminationSignals, TheBackstopWaitsForASaveUnderWay)
{
    const SSaidEnd end = InChildSaying([] {
        EndOnTerminationSignals();
        {
            const SaveUnderWay save;
            std::raise(SIGTERM);
            for (int file = 0; file < 2; ++file)
            {
                const SaveUnderWay writing;
                SleepSeconds(2);
            }
        }
        _exit(7);
    });
    ASSERT_TRUE(WIFEXITED(end.status)) << end.said;
    EXPECT_EQ(WEXITSTATUS(end.status), 7);
    EXPECT_EQ(end.said, "");
}

// A file that takes longer than its bound is cut there, and the cut is said.
TEST(platform_system_TerminationSignals, ASaveStuckPastItsBoundIsCutAndSaidSo)
{
    const SSaidEnd end = InChildSaying([] {
        EndOnTerminationSignals();
        const SaveUnderWay writing;
        std::raise(SIGTERM);
        for (;;)
            pause();
    });
    ASSERT_TRUE(WIFSIGNALED(end.status));
    EXPECT_EQ(WTERMSIG(end.status), SIGTERM);
    EXPECT_GE(end.took, std::chrono::seconds(kSaveFileBoundSeconds) - 100ms);
    EXPECT_LT(end.took, std::chrono::seconds(kSaveFileBoundSeconds) + 3s);
    EXPECT_EQ(end.said, "The save was cut: a file of it had not been written 10 seconds after it began, and the game "
                        "ends without it.\n");
}

// The program's last steps end at their deadline, said, with the status asked for or by the
// signal that asked the program to end; the deadline takes the backstop's place.
TEST(platform_system_TerminationSignals, LastStepsThatDoNotEndAreEndedAtTheirDeadline)
{
    for (const int signal : {0, SIGINT})
    {
        SCOPED_TRACE(signal);
        const SSaidEnd end = InChildSaying([signal] {
            EndOnTerminationSignals();
            if (signal != 0)
                std::raise(signal);
            EndWithin(kTerminationBackstopSeconds + 1, "the test's last steps", 5);
            for (;;)
                pause();
        });
        if (signal == 0)
        {
            ASSERT_TRUE(WIFEXITED(end.status));
            EXPECT_EQ(WEXITSTATUS(end.status), 5);
        }
        else
        {
            ASSERT_TRUE(WIFSIGNALED(end.status));
            EXPECT_EQ(WTERMSIG(end.status), signal);
        }
        EXPECT_GE(end.took, std::chrono::seconds(kTerminationBackstopSeconds + 1) - 100ms);
        EXPECT_EQ(end.said, "The game ends without waiting for the test's last steps, which had not ended in time.\n");
    }
}
