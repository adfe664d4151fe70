// The engine object's lifetime: the reference-counted singleton and its defaults.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"
#include "platform/clock/Clock.h"
#include "platform/files/Files.h"
#include "platform/ini/IniFile.h"

#include <mutex>
#include <vector>

namespace {

ORB_Impl* g_instance = nullptr;

// Guards creation and destruction. Recursive, because shutting the engine
// down may release references that other objects hold.
std::recursive_mutex& SingletonMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Run and emptied when the current engine is destroyed; guarded by the singleton mutex.
std::vector<void (*)()>& DestroyCallbacks()
{
    static auto* const callbacks = new std::vector<void (*)()>;
    return *callbacks;
}

// For the engine that orbCreate hands out, while it is still whole; a second call finds none.
void RunDestroyCallbacks()
{
    std::vector<void (*)()> callbacks;
    callbacks.swap(DestroyCallbacks());
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        (*it)();
}

} // namespace

void orbAtEngineDestroy(void (*drop)())
{
    std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
    DestroyCallbacks().push_back(drop);
}

ORB* orbCreate()
{
    std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
    if (!g_instance)
        g_instance = new ORB_Impl();
    g_instance->m_refCount.fetch_add(1);
    return g_instance;
}

ORB* orbCreateChecked(int version)
{
    return version == ORB_VERSION ? orbCreate() : nullptr;
}

ORB_Impl::ORB_Impl() : m_clock(&platform::MonotonicClock()), m_mainThread(std::this_thread::get_id())
{
    CopyCut(m_title, kTitleSize, u"ORB");
    CopyCut(m_appPath, kPathSize, platform::InstallationFolder());
    m_stencil = true;
    System_SetStateBool(ORB_STENCIL, false);
    // Without a device this leaves the stored mode at -1, so that the device's
    // first request applies.
    System_SetStateInt(ORB_STENCILMODE, 0);
}

ORB_Impl::~ORB_Impl()
{
    {
        std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
        if (g_instance == this)
            RunDestroyCallbacks();
    }
    // Engines made for tests may end without Release; the device and the
    // textures still go before the window.
    if (m_window)
        System_Shutdown();
    std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
    if (g_instance == this)
        g_instance = nullptr;
}

void ORB_Impl::_BecomeInstance()
{
    std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
    if (!g_instance)
        g_instance = this;
    m_ownedByCaller = true;
}

void ORB_Impl::Release()
{
    // The whole release runs under the lock: a thread that takes a new
    // reference meanwhile must not find a half-destroyed engine.
    std::lock_guard<std::recursive_mutex> lock(SingletonMutex());
    if (m_refCount.fetch_sub(1) != 1 || m_ownedByCaller)
        return;
    if (g_instance == this)
        RunDestroyCallbacks();
    if (m_hwnd)
        System_Shutdown();
    Resource_RemoveAllPacks();
    if (g_instance == this)
        g_instance = nullptr;
    delete this;
}

bool ORB_Impl::System_IsActive()
{
    return m_active;
}
