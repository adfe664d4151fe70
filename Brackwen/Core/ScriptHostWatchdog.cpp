// The watch over a call into Lua: the script's own time, the program's work, the stop and the end.
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptCollector.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/system/CloseWaiting.h"
#include "platform/system/CodeFile.h"
#include "platform/system/StartThread.h"
#include "platform/system/TerminationSignals.h"

#include <lua.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr int kHookInstructions = 1000;
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL | LUA_MASKRET;
// How often the watcher thread looks at the running call.
constexpr Milliseconds kWatcherPace{25};
// A call that has run no instruction this long after every thread was set to stop at its next
// one runs where no stop reaches.
constexpr std::chrono::seconds kStuckAfter{1};

const char* const kClosingStop = "the script was stopped: the game is closing";

std::atomic<long long> g_scriptMs{SScriptCallBounds().script.count()};
std::atomic<long long> g_wholeMs{SScriptCallBounds().whole.count()};
std::atomic<long long> g_letGoMs{SScriptCallBounds().letGo.count()};
std::atomic<long long> g_afterStopMs{SScriptCallBounds().afterStop.count()};
std::atomic<bool> g_closeAsked{false};

// Main thread only.
CScriptCallClock* g_running = nullptr;
bool g_closingStopRaised = false;
bool g_closingStopReported = false;

// What the watcher thread reads of the innermost running call; the main thread writes it.
std::atomic<Clock::rep> g_callStart{0};   // 0: no call runs
std::atomic<Clock::rep> g_scriptDue{0};   // 0: the program's work runs
std::atomic<bool> g_ignoresEnding{false};
std::atomic<bool> g_closing{false};
// Every event of the hook: whether script code goes on.
std::atomic<unsigned long> g_ticks{0};

// Never destroyed: the watcher thread may use them while the process exits.
std::mutex& WatcherLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
// Under WatcherLock: the state's main thread and the blocks of its other threads, and whether a
// thread's block is its state (Lua keeps no extra space before it, as it is built by default).
lua_State* g_state = nullptr;
bool g_blocksAreThreads = false;
std::set<void*>& LiveThreads()
{
    static auto* threads = new std::set<void*>;
    return *threads;
}
// The running call as the hook last saw it, for what the watcher says; under WatcherLock.
struct SSeen
{
    Clock::rep call = 0;   // the start of the call it is of
    std::string position;  // the line it ran
    std::string text;      // the program's call, as error reports name it
};
SSeen& LastSeen()
{
    static auto* seen = new SSeen;
    return *seen;
}
// When the hook last noted where the call runs, and the call it noted that for: main thread only.
// Where a call runs should it go where no stop reaches: at its first event, then now and then, read
// from a few frames.
Clock::time_point g_lastSeenAt;
Clock::rep g_lineNotedFor = 0;
constexpr Milliseconds kLastSeenPace{100};
// How often a running call looks through the window's events for the player's close.
constexpr Milliseconds kCloseLookPace{100};
Clock::time_point g_closeLookedAt;

void EndTheProcess(const std::string& text, int status, const char* what);
std::atomic<ScriptHoldEnd> g_holdEnd{&EndTheProcess};

Clock::duration Bound(const std::atomic<long long>& ms)
{
    return Milliseconds(ms.load());
}

bool StopAsked()
{
    return platform::TerminationRequested() || g_closeAsked.load();
}

void OnHook(lua_State* L, lua_Debug* activation)
{
    if (activation->event == LUA_HOOKCOUNT)
        CScriptCallClock::Tick(L);
    else if (activation->event == LUA_HOOKCALL || activation->event == LUA_HOOKRET)
        CScriptCallClock::OnCallOrReturn(L, activation->event == LUA_HOOKCALL, activation);
}

std::string SecondsText(Clock::duration duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g seconds",
                  static_cast<double>(std::chrono::duration_cast<Milliseconds>(duration).count()) / 1000.0);
    return text;
}

// Makes every Lua thread there is run the hook at its next instruction: setting a thread's hook is
// the one call that is safe from another thread, on a thread that exists.
void StopEveryThreadAtNextInstruction()
{
    const std::lock_guard<std::mutex> lock(WatcherLock());
    if (!g_state)
        return;
    lua_sethook(g_state, &OnHook, kHookMask, 1);
    if (g_blocksAreThreads)
        for (void* block : LiveThreads())
            lua_sethook(static_cast<lua_State*>(block), &OnHook, kHookMask, 1);
}

// The line the call last ran and the call, as the hook last noted them.
std::string SaidWhereItRuns(Clock::rep call, const std::string& text)
{
    SSeen seen;
    {
        const std::lock_guard<std::mutex> lock(WatcherLock());
        if (LastSeen().call == call)
            seen = LastSeen();
    }
    return SaidAt(seen.position, text) + seen.text;
}

// Says on standard error and in the log that the stopped call has not returned for `ran`. Not on
// the console, which is the main thread's.
void ReportUnreached(Clock::rep call, Clock::duration ran, bool programsWork)
{
    const std::string text = SaidWhereItRuns(
        call, "the script has not returned to the game for " + SecondsText(ran) + " and no stop reaches where it runs now: " +
                  (programsWork                ? "the game's own work that the script asked for"
                   : CollectingScriptGarbage() ? "a finalizer that the collector runs (Lua runs finalizers with hooks off)"
                                               : "a finalizer, which Lua runs with hooks off, or one long call of a "
                                                 "function of the Lua library") +
                  "; this is the line it ran last");
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::fflush(stderr);
    GetGameLog()->Error(EscapeHtml(text));
}

void EndTheProcess(const std::string& text, int status, const char* what)
{
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    std::fflush(stderr);
    GetGameLog()->Error(EscapeHtml(text));
    GetGameLog()->FlushPending();
    // The end of the program's last steps: it waits for a file being saved, then ends by the
    // signal that asked for the end, or with the status.
    platform::EndWithin(0, what, status);
}

// The watcher: makes every thread stop when the running call is due to end, says where a call
// runs that no stop reaches, and ends the game when a call holds it past its bound. It holds
// nothing of the program but the threads it is told of, which are taken back under its lock before
// they are freed, and it never ends: the process does not wait for it.
void Watch()
{
    Clock::rep armedFor = 0;
    Clock::rep endedFor = 0;
    Clock::time_point armedAt;
    Clock::time_point endingSince;
    unsigned long ticksAtArming = 0;
    Clock::duration nextReport{};
    unsigned long ticksSeen = 0;
    Clock::time_point ticksChanged;
    Clock::time_point closeLookedAt;
    for (;;)
    {
        std::this_thread::sleep_for(kWatcherPace);
        const Clock::rep start = g_callStart.load();
        if (start == 0 || start == endedFor)
            continue;
        const Clock::time_point now = Clock::now();
        const Clock::time_point began{Clock::duration(start)};
        const Clock::rep scriptDue = g_scriptDue.load();
        if (g_ticks.load() != ticksSeen)
        {
            ticksSeen = g_ticks.load();
            ticksChanged = now;
        }
        // Held where no stop reaches, the script's thread looks at no event: a close the player asks
        // for meanwhile is seen from here, as the hook would see it.
        if (scriptDue != 0 && now - ticksChanged >= kStuckAfter && now - closeLookedAt >= kCloseLookPace &&
            !StopAsked())
        {
            closeLookedAt = now;
            if (platform::CloseWaiting())
                g_closeAsked = true;
        }
        const bool closing = g_closing.load();
        const bool ending = closing || (!g_ignoresEnding.load() && StopAsked());
        const bool due = ending || (scriptDue != 0 && now.time_since_epoch().count() >= scriptDue) ||
                         now - began >= Bound(g_wholeMs);
        if (!due)
            continue;
        if (armedFor != start)
        {
            StopEveryThreadAtNextInstruction();
            armedFor = start;
            armedAt = now;
            endingSince = Clock::time_point::max();
            ticksAtArming = g_ticks.load();
            nextReport = kStuckAfter;
        }
        if (ending && endingSince == Clock::time_point::max())
            endingSince = now;
        // The program's work the script asked for is not held to these bounds: it ends by itself, and
        // the script's next instruction ends the call.
        const bool heldPastTheEnd = ending && scriptDue != 0 && now - endingSince >= Bound(g_letGoMs);
        if (heldPastTheEnd || (!ending && scriptDue != 0 && now - armedAt >= Bound(g_afterStopMs)))
        {
            endedFor = start;
            const std::string text =
                heldPastTheEnd ? "the game ends: the script did not let go of it " + SecondsText(Bound(g_letGoMs)) +
                                     " after the game was asked to end; this is the line it ran last"
                               : "the game ends: the script was stopped " + SecondsText(Bound(g_afterStopMs)) +
                                     " ago and still runs where no stop reaches; this is the line it ran last";
            g_holdEnd.load()(SaidWhereItRuns(start, text), heldPastTheEnd ? 0 : 1,
                             closing ? "the scripts to close" : "the script that held the game");
            continue;
        }
        if (g_ticks.load() == ticksAtArming && now - armedAt >= nextReport)
        {
            ReportUnreached(start, now - began, scriptDue == 0);
            // Said again each time the wait has doubled: how long it has been, without a line a second.
            nextReport *= 2;
        }
    }
}

// Main thread only: whether a function of C is the scripts' own, as the hook has looked it up.
std::unordered_map<lua_CFunction, bool>& ScriptsOwn()
{
    static std::unordered_map<lua_CFunction, bool> own;
    return own;
}

bool IsProgramCalledByScript(lua_State* L, lua_Debug* activation)
{
    if (!lua_getinfo(L, "f", activation))
        return false;
    const lua_CFunction function = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (!function || IsScriptsOwnFunction(function))
        return false;
    lua_Debug caller;
    if (!lua_getstack(L, 1, &caller) || !lua_getinfo(L, "f", &caller))
        return false;
    const lua_CFunction callerFunction = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    return !callerFunction || IsScriptsOwnFunction(callerFunction);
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

bool IsScriptsOwnFunction(int (*function)(lua_State*))
{
    const auto found = ScriptsOwn().find(function);
    if (found != ScriptsOwn().end())
        return found->second;
    // Where the library is built into the program itself, none of its functions is told apart.
    static const bool apart = !platform::SameCodeFile(reinterpret_cast<const void*>(&lua_pushnil),
                                                      reinterpret_cast<const void*>(&IsScriptsOwnFunction));
    const bool library = apart && platform::SameCodeFile(reinterpret_cast<const void*>(function),
                                                         reinterpret_cast<const void*>(&lua_pushnil));
    ScriptsOwn().emplace(function, library);
    return library;
}

void CountAsScriptsOwn(int (*function)(lua_State*))
{
    ScriptsOwn()[function] = true;
}

void WatchScriptCalls(lua_State* L)
{
    lua_sethook(L, &OnHook, kHookMask, kHookInstructions);
    // Main thread only.
    static bool watching = false;
    if (!watching)
        watching = StartWatcher();
    // A thread made now tells whether the allocator's blocks of threads are the threads.
    const lua_State* probe = lua_newthread(L);
    const std::lock_guard<std::mutex> lock(WatcherLock());
    g_blocksAreThreads = LiveThreads().count(const_cast<lua_State*>(probe)) != 0;
    lua_pop(L, 1);
    g_state = L;
}

void StopWatchingScriptCalls()
{
    const std::lock_guard<std::mutex> lock(WatcherLock());
    g_state = nullptr;
}

void NoteLuaThread(void* block)
{
    const std::lock_guard<std::mutex> lock(WatcherLock());
    LiveThreads().insert(block);
}

void ForgetLuaThread(void* block)
{
    const std::lock_guard<std::mutex> lock(WatcherLock());
    LiveThreads().erase(block);
}

SScriptCallBounds SetScriptCallBounds(const SScriptCallBounds& bounds)
{
    SScriptCallBounds before;
    before.script = Milliseconds(g_scriptMs.exchange(bounds.script.count()));
    before.whole = Milliseconds(g_wholeMs.exchange(bounds.whole.count()));
    before.letGo = Milliseconds(g_letGoMs.exchange(bounds.letGo.count()));
    before.afterStop = Milliseconds(g_afterStopMs.exchange(bounds.afterStop.count()));
    return before;
}

std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit)
{
    return Milliseconds(g_scriptMs.exchange(limit.count()));
}

ScriptHoldEnd SetScriptHoldEnd(ScriptHoldEnd end)
{
    return g_holdEnd.exchange(end);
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
    if (!call)
    {
        g_callStart = 0;
        return;
    }
    const Clock::rep start = call->m_start.time_since_epoch().count();
    // Until the hook sees where it runs, the call is known by the program's call alone. Only this
    // thread writes LastSeen: it reads it without the lock.
    if (LastSeen().call != start)
    {
        SSeen seen{start, std::string(), call->m_call};
        const std::lock_guard<std::mutex> lock(WatcherLock());
        LastSeen() = std::move(seen);
    }
    const Clock::time_point now = Clock::now();
    g_ignoresEnding = call->m_startedWhileEnding;
    g_closing = call->m_closing;
    g_scriptDue = call->m_workDepth > 0 ? 0 : (now + Bound(g_scriptMs) - call->Ran(now)).time_since_epoch().count();
    g_callStart = start;
}

CScriptCallClock::CScriptCallClock()
    : m_start(Clock::now()),
      m_call(ScriptCallContextText()),
      m_startedWhileEnding(g_running ? g_running->m_startedWhileEnding || g_closingStopRaised : StopAsked()),
      m_outer(g_running)
{
    g_running = this;
    Publish();
}

CScriptCallClock::CScriptCallClock(EClosing)
    : m_start(Clock::now()), m_call(ScriptCallContextText()), m_startedWhileEnding(true), m_closing(true),
      m_outer(g_running)
{
    g_running = this;
    Publish();
}

CScriptCallClock::~CScriptCallClock()
{
    g_running = m_outer;
    Publish();
}

CScriptCallClock::Clock::duration CScriptCallClock::Ran(Clock::time_point now) const
{
    return now - m_start - m_workDone - (m_workDepth > 0 ? now - m_workSince : Clock::duration::zero());
}

bool CScriptCallClock::Ending() const
{
    return !m_startedWhileEnding && StopAsked();
}

void CScriptCallClock::OnCallOrReturn(lua_State* L, bool call, lua_Debug* activation)
{
    ++g_ticks;
    CScriptCallClock* running = g_running;
    if (!running)
        return;
    // A call that goes at once into a long function of the library is known by its line too.
    if (g_lineNotedFor != running->m_start.time_since_epoch().count())
        NoteWhereItRuns(L, *running, Clock::now());
    if (!IsProgramCalledByScript(L, activation))
        return;
    if (call)
    {
        if (running->m_workDepth++ == 0)
        {
            running->m_workSince = Clock::now();
            Publish();
        }
    }
    else if (running->m_workDepth > 0 && --running->m_workDepth == 0)
    {
        running->m_workDone += Clock::now() - running->m_workSince;
        Publish();
    }
}

void CScriptCallClock::NoteWhereItRuns(lua_State* L, const CScriptCallClock& call, Clock::time_point now)
{
    const Clock::rep start = call.m_start.time_since_epoch().count();
    SSeen seen{start, InnermostScriptLine(L), ScriptCallContextText()};
    // A function about to begin has no line yet: the call is noted at its first one.
    if (seen.position.empty())
        return;
    g_lastSeenAt = now;
    g_lineNotedFor = start;
    const std::lock_guard<std::mutex> lock(WatcherLock());
    LastSeen() = std::move(seen);
}

void CScriptCallClock::Tick(lua_State* L)
{
    ++g_ticks;
    CScriptCallClock* call = g_running;
    if (!call)
    {
        // Script code outside every call of the program runs unwatched (the host makes none); a
        // thread stopped for a call that is over counts again.
        if (lua_gethookcount(L) != kHookInstructions)
            lua_sethook(L, &OnHook, kHookMask, kHookInstructions);
        return;
    }
    const Clock::time_point now = Clock::now();
    // Script code runs in the call itself: the program's work it asked for was left by an error
    // (which skips the return), or runs script code of its own.
    if (call->m_workDepth > 0)
    {
        call->m_workDone += now - call->m_workSince;
        call->m_workDepth = 0;
        Publish();
    }
    // The frame loop reads no events while a script runs: a close the player asked for meanwhile
    // ends it as a signal does.
    if (!call->m_startedWhileEnding && !g_closeAsked.load() && now - g_closeLookedAt > kCloseLookPace)
    {
        g_closeLookedAt = now;
        if (platform::CloseWaiting())
            g_closeAsked = true;
    }
    const bool ending = call->Ending();
    const bool overScript = call->Ran(now) > Bound(g_scriptMs);
    const bool overWhole = now - call->m_start > Bound(g_wholeMs);
    if (!ending && !overScript && !overWhole)
    {
        if (lua_gethookcount(L) != kHookInstructions)
            lua_sethook(L, &OnHook, kHookMask, kHookInstructions);
        if (now - g_lastSeenAt > kLastSeenPace || g_lineNotedFor != call->m_start.time_since_epoch().count())
            NoteWhereItRuns(L, *call, now);
        PaceScriptCollector(L);
        return;
    }
    // From now on every instruction of this thread ends the call: a script that catches the error
    // with pcall and goes round again would otherwise only ever meet it where it catches it.
    lua_sethook(L, &OnHook, kHookMask, 1);
    if (ending)
        g_closingStopRaised = true;
    {
        // Gone before the error unwinds past this frame.
        const std::string message = SaidAt(
            ScriptPosition(L, 0),
            ending       ? kClosingStop
            : overScript ? "the script was stopped: it ran for longer than " + SecondsText(Bound(g_scriptMs)) +
                               " without returning to the game"
                         : "the script was stopped: it and the game's work it asked for ran for longer than " +
                               SecondsText(Bound(g_wholeMs)) + " without returning to the game");
        lua_pushlstring(L, message.data(), message.size());
    }
    lua_error(L);
}
