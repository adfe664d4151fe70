// The start-up's switch and the event of the first frame presented.
#include "platform/startup/FastStart.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::startup {
namespace {

struct SListeners
{
    std::mutex mutex;
    std::vector<void (*)()> listeners;
};

// Made at the first registration, which may come before this file's statics are made; never
// destroyed, so that an exit while a frame is presented finds it whole.
SListeners& Listeners()
{
    static SListeners* const listeners = new SListeners;
    return *listeners;
}

} // namespace

bool PlainStart()
{
    const char* value = std::getenv(kPlainStartVariable);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool ListenForFirstFrame(void (*listener)())
{
    const std::lock_guard<std::mutex> lock(Listeners().mutex);
    Listeners().listeners.push_back(listener);
    return true;
}

void FirstFramePresented()
{
    std::vector<void (*)()> listeners;
    {
        const std::lock_guard<std::mutex> lock(Listeners().mutex);
        listeners = Listeners().listeners;
    }
    for (void (*listener)() : listeners)
        listener();
}

} // namespace platform::startup
