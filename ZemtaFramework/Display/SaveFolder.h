// Finding a folder where the game can write its save data.
#pragma once

#include "platform/files/Files.h"

#include <functional>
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
// that passes WriteTest, or that fails it but already holds files (an earlier run's saves: it is
// kept, with an error in the game log); the fallback, with a warning in the game log, when none
// does.
std::string FindSaveFolder(const std::string& subFolder, const std::string& fallback,
                           const SpecialFolderLookup& lookup = platform::SpecialFolderPath);

// Writes and deletes folder + "writetest.dat"; true when the bytes could be written.
// An empty folder tests the working folder.
bool WriteTest(const std::string& folder);
