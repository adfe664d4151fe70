// SIGTERM, SIGINT and SIGHUP are noted for the program to end by, and end it by themselves when it is stuck.
#include "platform/system/TerminationSignals.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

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
