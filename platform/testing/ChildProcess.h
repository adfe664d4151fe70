// A test's child process, started with its output kept in files and waited for without waiting
// for ever.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace platform::testenv {

// Starts `program` with `arguments` in the folder `folder`, with the environment `environment`
// (entries "NAME=value", ending with null); its standard output and error go to the files `out`
// and `err`, made afresh. The child, or 0 when it cannot be started.
inline pid_t StartWritingTo(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, const std::string& out, const std::string& err,
                            char* const* environment)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environment) != 0)
        child = 0;
    posix_spawn_file_actions_destroy(&files);
    return child;
}

// How the child ended (its waitpid status), or -1 when it still ran after `limit`: it is killed
// then, so that a test waiting for it fails instead of hanging. -1 too, said on standard error,
// when it cannot be waited for (a failed fork's number, no child of this process, one already
// collected): never the status of a child that exited with 0.
inline int WaitForChild(pid_t child, std::chrono::steady_clock::duration limit)
{
    if (child <= 0)
    {
        std::fprintf(stderr, "no child to wait for (%d)\n", static_cast<int>(child));
        return -1;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (pid_t ended; (ended = waitpid(child, &status, WNOHANG)) != child;)
    {
        if (ended < 0 && errno != EINTR)
        {
            std::fprintf(stderr, "waiting for child %d: %s\n", static_cast<int>(child), std::strerror(errno));
            return -1;
        }
        if (std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

} // namespace platform::testenv
