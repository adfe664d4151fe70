// Executable-relative and lower-cased native paths, path parts and folder listings.
#include "Brackwen/Core/PathHelpers.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <filesystem>
#include <locale>
#include <system_error>

namespace {

std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The text after the last separator, either kind: "a\\b.txt" gives "b.txt", and "a/b/" gives "".
std::string LastElement(const std::string& path)
{
    std::string slashed = WithSlashes(path);
    size_t slash = slashed.rfind('/');
    return slash == std::string::npos ? slashed : slashed.substr(slash + 1);
}

// Cuts at the last dot only: "x.tar.gz" gives "x.tar", and ".cfg" gives "".
std::string WithoutExtension(const std::string& element)
{
    size_t dot = element.rfind('.');
    return dot == std::string::npos ? element : element.substr(0, dot);
}

} // namespace

std::string WhyPathLeavesItsFolder(const std::string& path, const std::string& folder)
{
    if (platform::IsAbsolutePath(path))
        return "it is an absolute path";
    // Normalizing folds descents into later climbs: "data/../../x" becomes "../x" and is caught,
    // while "a/../b" becomes "b" and stays inside.
    const std::filesystem::path normal = std::filesystem::path(WithSlashes(path)).lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
        return "it leads out of " + folder;
    return std::string();
}

void MakeAppPath(std::string& path)
{
    if (!platform::IsAbsolutePath(path))
        path = platform::InstallationFolder() + path;
    path = WithBackslashes(path);
}

std::string MakeNativePath(const std::string& path)
{
    return WithBackslashes(path);
}

std::string MakeLowerNativePath(const std::string& path)
{
    const std::locale locale;
    std::string lower = WithBackslashes(path);
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}

std::string ExtractFileExtention(const std::string& path)
{
    std::string element = LastElement(path);
    // The dot is looked for in the last element only, so "a.b/c" has no extension.
    size_t dot = element.rfind('.');
    return dot == std::string::npos ? std::string() : element.substr(dot + 1);
}

std::string ExtractFileName(const std::string& path)
{
    return WithoutExtension(LastElement(path));
}

std::string ExtractFilePath(const std::string& path)
{
    std::string slashed = WithSlashes(path);
    size_t slash = slashed.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // A path such as "/x", whose only separator is the first character, keeps "/" as its folder
    // rather than an empty string.
    return slash == 0 ? std::string("/") : slashed.substr(0, slash);
}

std::string GetFileStem(const std::string& path)
{
    std::string slashed = WithSlashes(path);
    // Trailing separators are dropped so "dir/" names "dir"; the size check keeps a lone "/" from
    // becoming empty.
    while (slashed.size() > 1 && slashed.back() == '/')
        slashed.pop_back();
    return WithoutExtension(LastElement(slashed));
}

bool IsFileExists(const std::string& path)
{
    std::error_code error;
    // The error_code overload turns a failed check into false instead of an exception.
    return std::filesystem::exists(platform::ResolvePath(path), error);
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(platform::ResolvePath(path), error);
}

std::vector<std::string> ParseDirectory(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator it(platform::ResolvePath(folder), error);
    if (error)
        return files;
    // Entries are joined to the folder as the caller wrote it, not to the resolved path, so
    // results keep the caller's spelling.
    std::string prefix = WithBackslashes(folder);
    if (!prefix.empty() && prefix.back() != '\\')
        prefix += '\\';
    // increment(error) does not throw; an error partway through ends the listing with the files
    // found so far.
    for (; it != std::filesystem::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        if (it->is_regular_file(error))
            files.push_back(prefix + it->path().filename().string());
    }
    return files;
}
