// The note of a save under way and of the files it writes, kept where a signal handler may read it.
#include "platform/files/SaveUnderWay.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_depth{0};
std::atomic<std::int64_t> g_since{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "read from signal handlers");

// A file under way. Its writer claims it (Free to Filling), fills it in and publishes it (Kept);
// a handler reads only a kept one, whose fields no longer change until its writer frees it.
enum ESlot : int { Free, Filling, Kept };
struct SFileSlot
{
    std::atomic<int> state{Free};
    int folder = -1;
    char temporary[NAME_MAX + 1] = {};
    char target[PATH_MAX] = {};
};
constexpr int kFileSlots = 8;
SFileSlot g_files[kFileSlots];

// Copies the text whole, or returns false: a path cut short would name another file.
bool CopyWhole(char* to, std::size_t room, const std::string& text)
{
    if (text.size() >= room || text.find('\0') != std::string::npos)
        return false;
    std::memcpy(to, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

SaveUnderWay::SaveUnderWay()
{
    // The outermost scope's time, set first: a handler that sees the depth sees the save's start.
    // Two threads beginning saves at once mark the later start, which only makes the bound later.
    if (g_depth.load() == 0)
        g_since.store(MonotonicNanoseconds());
    g_depth.fetch_add(1);
}

SaveUnderWay::~SaveUnderWay()
{
    g_depth.fetch_sub(1);
}

std::int64_t SaveUnderWaySince()
{
    return g_depth.load() > 0 ? g_since.load() : 0;
}

FileUnderWay::FileUnderWay(int folder, const std::string& temporary, const std::string& target) : m_slot(-1)
{
    for (int i = 0; i < kFileSlots && m_slot < 0; ++i)
    {
        int free = Free;
        if (g_files[i].state.compare_exchange_strong(free, Filling))
            m_slot = i;
    }
    if (m_slot < 0)
        return;
    SFileSlot& slot = g_files[m_slot];
    slot.folder = folder;
    if (!CopyWhole(slot.temporary, sizeof slot.temporary, temporary) ||
        !CopyWhole(slot.target, sizeof slot.target, target))
    {
        slot.state.store(Free);
        m_slot = -1;
        return;
    }
    slot.state.store(Kept);
}

FileUnderWay::~FileUnderWay()
{
    if (m_slot >= 0)
        g_files[m_slot].state.store(Free);
}

void RemoveFilesUnderWay(void (*say)(const char* path))
{
    for (SFileSlot& slot : g_files)
        if (slot.state.load() == Kept)
        {
            unlinkat(slot.folder, slot.temporary, 0);
            say(slot.target);
        }
}

} // namespace platform
