// The timers that scripts' delayed calls go to, and the delayed calls themselves.
#pragma once

#include "Brackwen/Core/Timer/Timer.h"

#include <functional>
#include <string>

namespace GameBindings {

// The game-wide timer and the current screen's timer belong to the game manager; these seams let
// it (and tests) say where they are. Without a source the timer is null.
using TimerSource = std::function<Brackwen::Timer*()>;
void SetGameTimerSource(TimerSource source);
void SetCurrentScreenTimerSource(TimerSource source);
Brackwen::Timer* GetGameTimer();
Brackwen::Timer* GetCurrentScreenTimer();

// One-shot actions after `delay` seconds on `timer`, or, when it is null, on the current screen's
// timer. With neither there is nowhere to wait: an error goes to the game log and nothing is
// scheduled.
void DelayScriptFunctionCall(const std::string& functionName, float delay, Brackwen::Timer* timer);
void DelayScriptDoString(const std::string& code, float delay, Brackwen::Timer* timer);
// The same on the game-wide timer.
void DelayGlobalScriptDoString(const std::string& code, float delay);

} // namespace GameBindings
