// SIGTERM, SIGINT and SIGHUP are noted for the program to end by, and end it by themselves when it is
// stuck, waiting for a save under way up to its bound; the program's last steps end at their deadline.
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
#include <functional>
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

// A save has one bound in all, from its start, whatever asked the end and however many files it
// writes; later saves do not move it. A save cut there leaves no temporary file, and says which
// file it did not write. A save that ends in time leaves the program to its own end.
TEST(platform_system_TerminationSignals, ASaveHasOneBoundAndACutIsSaidWithTheFileItCut)
{
    const std::string folder = platform::testenv::TestFolder("termination-save");
    const std::string temporary = "save.xml.tmp1-0";
    const std::string target = folder + "/save.xml";
    // Writes a file that never ends, as a save on a disk that does not answer.
    const auto stuckFile = [&] {
        const int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        close(openat(at, temporary.c_str(), O_WRONLY | O_CREAT, 0600));
        const FileUnderWay writing(at, temporary, target);
        for (;;)
            pause();
    };
    const std::string cut = "The save was cut: it had not ended 10 seconds after it began. Not written: ";
    const std::string rest = "the rest of the save; every file is whole, old or new.\n";
    const struct
    {
        const char* why;
        int signal;  // 0: the window's close, which sends none
        bool exitSave;
        std::function<void()> save;
        int endedWith;  // the status, or the signal
        std::chrono::seconds took;
        std::string said;
    } cases[] = {
        {"a file stuck, after a signal", SIGTERM, true, stuckFile, SIGTERM, 10s, cut + target + " and " + rest},
        {"a file stuck, after the window's close", 0, true, stuckFile, 0, 10s, cut + target + " and " + rest},
        {"five files of four seconds", SIGTERM, true,
         [] {
             for (int file = 0; file < 5; ++file)
             {
                 const SaveUnderWay writing;
                 SleepSeconds(4);
             }
             _exit(7);
         },
         SIGTERM, 10s, cut + rest},
        // Each save begins anew (finalizers that save, one file each, as the scripts close): the
        // one under way when the backstop comes, the second, fixes the bound.
        {"saves one after another, no exit save", SIGTERM, false,
         [] {
             for (;;)
             {
                 const SaveUnderWay writing;
                 SleepSeconds(2);
             }
         },
         SIGTERM, 12s, cut + rest},
        {"a save that ends in time", 0, true,
         [] {
             SleepSeconds(1);
         },
         7, 12s, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        const SSaidEnd end = InChildSaying([&c] {
            EndOnTerminationSignals();
            if (c.signal != 0)
                std::raise(c.signal);
            if (c.exitSave)
            {
                const ExitSave saving;
                c.save();
            }
            else
                c.save();
            // The exit save's bound, come after the save, ends nothing.
            SleepSeconds(11);
            _exit(7);
        });
        if (c.signal != 0)
        {
            ASSERT_TRUE(WIFSIGNALED(end.status)) << end.said;
            EXPECT_EQ(WTERMSIG(end.status), c.endedWith);
        }
        else
        {
            ASSERT_TRUE(WIFEXITED(end.status)) << end.said;
            EXPECT_EQ(WEXITSTATUS(end.status), c.endedWith);
        }
        EXPECT_GE(end.took, c.took - 100ms);
        EXPECT_LT(end.took, c.took + 2s);
        EXPECT_EQ(end.said, c.said);
        EXPECT_FALSE(std::ifstream(folder + "/" + temporary).is_open()) << "the temporary file is left";
    }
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
