// The exclusive lock of a running program, tried from a second process.
#include "platform/files/FileLock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::FileLock;

std::string LockPath()
{
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/file-lock";
    std::filesystem::create_directories(folder);
    return folder + "/app.lock";
}

// A child process that takes the lock, says so through a pipe and then waits to be killed.
pid_t HoldLockInChild(const std::string& path)
{
    int ready[2];
    EXPECT_EQ(0, pipe(ready));
    const pid_t child = fork();
    if (child == 0)
    {
        FileLock lock(path);
        const char state = lock.GetState() == FileLock::State::Held ? 'y' : 'n';
        if (write(ready[1], &state, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(ready[1]);
    char state = 0;
    EXPECT_EQ(1, read(ready[0], &state, 1));
    close(ready[0]);
    EXPECT_EQ('y', state) << "the child took the lock";
    return child;
}

TEST(FileLock, IsRefusedWhileAnotherProcessHoldsItAndFreeOnceThatProcessDies)
{
    const std::string path = LockPath();
    const pid_t child = HoldLockInChild(path);
    ASSERT_GT(child, 0);
    EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(path).GetState());

    // Killed without a chance to clean up, as a crash would end it.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    FileLock lock(path);
    EXPECT_EQ(FileLock::State::Held, lock.GetState());
    EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(path).GetState()) << "a second opening in one process too";
}

TEST(FileLock, ReleasedWhenTheHolderGoes)
{
    const std::string path = LockPath();
    {
        FileLock first(path);
        ASSERT_EQ(FileLock::State::Held, first.GetState());
    }
    EXPECT_EQ(FileLock::State::Held, FileLock(path).GetState());
    EXPECT_TRUE(std::filesystem::exists(path)) << "the file stays; only the lock goes";
}

TEST(FileLock, AFolderThatCannotHoldTheFileFails)
{
    FileLock lock(LockPath() + "-missing-folder/app.lock");
    EXPECT_EQ(FileLock::State::Failed, lock.GetState());
    EXPECT_NE(0, lock.GetError());
}

// The folder is deleted while a process holds the lock, and made again by the next one, as a
// second copy of the game makes its save folder: the lock still refuses it, until its holder ends.
TEST(FileLock, DeletingTheFolderDoesNotFreeIt)
{
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/file-lock-deleted";
    const std::string path = folder + "/app.lock";
    std::filesystem::create_directories(folder);
    const pid_t child = HoldLockInChild(path);
    ASSERT_GT(child, 0);

    std::filesystem::remove_all(folder);
    EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(path).GetState()) << "the folder is gone";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(path).GetState()) << "the folder is made again";
    EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(folder + "/./app.lock").GetState()) << "named otherwise";

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(FileLock::State::Held, FileLock(path).GetState());
}

// Another local user takes the name that stands for the path before the player's game starts
// (it cannot open the file in the player's folder, but it holds the name): that proves no copy
// of the player's game, so the lock is taken. Needs root, to run the holder as another user.
TEST(FileLock, AnotherUsersHolderOfTheNameDoesNotCount)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a holder as another user";
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/file-lock-other-user";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0755);
    const std::string path = folder + "/app.lock";

    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const uid_t nobody = 65534;
        if (setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        // A holder that cannot reach the folder would name the path otherwise.
        char resolved[PATH_MAX];
        if (!realpath(folder.c_str(), resolved))
        {
            if (write(ready[1], "s", 1) != 1)
                _exit(2);
            _exit(0);
        }
        FileLock lock(path);
        const char state = lock.GetState() == FileLock::State::Failed ? 'f' : 'n';
        if (write(ready[1], &state, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(ready[1]);
    char state = 0;
    EXPECT_EQ(1, read(ready[0], &state, 1));
    close(ready[0]);
    if (state == 's')
    {
        waitpid(child, nullptr, 0);
        GTEST_SKIP() << "the test's folder is out of another user's reach";
    }
    EXPECT_EQ('f', state) << "the other user holds the name but not the file";

    {
        FileLock lock(path);
        EXPECT_EQ(FileLock::State::Held, lock.GetState());
        // The file's lock still keeps out a second copy of this user.
        EXPECT_EQ(FileLock::State::HeldElsewhere, FileLock(path).GetState());
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace
