// Where a benchmark keeps what it makes for itself (pictures, movies, a player's profile): a
// folder of the user's cache, so that nothing is left in the shared temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// $XDG_CACHE_HOME/NAME, or ~/.cache/NAME when it is unset; the folder is made.
inline std::filesystem::path BenchCacheFolder(const std::string& name)
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path root;
    if (cache && *cache)
        root = cache;
    else if (home && *home)
        root = std::filesystem::path(home) / ".cache";
    else
        root = std::filesystem::current_path() / ".cache";
    const std::filesystem::path folder = root / name;
    std::filesystem::create_directories(folder);
    return folder;
}
