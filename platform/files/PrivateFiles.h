// Inside the files layer: which paths lie in the player's own folders (KeepFilesPrivate).
#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// True when the native path lies below a folder given to KeepFilesPrivate.
bool IsPrivatePath(const std::string& nativePath);

// The mode a new file at that path is made with: the player's alone in the player's folders,
// else as the umask says.
mode_t NewFileMode(const std::string& nativePath);

// The open flags that keep a link in place of a file of the player's folders from being followed.
int PrivateOpenFlags(const std::string& nativePath);

} // namespace platform
