// The texture preloader: folder records, the worker thread, purging, and
// its Lua binding.
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"

#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "engine/ORB.h"
#include "platform/files/Files.h"
#include "platform/system/StartThread.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/ThreadPriority.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace Brackwen {

namespace {

// Both delays are in seconds and are counted down by Update's dt: the first is set by
// RequestLoading, the second by the worker after each file.
const float kDelayAfterRequest = 3.0f;
const float kDelayAfterFile = 0.3f;

} // namespace

CResourcePreloadManager::CResourcePreloadManager(CResourceManager& cache, unsigned hardwareThreads)
    : m_cache(cache)
{
    // With 0 or 1 hardware thread no worker is started; m_worker stays unjoinable, so Stop only
    // sets the flag.
    if (hardwareThreads > 1)
    {
        std::string reason;
        // The worker may run before the constructor returns; that is sound because every member is
        // constructed before the body starts.
        m_worker = platform::StartThread([this] { ThreadProc(); }, &reason);
        if (!m_worker.joinable())
        {
            // No thread to be had (the process's memory or thread limit): pictures are then
            // loaded where they are asked for, as on a single processor.
            m_orb->System_Log("The texture preloader has no worker: %s", reason.c_str());
            // Returning here also leaves the main thread's priority as it was.
            return;
        }
        // The frame loop keeps ahead of the worker; where the system refuses to
        // raise the main thread, the lowered worker still gives way.
        platform::SetCurrentThreadPriority(platform::ThreadPriority::TimeCritical);
    }
}

CResourcePreloadManager::~CResourcePreloadManager()
{
    // Stop is idempotent, so an earlier explicit Stop makes this call do nothing beyond setting
    // the flag again.
    Stop();
}

void CResourcePreloadManager::Stop()
{
    {
        // Under the mutex, so that the wake-up cannot fall between the
        // worker's test of the flag and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wakeUp.notify_all();
    // After the first join the thread is no longer joinable, so a second Stop skips the join.
    if (m_worker.joinable())
        m_worker.join();
}

void CResourcePreloadManager::PreloadTextures(const std::string& folder, const std::vector<std::string>& files)
{
    // An empty list returns before the lookup, so it does not mark a known folder as used either.
    if (files.empty())
        return;
    // Folder names are normalised so that differing case or separators still match; file names are
    // stored as given.
    const std::string key = MakeLowerNativePath(folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SPreloadFolder& known : m_folders)
    {
        if (known.name == key)
        {
            known.distance = 0;
            return;
        }
    }
    SPreloadFolder added;
    added.name = key;
    for (const std::string& file : files)
        added.files.push_back({file});
    // New folders go to the end, so NextFile serves folders in the order they were first listed.
    m_folders.push_back(std::move(added));
}

std::vector<std::string> CResourcePreloadManager::ParseFolder(const std::string& folder) const
{
    std::vector<std::string> files;
    if (folder.empty())
        return files;
    const std::filesystem::path root = platform::ResolvePath(folder);
    std::error_code error;
    // The error_code overloads keep this from throwing: a missing or unreadable folder yields an
    // empty list.
    std::filesystem::recursive_directory_iterator it(root, error);
    if (error)
        return files;
    // An error while advancing ends the walk, but the files found so far are kept.
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        if (!it->is_regular_file(error))
            continue;
        // Each path is rebuilt from the folder name as given plus the relative path with forward
        // slashes.
        const std::string path = folder + "/" + it->path().lexically_relative(root).generic_string();
        std::string ext = ExtractFileExtention(path);
        // The extension is lowercased, so "PNG" and "Jpeg" also qualify.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::uintmax_t size = it->file_size(error);
        if (error)
            continue;
        // Comparisons are strict: with the defaults, a PNG of exactly 500000 bytes is left out.
        if ((ext == "png" && size < m_maxSizePNG) || ((ext == "jpg" || ext == "jpeg") && size < m_maxSizeJPG) ||
            (ext == "dds" && size < m_maxSizeDDS))
            files.push_back(MakeLowerNativePath(path));
    }
    return files;
}

void CResourcePreloadManager::SetThreadResourceLoadDelay(float seconds)
{
    // Under the mutex because the worker also writes m_delay.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delay = seconds;
}

void CResourcePreloadManager::SetDistanceToPurge(unsigned purges)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Example: 0 becomes 1, so a folder unused through two purges is dropped.
    m_distanceToPurge = std::max(purges, 1u);
}

void CResourcePreloadManager::MarkFolderUsed(const std::string& folder)
{
    const std::string key = MakeLowerNativePath(folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SPreloadFolder& known : m_folders)
        if (known.name == key)
            known.distance = 0;
}

void CResourcePreloadManager::PurgeFolders()
{
    std::vector<std::string> release;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_folders.begin(); it != m_folders.end();)
        {
            // The increment comes before the comparison: with a distance of 4, a folder last used
            // at 0 survives four purges and is dropped at the fifth (5 > 4).
            if (++it->distance <= m_distanceToPurge)
            {
                ++it;
                continue;
            }
            // Only the references this preloader added go back: a texture
            // that was cached before the worker asked for it belongs to
            // whoever cached it.
            for (const SPreloadFile& file : it->files)
                if (file.loaded && file.referenceAdded)
                    release.push_back(file.name);
            // erase returns the next folder, so the loop advances without ++it.
            it = m_folders.erase(it);
        }
    }
    // Releases happen after the lock is dropped, so the worker's steps under the mutex never wait
    // on the cache.
    for (const std::string& file : release)
        m_cache.ReleaseTexture(file);
}

void CResourcePreloadManager::RequestLoading()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_workPending = true;
    // The delay is reset to 3 s even if less than that remained.
    m_delay = kDelayAfterRequest;
}

void CResourcePreloadManager::Update(float dt)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delay -= dt;
        if (m_delay < 0)
        {
            m_delay = 0;
            // Passes runs first on every frame once the delay is spent, so a pass empties the
            // gate's samples even when no work is pending.
            if (m_gate.Passes() && m_workPending)
            {
                // m_wake is the worker's wait predicate, so a spurious wake-up loads nothing.
                m_wake = true;
                m_wakeUp.notify_one();
            }
        }
    }
    // The sample is added after the test, so this frame's rate only counts from the next frame's
    // check on.
    const float fps = m_orb->Timer_GetFPS();
    const int pace = m_orb->System_GetStateInt(ORB_FRAMEPACE);
    // A pace of zero or below is passed as 0, which means unlimited.
    m_gate.SetPace(pace > 0 ? static_cast<unsigned>(pace) : 0u);
    // The rate is truncated to whole frames; a rate of zero or below is recorded as 0.
    m_gate.AddSample(fps > 0 ? static_cast<unsigned>(fps) : 0u);
}

std::vector<SPreloadFolder> CResourcePreloadManager::Folders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::vector<SPreloadFolder>(m_folders.begin(), m_folders.end());
}

// The caller must hold m_mutex. Files are picked in folder order, then in list order; the first
// one not yet loaded wins.
bool CResourcePreloadManager::NextFile(std::string& folder, std::string& file) const
{
    for (const SPreloadFolder& known : m_folders)
    {
        for (const SPreloadFile& candidate : known.files)
        {
            if (!candidate.loaded)
            {
                folder = known.name;
                file = candidate.name;
                return true;
            }
        }
    }
    return false;
}

// The caller must hold m_mutex. A file already marked loaded is not found, so a record that was
// listed again after a purge and then loaded is never marked twice.
SPreloadFile* CResourcePreloadManager::FindFile(const std::string& folder, const std::string& file)
{
    for (SPreloadFolder& known : m_folders)
        if (known.name == folder)
            for (SPreloadFile& candidate : known.files)
                if (candidate.name == file && !candidate.loaded)
                    return &candidate;
    return nullptr;
}

void CResourcePreloadManager::ThreadProc()
{
    platform::SetCurrentThreadPriority(platform::ThreadPriority::Background);
    // The lock is held at all times except during the load and during a release.
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wakeUp.wait(lock, [this] { return m_stop || m_wake; });
        if (m_stop)
            return;
        // Both flags are cleared, so one wake-up loads at most one file.
        m_wake = false;
        m_workPending = false;
        std::string folder, file;
        // With everything loaded, m_workPending stays false until RequestLoading sets it again.
        if (!NextFile(folder, file))
            continue;  // everything is loaded: sleep until loading is requested again

        // Loading happens with the lock released, so the main thread's calls here never wait for a
        // file.
        lock.unlock();
        bool referenceAdded = false;
        // The handle goes at once; the extra reference keeps the texture cached.
        m_cache.GetTexture(file, true, &referenceAdded);
        lock.lock();

        // The folder may have been purged (or purged and listed again) while
        // the file loaded; a reference nobody records any more goes back.
        SPreloadFile* record = FindFile(folder, file);
        if (record)
        {
            record->loaded = true;  // also when it failed: the cache keeps its 0
            record->referenceAdded = referenceAdded;
        }
        // This re-arms the chain: the next file follows after 0.3 s, once the gate passes again.
        m_workPending = true;
        m_delay = kDelayAfterFile;
        // An added reference with no record left to hold it is given back here, outside the lock.
        if (!record && referenceAdded)
        {
            lock.unlock();
            m_cache.ReleaseTexture(file);
            lock.lock();
        }
    }
}

// --- Lua ---

namespace {

bool IsPreloadManagerEnabled()
{
    // Always true.
    return true;
}

void LuaPreloadTextures(CResourcePreloadManager& manager, const std::string& folder, const luabind::object& files)
{
    std::vector<std::string> names;
    // A non-table argument gives an empty list, which PreloadTextures ignores; entries that are
    // not strings, numbers among them, are skipped.
    if (luabind::type(files) == LUA_TTABLE)
        for (luabind::iterator it(files), end; it != end; ++it)
            if (luabind::type(*it) == LUA_TSTRING)
                names.push_back(luabind::object_cast<std::string>(*it));
    manager.PreloadTextures(folder, names);
}

luabind::object LuaParseFolder(lua_State* L, const CResourcePreloadManager& manager, const std::string& folder)
{
    luabind::object list = luabind::newtable(L);
    // Lua arrays start at 1.
    int index = 1;
    for (const std::string& file : manager.ParseFolder(folder))
        list[index++] = file;
    return list;
}

// Counts: a negative one would wrap to billions on the way to an unsigned.
void SetCount(CResourcePreloadManager& manager, void (CResourcePreloadManager::*set)(unsigned), double count,
              const char* call)
{
    // Only a value that CheckScriptInteger accepts, from 0 up to unsigned's maximum, reaches the
    // setter; otherwise nothing is set.
    if (auto value = CheckScriptInteger(count, 0, std::numeric_limits<unsigned>::max(), call))
        (manager.*set)(static_cast<unsigned>(*value));
}

void SetFPSThrashold(CResourcePreloadManager& manager, double fps)
{
    SetCount(manager, &CResourcePreloadManager::SetFPSThrashold, fps, "CResourcePreloadManager:SetFPSThrashold");
}

void SetDistanceToPurge(CResourcePreloadManager& manager, double purges)
{
    SetCount(manager, &CResourcePreloadManager::SetDistanceToPurge, purges, "CResourcePreloadManager:SetDistanceToPurge");
}

void SetFPSBufferSize(CResourcePreloadManager& manager, double samples)
{
    SetCount(manager, &CResourcePreloadManager::SetFPSBufferSize, samples, "CResourcePreloadManager:SetFPSBufferSize");
}

bool BindResourcePreloadManager()
{
    // The byte-size and delay setters are bound directly; the three count setters go through
    // SetCount.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CResourcePreloadManager>("CResourcePreloadManager")
            .def("PreloadTextures", &LuaPreloadTextures)
            .def("ParseFolder", &LuaParseFolder)
            .def("SetMaxSizeJPG", &CResourcePreloadManager::SetMaxSizeJPG)
            .def("SetMaxSizePNG", &CResourcePreloadManager::SetMaxSizePNG)
            .def("SetMaxSizeDDS", &CResourcePreloadManager::SetMaxSizeDDS)
            .def("SetThreadResourceLoadDelay", &CResourcePreloadManager::SetThreadResourceLoadDelay)
            .def("SetFPSThrashold", &SetFPSThrashold)
            .def("SetDistanceToPurge", &SetDistanceToPurge)
            .def("SetFPSBufferSize", &SetFPSBufferSize),
        luabind::def("IsPreloadManagerEnabled", &IsPreloadManagerEnabled)
    ];
    return true;
}

// Binding is deferred and run in EBindingOrder::ResourcePreloadManager's turn.
static bool ScriptBindingRegistration =
    AddDeferredCall(EBindingOrder::ResourcePreloadManager, &BindResourcePreloadManager);

} // namespace

CResourcePreloadManager* GetResourcePreloadManager()
{
    // A function-local static is initialised once, even when the first calls race; the Lua global
    // is set only at that creation.
    static const std::unique_ptr<CResourcePreloadManager> instance = [] {
        auto created = std::make_unique<CResourcePreloadManager>(*GetResourceManager(),
                                                                 platform::UsableProcessorCount());
        luabind::globals(GetScriptHost()->GetState())["GResourcePreloadManager"] = created.get();
        return created;
    }();
    return instance.get();
}

} // namespace Brackwen

// These entries are registered under "Resources".
static bool Described = AddScriptDocs("Resources", {
    {"IsPreloadManagerEnabled", "Whether pictures are loaded ahead in the background."},
    {"CResourcePreloadManager", "Loads pictures ahead in the background while frames are fast enough."},
    {"CResourcePreloadManager:ParseFolder", "The pictures of the folder, as a table."},
    {"CResourcePreloadManager:PreloadTextures", "Loads the pictures named in the table ahead, under the group name."},
    {"CResourcePreloadManager:SetDistanceToPurge", "Sets how many scenes away preloaded pictures are let go."},
    {"CResourcePreloadManager:SetFPSBufferSize", "Sets over how many frames the frame rate is averaged."},
    {"CResourcePreloadManager:SetFPSThrashold", "Sets the frame rate below which loading ahead waits."},
    {"CResourcePreloadManager:SetMaxSizeDDS", "Sets the largest DDS file loaded ahead, in bytes."},
    {"CResourcePreloadManager:SetMaxSizeJPG", "Sets the largest JPEG file loaded ahead, in bytes."},
    {"CResourcePreloadManager:SetMaxSizePNG", "Sets the largest PNG file loaded ahead, in bytes."},
    {"CResourcePreloadManager:SetThreadResourceLoadDelay", "Sets the pause between two pictures loaded ahead, in milliseconds."},
});
