// The timer globals: delayed script code and the game-wide timer's pause and clear.
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/Base/GameBindings/GameTimers.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace GameBindings {

namespace {

// Without a game timer the pause flag reads false and changes nothing.
void SetGamePaused(bool paused)
{
    if (Brackwen::Timer* timer = GetGameTimer())
        timer->SetPaused(paused);
}

void GTimerPause()
{
    SetGamePaused(true);
}

void GTimerContinue()
{
    SetGamePaused(false);
}

bool GTimerPaused()
{
    Brackwen::Timer* timer = GetGameTimer();
    return timer && timer->IsPaused();
}

void GTimerClear()
{
    if (Brackwen::Timer* timer = GetGameTimer())
        timer->Clear();
}

} // namespace

void BindTimers(lua_State* L)
{
    using luabind::def;
    // Registered after the class "Timer", whose global name the function takes over.
    luabind::module(L)[
        def("Timer", &DelayScriptFunctionCall),
        def("TimerDoString", &DelayScriptDoString),
        def("GTimerDoString", &DelayGlobalScriptDoString),
        def("GTimerPause", &GTimerPause),
        def("GTimerContinue", &GTimerContinue),
        def("GTimerPaused", &GTimerPaused),
        def("GTimerClear", &GTimerClear)
    ];
}

} // namespace GameBindings

static bool Described = AddScriptDocs("Timers", {
    {"GTimerClear", "Drops everything queued on the global timer."},
    {"GTimerContinue", "Lets the global timer run on."},
    {"GTimerDoString", "Runs the Lua code after the delay in seconds on the global timer."},
    {"GTimerPause", "Pauses the global timer."},
    {"GTimerPaused", "Whether the global timer is paused."},
    {"TimerDoString", "Runs the Lua code after the delay in seconds on the timer."},
});
