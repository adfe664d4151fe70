// Resource files: made paths, zip packs searched before the disk, and the
// file search.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"
#include "platform/files/Files.h"
#include "platform/zip/ZipReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

// Only the ASCII letters a to z change; every other byte, including each byte of a UTF-8 sequence,
// passes through as it is.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), Upper);
    return text;
}

// Names inside packs are compared in upper case with "/" read as "\".
std::string PackName(const std::string& name)
{
    std::string normal = UpperCase(name);
    std::replace(normal.begin(), normal.end(), '/', '\\');
    return normal;
}

// "*" and "?" wildcards, without regard to case, as file searches match.
bool MatchWildcard(std::string_view pattern, std::string_view name)
{
    // "*.*" is read as "*", so names without a dot still match, e.g. "README" matches "*.*".
    if (pattern == "*.*")
        pattern = "*";
    // Greedy matching with backtracking: starP holds the pattern position of the last "*" seen,
    // and starN the name position where that star began to consume. Trace of "a*c" against "abc":
    // "a" matches, the star records starP=1 and starN=1, "c" fails against "b", so it backtracks
    // to p=2, n=2, and "c" then matches.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    // Once the name is used up, only trailing stars may remain, since each of them matches an
    // empty rest.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A buffer for `size` bytes and one zero byte after them, so that text
// parsers can never run past the end.
unsigned char* AllocateResource(std::uint64_t size)
{
    // Sizes above 2^32-1 are refused because every size is reported to callers as a 32-bit count.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (buffer)
        buffer[size] = 0;
    return buffer;
}

} // namespace

// A null name gives the application folder itself. Backslashes become slashes before the
// absolute-path test, and a relative name is appended directly to m_appPath.
std::string ORB_Impl::_MakePath(const char* filename) const
{
    if (!filename)
        return m_appPath;
    std::string name = filename;
    std::replace(name.begin(), name.end(), '\\', '/');
    return platform::ResolvePath(platform::IsAbsolutePath(name) ? name : m_appPath + name);
}

char* ORB_Impl::Resource_MakePath(const char* filename)
{
    // The result lives in a member buffer, cut to kPathSize, and each further call overwrites it.
    CopyCut(m_madePath, kPathSize, _MakePath(filename));
    return m_madePath;
}

bool ORB_Impl::Resource_AttachPack(const char* filename, const char* password)
{
    if (!filename)
        return false;
    std::string path = _MakePath(filename);
    // The upper-case key lets a pack be found again for duplicates and removal whatever case the
    // caller used.
    std::string key = UpperCase(path);
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    for (const SResourcePack& pack : m_packs)
        if (pack.key == key)
            return false;
    std::string error;
    // The reader here only checks the directory and is then dropped; each load opens the pack
    // again by its path.
    std::unique_ptr<platform::ZipReader> zip = platform::ZipReader::Open(path, &error);
    if (!zip || !zip->CheckDirectory(&error))
    {
        _PostError(("Can't attach resource pack " + path + ": " + error).c_str());
        return false;
    }
    // At most kPasswordSize - 1 characters of the password are kept.
    std::string secret = password ? password : "";
    secret.resize(std::min(secret.size(), kPasswordSize - 1));
    // The path is kept as made for opening: upper case only serves comparing.
    m_packs.push_front({path, key, secret});
    return true;
}

void ORB_Impl::Resource_RemovePack(const char* filename)
{
    if (!filename)
        return;
    // The key is built exactly as in Resource_AttachPack, so removal matches regardless of case or
    // slash style.
    std::string key = UpperCase(_MakePath(filename));
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    auto found = std::find_if(m_packs.begin(), m_packs.end(), [&](const SResourcePack& pack) { return pack.key == key; });
    if (found != m_packs.end())
        m_packs.erase(found);
}

void ORB_Impl::Resource_RemoveAllPacks()
{
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    m_packs.clear();
}

void* ORB_Impl::Resource_Load(const char* filename, std::uint32_t* size, std::size_t limit)
{
    // A zero limit selects the default resource read limit.
    if (limit == 0)
        limit = platform::ReadLimit::Resource;
    // The texture preloader loads on its own thread while the main thread loads too.
    std::lock_guard<std::mutex> lock(m_resourceMutex);
    if (!filename)
    {
        _PostError("Can't load resource: ");
        return nullptr;
    }
    // Absolute names skip the packs and go straight to the disk.
    if (!platform::IsAbsolutePath(filename))
    {
        std::string wanted = PackName(filename);
        for (const SResourcePack& pack : m_packs)
        {
            bool found = false;
            void* data = _LoadFromPack(pack, wanted, filename, size, limit, found);
            // A name found in a pack is not looked for anywhere else, even when it fails to load.
            if (found)
                return data;
        }
    }
    return _LoadFromDisk(filename, size, limit);
}

void* ORB_Impl::_LoadFromPack(const SResourcePack& pack, const std::string& wanted, const char* filename,
                              std::uint32_t* size, std::size_t limit, bool& found)
{
    // Each lookup reopens the pack. A pack that cannot be opened now leaves found false, so the
    // search moves on to the next pack.
    std::unique_ptr<platform::ZipReader> zip = platform::ZipReader::Open(pack.path);
    if (!zip)
        return nullptr;
    found = zip->Find([&](const std::string& entry) { return PackName(entry) == wanted; });
    if (!found)
        return nullptr;

    // The preset message covers both an entry over the limit and a failed allocation, since
    // neither path sets error.
    std::string error = "the entry is too large";
    unsigned char* buffer = zip->CurrentSize() <= limit ? AllocateResource(zip->CurrentSize()) : nullptr;
    if (buffer && zip->ReadCurrent(pack.password, buffer, &error))
    {
        if (size)
            *size = static_cast<std::uint32_t>(zip->CurrentSize());
        return buffer;
    }
    std::free(buffer);
    // The log gets the pack and the reason; the posted error carries only the name, as disk
    // failures do.
    System_Log("%s", ("Resource pack " + pack.path + ", entry " + filename + ": " + error).c_str());
    _PostError((std::string("Can't load resource: ") + filename).c_str());
    return nullptr;
}

void* ORB_Impl::_LoadFromDisk(const char* filename, std::uint32_t* size, std::size_t limit)
{
    const std::string path = _MakePath(filename);
    std::string contents;
    platform::ReadProblem problem = platform::ReadProblem::None;
    unsigned char* buffer = nullptr;
    // A buffer is allocated only after the whole file has been read within the limit.
    if (platform::ReadWholeFile(path, contents, limit, platform::PathMatch::Exact, &problem))
        buffer = AllocateResource(contents.size());
    if (!buffer)
    {
        // A missing file is not logged, only posted as an error; every other read problem is also
        // described in the log.
        if (problem != platform::ReadProblem::None && problem != platform::ReadProblem::Missing)
            System_Log("%s", ("Resource " + path + ": " +
                              platform::DescribeReadProblem(problem, limit)).c_str());
        _PostError((std::string("Can't load resource: ") + filename).c_str());
        return nullptr;
    }
    // The zero byte after the data was already written by AllocateResource.
    std::copy(contents.begin(), contents.end(), buffer);
    if (size)
        *size = static_cast<std::uint32_t>(contents.size());
    return buffer;
}

void ORB_Impl::Resource_Free(void* res)
{
    // Every buffer handed out by Resource_Load comes from malloc, so it must be released here.
    std::free(res);
}

char* ORB_Impl::Resource_EnumFiles(const char* wildcard)
{
    // A non-null wildcard starts a new search; null continues the current one.
    return wildcard ? _StartSearch(wildcard, false) : _NextFound(false);
}

char* ORB_Impl::Resource_EnumFolders(const char* wildcard)
{
    return wildcard ? _StartSearch(wildcard, true) : _NextFound(true);
}

char* ORB_Impl::_StartSearch(const char* wildcard, bool folders)
{
    // Any earlier search, with its unread results, is discarded.
    _CloseSearch();
    std::string path = _MakePath(wildcard);
    // The folder part keeps its trailing slash; a path with no slash searches ".".
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);

    std::error_code error;
    // With the error_code overload, an unreadable folder ends the loop instead of throwing, and
    // the search then simply finds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::string name = entry.path().filename().string();
        if (MatchWildcard(pattern, name))
            m_found.push_back({name, entry.is_directory(error)});
    }
    // Sorted, so that the order does not depend on the file system.
    std::sort(m_found.begin(), m_found.end(), [](const SFound& a, const SFound& b) { return a.name < b.name; });
    m_searching = true;
    return _NextFound(folders);
}

char* ORB_Impl::_NextFound(bool folders)
{
    // Files and folders share one list and one cursor: each call skips entries of the other kind.
    // A file search continued with Resource_EnumFolders(nullptr) therefore yields the folders
    // after the cursor.
    while (m_searching && m_foundNext < m_found.size())
    {
        const SFound& found = m_found[m_foundNext++];
        if (found.folder == folders)
        {
            m_foundName = found.name;
            // The returned pointer stays valid only until the next search call.
            return m_foundName.data();
        }
    }
    // Once the list is exhausted the search is closed, so further null calls return nullptr until
    // a new wildcard is given.
    _CloseSearch();
    return nullptr;
}

void ORB_Impl::_CloseSearch()
{
    m_found.clear();
    m_foundNext = 0;
    m_searching = false;
}
