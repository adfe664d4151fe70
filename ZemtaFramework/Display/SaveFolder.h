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

// The first of the roaming, the common and the local application-data folder (with subFolder)
// that is the player's alone (platform::WhyFolderIsNotPrivate; one that another user owns or
// can write is passed over, with a warning in the game log) and passes WriteTest, or that fails
// it but already holds files (an earlier run's saves: it is kept, with an error in the game log).
// When none does, the warning "Unable to find suitable folder to save data." goes to the game log
// and the fallback is returned, as given: it is locked and tried as the others are, written to or
// not, but only when it is the player's alone too (else TakeSaveFolderFindings says why no folder
// is). Each folder's lock is asked first: a folder that another copy of the game holds is the one
// found, and nothing is written into it. The folder found keeps its files private
// (platform::KeepFilesPrivate).
std::string FindSaveFolder(const std::string& subFolder, const std::string& fallback,
                           const SpecialFolderLookup& lookup = platform::SpecialFolderPath);

// What FindSaveFolder found out about the folder it returned.
struct SSaveFolderFindings
{
    std::unique_ptr<platform::FileLock> lock;  // on its "app.lock"; null when it is not the player's alone
    std::string problem;                       // then why no folder is, for the player
    bool writable = false;                     // it passed WriteTest
};

// The findings of the last FindSaveFolder, handed over once: the lock stays held by the caller.
SSaveFolderFindings TakeSaveFolderFindings();

// Writes and deletes folder + "writetest.dat"; true when the bytes could be written.
// An empty folder tests the working folder.
bool WriteTest(const std::string& folder);
