// Brackwen::CResourcePreloadManager: loads the textures of coming scenes
// into the texture cache in the background, and lets them go again when
// their scenes are no longer used.
#pragma once

#include "Brackwen/Engine/Preloader/CFrameRateGate.h"
#include "engine/Sprite/orbEngineReference.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Brackwen {

class CResourceManager;

struct SPreloadFile
{
    std::string name;             // as passed to the cache
    bool loaded = false;
    bool referenceAdded = false;  // the load added the cache's extra reference
};

struct SPreloadFolder
{
    std::string name;  // MakeLowerNativePath of the folder
    std::vector<SPreloadFile> files;
    unsigned distance = 0;  // purges since the folder was last used
};

// Scripts list the files of each folder; the level screen marks the current
// level's folder used, purges stale folders and requests loading whenever it
// builds a level, and drives Update once a frame. A worker thread, started
// only with more than one hardware thread, then loads one file each time the
// delay has run out and the frame-rate gate passes; without a worker the
// records are kept but nothing is loaded.
//
// Threads. Everything here but the worker runs on the main thread. The
// worker takes the preloader's mutex only to pick the next file and to
// record it as loaded, never while it loads: the file is read, decoded and
// created through the cache (CResourceManager::GetTexture, which itself
// loads outside its mutex) with no lock held. So the main thread never waits
// for a file in Update, in any other call here or in the cache, and
// whatever the engine does to finish a texture on the main thread can happen
// while the worker's load is under way.
//
// What this relies on from the engine core (ORB): Texture_Load, Texture_Free,
// Texture_GetWidth/Height/Size and Texture_Lock/Unlock of the worker's own
// new texture may be called from the worker while the main thread draws.
// Texture_Load may hand the upload of the pixels to the main thread, and may
// even wait for it there, since the main thread never waits for the worker
// during frames. The one wait for the worker is the join at Stop, after the
// frame loop has ended: by then a load must no longer wait for the main
// thread.
class CResourcePreloadManager
{
public:
    // Starts the worker when hardwareThreads is above 1.
    CResourcePreloadManager(CResourceManager& cache, unsigned hardwareThreads);
    ~CResourcePreloadManager();  // stops and joins the worker
    CResourcePreloadManager(const CResourcePreloadManager&) = delete;
    CResourcePreloadManager& operator=(const CResourcePreloadManager&) = delete;

    // Adds the folder with these files, unless it is known: then it is only
    // marked used and keeps its first list. An empty list does nothing.
    void PreloadTextures(const std::string& folder, const std::vector<std::string>& files);
    // Every file below the folder, depth first, whose extension and size
    // qualify: png under MaxSizePNG, jpg and jpeg under MaxSizeJPG, dds
    // under MaxSizeDDS; each as MakeLowerNativePath of its path. Empty for an
    // empty name or a missing folder.
    std::vector<std::string> ParseFolder(const std::string& folder) const;

    void SetMaxSizeJPG(std::uint64_t bytes) { m_maxSizeJPG = bytes; }
    void SetMaxSizePNG(std::uint64_t bytes) { m_maxSizePNG = bytes; }
    void SetMaxSizeDDS(std::uint64_t bytes) { m_maxSizeDDS = bytes; }
    // Sets the delay now running before the next file, in seconds.
    void SetThreadResourceLoadDelay(float seconds);
    void SetFPSThrashold(unsigned fps) { m_gate.SetThreshold(fps); }
    void SetDistanceToPurge(unsigned purges);  // 0 counts as 1
    void SetFPSBufferSize(unsigned samples) { m_gate.SetBufferSize(samples); }

    void MarkFolderUsed(const std::string& folder);
    // Ages every folder by one purge; a folder unused for more than
    // DistanceToPurge purges gives back the cache references its loads added
    // and is dropped.
    void PurgeFolders();
    // Loading may start again, after 3 seconds.
    void RequestLoading();
    // Once a frame: counts the delay down, wakes the worker when it has run
    // out, work is pending and the frame rate allows, then samples the
    // engine's frame rate.
    void Update(float dt);

    // Stops the worker and waits for it; later calls do nothing.
    void Stop();

    bool HasWorker() const { return m_worker.joinable(); }
    std::vector<SPreloadFolder> Folders() const;  // a copy, for inspection

private:
    void ThreadProc();
    // The next file to load; false when every file is loaded.
    bool NextFile(std::string& folder, std::string& file) const;
    SPreloadFile* FindFile(const std::string& folder, const std::string& file);

    CResourceManager& m_cache;
    orbEngineReference m_orb;

    mutable std::mutex m_mutex;  // the folders, work pending, the delay, wake and stop
    std::condition_variable m_wakeUp;
    std::list<SPreloadFolder> m_folders;
    bool m_workPending = false;
    bool m_wake = false;  // Update found the worker should load now
    bool m_stop = false;
    float m_delay = 3.0f;
    unsigned m_distanceToPurge = 4;
    std::thread m_worker;

    std::uint64_t m_maxSizePNG = 500000;
    std::uint64_t m_maxSizeJPG = 300000;
    std::uint64_t m_maxSizeDDS = 2000000;
    CFrameRateGate m_gate;
};

// The process-wide preloader, created on the first call (which also makes it
// the Lua global "GResourcePreloadManager") and destroyed at process exit.
CResourcePreloadManager* GetResourcePreloadManager();

} // namespace Brackwen
