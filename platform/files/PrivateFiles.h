// Inside the files layer: which paths lie in the player's own folders (KeepFilesPrivate).
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/types.h>

namespace platform {

// True when the native path lies below a folder given to KeepFilesPrivate.
bool IsPrivatePath(const std::string& nativePath);
// That folder, ending in "/" (the longest when several hold the path), or "".
std::string PrivateFolderOf(const std::string& nativePath);

// The mode a new file at that path is made with: the player's alone in the player's folders,
// else as the umask says.
mode_t NewFileMode(const std::string& nativePath);

// The folder a path's file lies in, opened for the *at calls, and the file's name in it. Below a
// folder given to KeepFilesPrivate every level down from that folder is opened without following
// a link (O_NOFOLLOW), and ".." is the level before by the names (no level being a link), never
// above that folder, so that nothing there is reached through a link; the file itself is then
// opened with O_NOFOLLOW too (OpenFlags). A path outside the player's folders is left to the
// system as it stands: the folder is AT_FDCWD and the name the whole path.
class CPlace
{
public:
    explicit CPlace(const std::string& nativePath);
    ~CPlace();
    CPlace(const CPlace&) = delete;
    CPlace& operator=(const CPlace&) = delete;

    // False, with errno set (ELOOP where a level is a link), when the folder could not be opened.
    bool IsOpen() const { return m_folder != -1; }
    int Folder() const { return m_folder; }
    const char* Name() const { return m_name.c_str(); }
    // O_NOFOLLOW in the player's folders, else nothing.
    int OpenFlags() const { return m_private ? O_NOFOLLOW : 0; }

private:
    int m_folder = -1;
    std::string m_name;
    bool m_private = false;
};

// The folder itself, opened as CPlace opens a file's folder (O_RDONLY | O_DIRECTORY), with the
// missing levels below the player's folder made (0700) on the way when asked; -1 with errno set
// when it cannot be.
int OpenFolder(const std::string& nativePath, bool makeFolders = false);

} // namespace platform
