// An exclusive lock on a file that the system drops when its process ends in any way.
#pragma once

#include <string>

namespace platform {

// Taken without waiting when made, held while the object lives. The lock is
// advisory: it keeps out only programs that ask for it too (a second copy of
// the game), and as the system releases it with the process, a crash never
// leaves it stuck. Its file stays where it is and holds nothing. Deleting the
// file, or its folder, does not free the lock while its holder runs.
class FileLock
{
public:
    enum class State
    {
        Held,           // this object holds the lock
        HeldElsewhere,  // another process holds it
        Failed,         // the file cannot be opened or locked
    };

    // Opens `path` exactly as written ("\" turned into "/"), creating the file
    // when it is missing, and tries to lock it. When the file cannot be
    // opened (Failed), another copy asking for the same path is still refused
    // when the same user runs it; another user's holder of the path's name
    // never refuses it (any user can take a name), only the file's lock does.
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State GetState() const { return m_state; }
    // The system's error number when the state is Failed, else 0.
    int GetError() const { return m_error; }

private:
    int m_fd = -1;
    int m_name = -1;  // the socket that holds the path's name
    State m_state = State::Failed;
    int m_error = 0;
};

} // namespace platform
