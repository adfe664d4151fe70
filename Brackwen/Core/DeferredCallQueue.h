// The calls that run before the next use of the Lua state, among them every
// source file's Lua binding function.
#pragma once

#include "Brackwen/Core/BindingOrder.h"

#include <functional>
#include <vector>

class CDeferredCallQueue
{
public:
    using Call = std::function<void()>;

    // Appends a call; such calls run in the order they were added.
    void Add(Call call);
    // Appends a binding function's call with its place (see BindingOrder.h).
    void Add(EBindingOrder place, Call call);

    // Takes every queued call out of the queue and runs it: the placed ones
    // by place, then the others in order. Calls queued meanwhile wait for the
    // next flush (or a nested one). A call that throws is reported in the
    // game log and the rest still run. True when there was a call to run.
    bool Flush();

private:
    struct SEntry
    {
        int place;  // 0: queued without a place
        Call call;
    };
    std::vector<SEntry> m_queue;
};

// The process-wide queue, created on first use (the first static
// registration) and discarded, with whatever it still holds, at exit.
CDeferredCallQueue* GetDeferredCallQueue();

inline bool AddDeferredCall(bool (*binding)())
{
    GetDeferredCallQueue()->Add([binding] { binding(); });
    return true;
}

inline bool AddDeferredCall(EBindingOrder place, bool (*binding)())
{
    GetDeferredCallQueue()->Add(place, [binding] { binding(); });
    return true;
}
