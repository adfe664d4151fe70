// Delayed script calls on the screen's or the game's timer.
#include "src/Base/GameBindings/GameTimers.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"

namespace GameBindings {

namespace {

TimerSource& GameTimerSource()
{
    // A function-local static is built on first use, so a source can be set from another file's
    // static initialiser without depending on initialisation order.
    static TimerSource source;
    return source;
}

TimerSource& ScreenTimerSource()
{
    // This source is kept apart from the game timer's, and each is replaced only by its own
    // setter.
    static TimerSource source;
    return source;
}

Brackwen::Timer* From(const TimerSource& source)
{
    // An empty std::function gives null. A set source may also answer null, and AddOneShot handles
    // that case.
    return source ? source() : nullptr;
}

void AddOneShot(Brackwen::Timer* timer, std::function<void()> action, float delay, const char* name)
{
    if (!timer)
    {
        // With no timer the action is discarded and only logged, so the script receives no error
        // and the call never happens.
        GetGameLog()->Error(std::string(name) + ": no timer to wait on (none given, no current screen or no game timer); the call is dropped.");
        return;
    }
    // The caller's name is passed to the timer together with the action and its delay.
    timer->Add(std::move(action), delay, name, false, 0.0f, -1.0f, false);
}

} // namespace

void SetGameTimerSource(TimerSource source)
{
    GameTimerSource() = std::move(source);
}

void SetCurrentScreenTimerSource(TimerSource source)
{
    ScreenTimerSource() = std::move(source);
}

Brackwen::Timer* GetGameTimer()
{
    return From(GameTimerSource());
}

Brackwen::Timer* GetCurrentScreenTimer()
{
    return From(ScreenTimerSource());
}

void DelayScriptFunctionCall(const std::string& functionName, float delay, Brackwen::Timer* timer)
{
    // A timer passed by the script takes precedence. A null one falls back to the current screen's
    // timer, which may itself be null.
    AddOneShot(timer ? timer : GetCurrentScreenTimer(), MakeDelayedFunctionCall(functionName), delay,
               "DelayScriptFunctionCall");
}

void DelayScriptDoString(const std::string& code, float delay, Brackwen::Timer* timer)
{
    // The code is captured by copy, so the string is still there when the timer fires after the
    // caller's string is gone.
    AddOneShot(timer ? timer : GetCurrentScreenTimer(), [code] { GetScriptHost()->DoString(code); }, delay,
               "DelayScriptDoString");
}

void DelayGlobalScriptDoString(const std::string& code, float delay)
{
    // This one always waits on the game-wide timer and does not fall back to the screen's timer.
    AddOneShot(GetGameTimer(), [code] { GetScriptHost()->DoString(code); }, delay, "DelayGlobalScriptDoString");
}

} // namespace GameBindings
