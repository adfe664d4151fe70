// Finding a folder where the game can write its save data.
#pragma once

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"

#include <functional>
#include <memory>
#include <string>

// The platform's special folders by id; replaceable so that a caller can point the search
// somewhere else than the real folders.
using SpecialFolderLookup = std::function<std::string(platform::SpecialFolder)>;

// The special folder of that id (26, 35, 28, ...) + "\" + subFolder, ending in "\", with the
// missing levels created; empty when the platform has no such folder. Levels that exist in
// another letter case are named as they are on disk, so that files below can be opened by their
// exact names; the "\" separators stay as they are.
std::string GetFolderPath(int folderId, const std::string& subFolder,
                          const SpecialFolderLookup& lookup = platform::SpecialFolderPath);

// The folder the game keeps its saves in, with the lock that keeps a second copy off it.
struct SSaveFolder
{
    std::string path;                         // as GetFolderPath names it; empty when none is safe
    std::unique_ptr<platform::FileLock> lock;  // on path + "app.lock"; null without a path
    std::string problem;                      // why no folder was found, for the player
    bool writable = false;                    // it passed WriteTest
};

// The first of the roaming, the common and the local application-data folder (with subFolder)
// that is the player's alone (platform::WhyFolderIsNotPrivate; one that another user owns or
// can write is passed over, with a warning in the game log) and passes WriteTest, or that fails
// it but already holds files (an earlier run's saves: it is kept, with an error in the game log).
// Each folder's lock is asked first: a folder that another copy of the game holds is the one
// found, and nothing is written into it. The folder found keeps its files private
// (platform::KeepFilesPrivate).
SSaveFolder FindSaveFolder(const std::string& subFolder,
                           const SpecialFolderLookup& lookup = platform::SpecialFolderPath);

// Writes and deletes folder + "writetest.dat"; true when the bytes could be written.
// An empty folder tests the working folder.
bool WriteTest(const std::string& folder);
