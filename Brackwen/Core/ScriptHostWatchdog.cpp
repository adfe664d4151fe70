// Ending a call into Lua that runs too long, or that runs while the program is asked to end.
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/system/CloseWaiting.h"
#include "platform/system/StartThread.h"
#include "platform/system/TerminationSignals.h"

#include <lua.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHookInstructions = 1000;
// How often the watcher thread looks at the running call.
constexpr std::chrono::milliseconds kWatcherPace{25};
// A call that has run no instruction this long after the hook was set to run at the next one is
// stuck in one call of a library function.
constexpr std::chrono::seconds kStuckAfter{1};

const char* const kClosingStop = "the script was stopped: the game is closing";

std::atomic<long long> g_limitMs{kScriptCallLimit.count()};
std::atomic<bool> g_closeAsked{false};

// Main thread only.
CScriptCallClock* g_running = nullptr;
// The program's work: how many scopes of it are open, and for each depth d the time spent with
// more than d open (done, and since when for the scope open now).
struct SWorkAbove
{
    Clock::duration done{};
    Clock::time_point since;
};
std::vector<SWorkAbove>& WorkAbove()
{
    static std::vector<SWorkAbove> work;
    return work;
}
size_t g_workDepth = 0;
bool g_closingStopRaised = false;
bool g_closingStopReported = false;

// What the watcher thread reads of the innermost running call; the main thread writes it. 0 for
// the time it is due: no call runs, or the program's own work does.
std::atomic<Clock::rep> g_due{0};
std::atomic<Clock::rep> g_callStart{0};
std::atomic<bool> g_ignoresEnding{false};
std::atomic<unsigned long> g_ticks{0};
std::atomic<lua_State*> g_state{nullptr};

// Never destroyed: the watcher thread may use them while the process exits.
std::mutex& WatcherLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
// The running call as the hook last saw it, for the watcher's report of a call that is stuck;
// under WatcherLock.
struct SSeen
{
    std::string position;  // the line it ran
    std::string call;      // the program's call, as error reports name it
};
SSeen& LastSeen()
{
    static auto* seen = new SSeen;
    return *seen;
}
// The start of the call LastSeen is of: written under WatcherLock by the main thread.
Clock::rep g_lastSeenCall = 0;
// The call and the time the hook last told where it runs: main thread only.
std::pair<Clock::rep, Clock::time_point> g_lastSeenAt;
constexpr std::chrono::milliseconds kLastSeenPace{100};
// How often a running call looks through the window's events for the player's close.
constexpr std::chrono::milliseconds kCloseLookPace{100};
Clock::time_point g_closeLookedAt;

std::chrono::milliseconds Limit()
{
    return std::chrono::milliseconds(g_limitMs.load());
}

bool StopAsked()
{
    return platform::TerminationRequested() || g_closeAsked.load();
}

// The time spent so far in the program's work opened inside `depth` scopes of it.
Clock::duration WorkSoFar(size_t depth, Clock::time_point now)
{
    if (depth >= WorkAbove().size())
        return Clock::duration::zero();
    const SWorkAbove& work = WorkAbove()[depth];
    return work.done + (g_workDepth > depth ? now - work.since : Clock::duration::zero());
}

void OnCount(lua_State* L, lua_Debug*)
{
    CScriptCallClock::Tick(L);
}

std::string SecondsText(Clock::duration duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g seconds",
                  static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) / 1000.0);
    return text;
}

// Makes the hook run at the next instruction of the state's main thread: the one call that is
// safe from another thread.
void StopAtNextInstruction(lua_State* L)
{
    lua_sethook(L, &OnCount, LUA_MASKCOUNT, 1);
}

// Says on standard error and in the log that the running call has not returned for `ran` and
// cannot be stopped until it does. Not on the console, which is the main thread's.
void ReportStuck(Clock::duration ran)
{
    SSeen seen;
    {
        const std::lock_guard<std::mutex> lock(WatcherLock());
        if (g_lastSeenCall == g_callStart.load())
            seen = LastSeen();
    }
    const std::string text =
        SaidAt(seen.position, "the script has not returned to the game for " + SecondsText(ran) +
                                  " and cannot be stopped before it does: it is inside one call of a function of the "
                                  "Lua library (a string.find or string.rep that runs that long)") +
        seen.call;
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::fflush(stderr);
    GetGameLog()->Error(EscapeHtml(text));
}

// The watcher: sets the hook to run at once when the running call is due to end, and reports a
// call that stays stuck. It holds nothing of the program but the state it is given, which is
// taken back under its lock before the state closes, and it never ends: the process does not wait
// for it.
void Watch()
{
    Clock::rep armedDue = 0;
    Clock::time_point armedAt;
    unsigned long ticksAtArming = 0;
    Clock::duration nextReport{};
    for (;;)
    {
        std::this_thread::sleep_for(kWatcherPace);
        const Clock::rep due = g_due.load();
        if (due == 0)
        {
            armedDue = 0;
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (now.time_since_epoch().count() < due && (g_ignoresEnding.load() || !StopAsked()))
            continue;
        if (armedDue != due)
        {
            {
                const std::lock_guard<std::mutex> lock(WatcherLock());
                if (lua_State* L = g_state.load())
                    StopAtNextInstruction(L);
            }
            armedDue = due;
            armedAt = now;
            ticksAtArming = g_ticks.load();
            nextReport = kStuckAfter;
            continue;
        }
        if (g_ticks.load() != ticksAtArming)
            continue;
        if (now - armedAt >= nextReport)
        {
            ReportStuck(now - Clock::time_point(Clock::duration(g_callStart.load())));
            // Said again each time the wait has doubled: how long it has been, without a line a second.
            nextReport *= 2;
        }
    }
}

// Whether the watcher runs yet. It is detached: until it runs, the sanitizers' start of its thread
// holds memory of the system's that no thread is seen to hold, which their leak check at the
// program's end would report. So the program's end waits for it to have begun (long since, in all
// but the shortest runs), and the start-up does not.
struct SWatcherStart
{
    std::mutex mutex;
    std::condition_variable begun;
    bool started = false;
    bool running = false;

    ~SWatcherStart()
    {
        std::unique_lock<std::mutex> lock(mutex);
        begun.wait(lock, [this] { return !started || running; });
    }
};

// Starts the watcher. Where the system has no thread for it, the hook alone ends a call that runs
// too long, and a call stuck in a library function goes unreported.
bool StartWatcher()
{
    // Destroyed at the program's end, after the wait. The watcher tells of its start before
    // anything else, under the lock, so that the wait's end is also the end of its last use.
    static SWatcherStart start;
    std::string reason;
    std::thread watcher = platform::StartThread(
        [] {
            {
                const std::lock_guard<std::mutex> lock(start.mutex);
                start.running = true;
                start.begun.notify_all();
            }
            Watch();
        },
        &reason);
    if (!watcher.joinable())
    {
        GetGameLog()->Warning("No thread watches the scripts' calls: " + reason);
        return false;
    }
    watcher.detach();
    const std::lock_guard<std::mutex> lock(start.mutex);
    start.started = true;
    return true;
}

} // namespace

void WatchScriptCalls(lua_State* L)
{
    lua_sethook(L, &OnCount, LUA_MASKCOUNT, kHookInstructions);
    // Main thread only.
    static bool watching = false;
    if (!watching)
        watching = StartWatcher();
    const std::lock_guard<std::mutex> lock(WatcherLock());
    g_state = L;
}

void StopWatchingScriptCalls()
{
    const std::lock_guard<std::mutex> lock(WatcherLock());
    g_state = nullptr;
}

std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(g_limitMs.exchange(limit.count()));
}

void StopScriptCallsForClosing()
{
    g_closeAsked = true;
}

bool RepeatsTheClosingStop(const std::string& message)
{
    if (message.find(kClosingStop) == std::string::npos)
        return false;
    const bool repeated = g_closingStopReported;
    g_closingStopReported = true;
    return repeated;
}

void CScriptCallClock::Publish()
{
    const CScriptCallClock* call = g_running;
    if (!call || g_workDepth > call->m_workDepth)
    {
        g_due = 0;
        return;
    }
    const Clock::rep start = call->m_start.time_since_epoch().count();
    {
        // Until the hook sees where it runs, the call is known by the program's call alone.
        const std::lock_guard<std::mutex> lock(WatcherLock());
        if (g_lastSeenCall != start)
        {
            LastSeen() = SSeen{std::string(), call->m_call};
            g_lastSeenCall = start;
        }
    }
    g_ignoresEnding = call->m_startedWhileEnding;
    g_callStart = start;
    const Clock::time_point now = Clock::now();
    g_due = (now + Limit() - call->Ran(now)).time_since_epoch().count();
}

CScriptCallClock::CScriptCallClock()
    : m_start(Clock::now()),
      m_call(ScriptCallContextText()),
      m_startedWhileEnding(g_running ? g_running->m_startedWhileEnding || g_closingStopRaised : StopAsked()),
      m_workDepth(g_workDepth),
      m_workBefore(WorkSoFar(g_workDepth, m_start)),
      m_outer(g_running)
{
    g_running = this;
    Publish();
}

CScriptCallClock::~CScriptCallClock()
{
    const Clock::time_point now = Clock::now();
    g_running = m_outer;
    Publish();
    // The outer call's time went on counting: if it is over now, it ends at its next instruction.
    if (m_outer && g_workDepth == m_outer->m_workDepth && (m_outer->Ending() || m_outer->Ran(now) > Limit()))
        if (lua_State* L = g_state.load())
            StopAtNextInstruction(L);
}

Clock::duration CScriptCallClock::Ran(Clock::time_point now) const
{
    return now - m_start - (WorkSoFar(m_workDepth, now) - m_workBefore);
}

bool CScriptCallClock::Ending() const
{
    return !m_startedWhileEnding && StopAsked();
}

void CScriptCallClock::Tick(lua_State* L)
{
    ++g_ticks;
    // Script code outside every call of the program runs unwatched; the host makes none.
    CScriptCallClock* call = g_running;
    if (!call)
        return;
    const Clock::time_point now = Clock::now();
    // The frame loop reads no events while a script runs: a close the player asked for meanwhile
    // ends it as a signal does.
    if (!call->m_startedWhileEnding && !g_closeAsked.load() && now - g_closeLookedAt > kCloseLookPace)
    {
        g_closeLookedAt = now;
        if (platform::CloseWaiting())
            g_closeAsked = true;
    }
    const bool ending = call->Ending();
    if (!ending && call->Ran(now) <= Limit())
    {
        if (lua_gethookcount(L) != kHookInstructions)
            lua_sethook(L, &OnCount, LUA_MASKCOUNT, kHookInstructions);
        // Where the call was, should it get stuck in a library function that no hook reaches: at its
        // first tick, then now and then.
        const Clock::rep start = call->m_start.time_since_epoch().count();
        if (start != g_lastSeenAt.first || now - g_lastSeenAt.second > kLastSeenPace)
        {
            SSeen seen{ScriptPosition(L, 0), ScriptCallContextText()};
            g_lastSeenAt = {start, now};
            const std::lock_guard<std::mutex> lock(WatcherLock());
            LastSeen() = std::move(seen);
            g_lastSeenCall = start;
        }
        return;
    }
    // From now on every instruction of this thread ends the call: a script that catches the error
    // with pcall and goes round again would otherwise only ever meet it where it catches it.
    lua_sethook(L, &OnCount, LUA_MASKCOUNT, 1);
    if (ending)
        g_closingStopRaised = true;
    {
        // Gone before the error unwinds past this frame.
        const std::string message =
            SaidAt(ScriptPosition(L, 0), ending ? kClosingStop
                                                : "the script was stopped: it ran for longer than " +
                                                      SecondsText(Limit()) + " without returning to the game");
        lua_pushlstring(L, message.data(), message.size());
    }
    lua_error(L);
}

CProgramWork::CProgramWork()
    : m_counts(OnScriptThread())
{
    if (!m_counts)
        return;
    if (WorkAbove().size() <= g_workDepth)
        WorkAbove().resize(g_workDepth + 1);
    WorkAbove()[g_workDepth++].since = Clock::now();
    CScriptCallClock::Publish();
}

CProgramWork::~CProgramWork()
{
    if (!m_counts)
        return;
    SWorkAbove& work = WorkAbove()[--g_workDepth];
    work.done += Clock::now() - work.since;
    CScriptCallClock::Publish();
}
