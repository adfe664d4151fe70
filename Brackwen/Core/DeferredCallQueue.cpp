// Running the deferred calls: binding functions by their place, then the rest in order.
#include "Brackwen/Core/DeferredCallQueue.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"

#include <algorithm>
#include <climits>
#include <exception>

void CDeferredCallQueue::Add(Call call)
{
    m_queue.push_back({0, std::move(call)});
}

void CDeferredCallQueue::Add(EBindingOrder place, Call call)
{
    m_queue.push_back({static_cast<int>(place), std::move(call)});
}

bool CDeferredCallQueue::Flush()
{
    if (m_queue.empty())
        return false;
    std::vector<SEntry> snapshot;
    snapshot.swap(m_queue);
    auto rank = [](const SEntry& entry) { return entry.place > 0 ? entry.place : INT_MAX; };
    std::stable_sort(snapshot.begin(), snapshot.end(),
                     [&rank](const SEntry& a, const SEntry& b) { return rank(a) < rank(b); });

    for (SEntry& entry : snapshot)
    {
        std::string failure;
        try
        {
            entry.call();
            continue;
        }
        catch (const std::exception& e)
        {
            failure = e.what();
        }
        catch (...)
        {
            failure = "an exception of unknown type";
        }
        std::string what = entry.place > 0 ? "Lua binding #" + std::to_string(entry.place) : std::string("Deferred call");
        GetGameLog()->Error(what + " failed: " + EscapeHtml(failure));
    }
    return true;
}

CDeferredCallQueue* GetDeferredCallQueue()
{
    // Made by the first static registration, so it is destroyed after every
    // singleton made later, the Lua host among them.
    static CDeferredCallQueue queue;
    return &queue;
}
