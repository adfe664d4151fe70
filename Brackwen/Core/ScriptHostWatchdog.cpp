// Ending a call into Lua that runs too long, or that runs while the program is asked to end.
#include "Brackwen/Core/ScriptHostWatchdog.h"

#include "Brackwen/Core/ScriptErrorContext.h"

#include "platform/system/TerminationSignals.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kHookInstructions = 1000;
// 1000 instructions of script code take far less, even on the sanitizer build: a longer gap between
// two hooks was spent mostly in the program's own work.
constexpr std::chrono::milliseconds kLongestScriptStep{10};

std::chrono::milliseconds g_limit = kScriptCallLimit;
CScriptCallClock* g_running = nullptr;

void OnCount(lua_State* L, lua_Debug*)
{
    CScriptCallClock::Tick(L);
}

std::string SecondsText(std::chrono::milliseconds duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g seconds", static_cast<double>(duration.count()) / 1000.0);
    return text;
}

} // namespace

void WatchScriptCalls(lua_State* L)
{
    lua_sethook(L, &OnCount, LUA_MASKCOUNT, kHookInstructions);
}

std::chrono::milliseconds SetScriptCallLimit(std::chrono::milliseconds limit)
{
    const std::chrono::milliseconds before = g_limit;
    g_limit = limit;
    return before;
}

CScriptCallClock::CScriptCallClock()
    : m_lastTick(Clock::now()),
      m_startedWhileEnding(g_running ? g_running->m_startedWhileEnding : platform::TerminationRequested()),
      m_outer(g_running)
{
    g_running = this;
}

CScriptCallClock::~CScriptCallClock()
{
    g_running = m_outer;
    // The inner call's time is not the outer one's.
    if (m_outer)
        m_outer->m_lastTick = Clock::now();
}

void CScriptCallClock::Tick(lua_State* L)
{
    // Script code outside every call of the program runs unwatched; the host makes none.
    CScriptCallClock* call = g_running;
    if (!call)
        return;
    const Clock::time_point now = Clock::now();
    call->m_ran += std::min<Clock::duration>(now - call->m_lastTick, kLongestScriptStep);
    call->m_lastTick = now;
    const bool ending = !call->m_startedWhileEnding && platform::TerminationRequested();
    if (!ending && call->m_ran <= g_limit)
    {
        if (lua_gethookcount(L) != kHookInstructions)
            WatchScriptCalls(L);
        return;
    }
    // From now on every instruction of this thread ends the call: a script that catches the error
    // with pcall and goes round again would otherwise only ever meet it where it catches it.
    lua_sethook(L, &OnCount, LUA_MASKCOUNT, 1);
    {
        // Gone before the error unwinds past this frame.
        const std::string message =
            SaidAt(ScriptPosition(L, 0), ending ? "the script was stopped: the game is closing"
                                                : "the script was stopped: it ran for longer than " +
                                                      SecondsText(g_limit) + " without returning to the game");
        lua_pushlstring(L, message.data(), message.size());
    }
    lua_error(L);
}
