// Timed actions and their timer, with the Lua class "Timer".
#include "Brackwen/Core/Timer/Timer.h"

#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <algorithm>

namespace Brackwen {

IAction::IAction(bool repeat, std::string description, float delay, float interval, float duration)
    : m_delay(delay)
    , m_repeat(repeat)
    , m_intervalLeft(interval)
    , m_interval(interval)
    , m_duration(duration)
    , m_description(std::move(description))
{
}

// An update spends dt on one stage only: the delay, the running step or the interval countdown. A
// stage's overrun reaches the next stage only when the action is re-armed.
void IAction::Update(float dt)
{
    if (m_delay > 0)
    {
        // The update that ends the delay does not run the action yet.
        m_delay -= dt;
        return;
    }
    if (Step(dt))
        return;
    if (!m_repeat)
    {
        Finish();
        return;
    }
    if (m_intervalLeft > 0)
    {
        m_intervalLeft -= dt;
        return;
    }
    // Re-armed also when the countdown lands exactly on 0, and with an
    // interval of 0: otherwise the ended duration would keep the action from
    // ever running again while it stayed in its timer.
    m_delay = m_intervalLeft;  // the overrun, so the next update starts it
    m_intervalLeft = 0;
    if (m_duration < 0)
        m_duration = 0;  // each repetition after the first is one call
    Restart();
}

// Returns whether the action still runs: an endless duration always does, and any other duration
// does while it is not negative. So a duration of 0 gives one step and NaN gives none.
bool IAction::Step(float dt)
{
    if (m_duration == kEndless)
        return true;
    if (m_duration >= 0)
    {
        m_duration -= dt;
        return true;
    }
    return false;
}

void IAction::Restart()
{
    m_intervalLeft = m_interval;
}

void IAction::Finish()
{
    m_finished = true;
    if (!m_completion)
        return;
    // The callback is moved out and the member emptied before the call. The timer's callback
    // erases this action from its list, which can drop the last owner and destroy the action
    // during the call. The emptied member also makes any later Finish call nothing.
    std::function<void()> completion = std::move(m_completion);
    m_completion = nullptr;
    completion();
}

void IAction::SetCompletionCallback(std::function<void()> callback)
{
    m_completion = std::move(callback);
}

Action::Action(bool repeat, std::string description, float delay, float interval, float duration,
               std::function<void()> function)
    : IAction(repeat, std::move(description), delay, interval, duration)
    , m_function(std::move(function))
{
}

bool Action::Step(float dt)
{
    if (m_duration == kEndless)
    {
        m_function();
        return true;
    }
    // The duration is counted down before the call, so a function that throws has still used up
    // its step.
    if (m_duration >= 0)
    {
        m_duration -= dt;
        m_function();
        return true;
    }
    return false;
}

TimeDependentAction::TimeDependentAction(bool repeat, std::string description, float delay, float interval,
                                         float duration, std::function<void(float)> function, float time)
    : IAction(repeat, std::move(description), delay, interval, duration)
    , m_function(std::move(function))
    , m_timeLeft(time)
    , m_time(time)
{
}

// Ends as soon as either the duration (unless it is endless) or the time budget is negative. The
// function gets each dt, including the step that takes the budget below 0.
bool TimeDependentAction::Step(float dt)
{
    if (m_duration != kEndless)
    {
        if (!(m_duration >= 0))
            return false;
        m_duration -= dt;
    }
    if (!(m_timeLeft >= 0))
        return false;
    m_timeLeft -= dt;
    m_function(dt);
    return true;
}

void TimeDependentAction::Restart()
{
    IAction::Restart();
    // Each repetition gets the full budget again, but the duration was set to 0 at re-arming, so a
    // repetition runs once.
    m_timeLeft = m_time;
}

Timer::~Timer()
{
    // Clearing consumes each action's callback, so an action held elsewhere and finished later no
    // longer reaches this timer.
    Clear();
}

std::shared_ptr<IAction> Timer::Add(std::function<void()> function, float delay, const std::string& name, bool repeat,
                                    float interval, float duration, bool flag)
{
    // A duration of 0 passes Step's test once and is negative after it, which gives a single step.
    if (duration == -1.0f)
        duration = 0.0f;
    return Append(std::make_shared<Action>(repeat, "Timer::Add (" + name + ")", delay, interval, duration,
                                           std::move(function)));
}

std::shared_ptr<IAction> Timer::Add(std::function<void(float)> function, float delay, float time,
                                    const std::string& name, bool repeat, float interval, float duration, bool flag)
{
    // The duration becomes endless here, so the time budget alone decides when the first run ends.
    if (duration == -1.0f)
        duration = IAction::kEndless;
    return Append(std::make_shared<TimeDependentAction>(repeat, "Timer::Add (" + name + ")", delay, interval,
                                                        duration, std::move(function), time));
}

std::shared_ptr<IAction> Timer::Append(std::shared_ptr<IAction> action)
{
    IAction* raw = action.get();
    // The callback finds the action by its address, because capturing its shared_ptr would make
    // the action own itself. It also captures the timer, which is why the destructor clears every
    // action first.
    action->SetCompletionCallback([this, raw] {
        auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                  [raw](const std::shared_ptr<IAction>& held) { return held.get() == raw; });
        if (found != m_actions.end())
            m_actions.erase(found);
    });
    m_actions.push_back(action);
    return action;
}

void Timer::Update(float dt)
{
    // A cleared action must not run once more in this pass: a script that clears its timer
    // counts on nothing of it running afterwards.
    const std::vector<std::shared_ptr<IAction>> pass = m_actions;
    // The copy also keeps each action alive during its own update, even when its completion erases
    // it from m_actions.
    for (const std::shared_ptr<IAction>& action : pass)
        if (!action->IsFinished())
            action->Update(dt);
}

void Timer::Clear()
{
    // Each Finish's callback erases that action, so the front changes on every turn and the loop
    // ends; no action's function is called.
    while (!m_actions.empty())
        m_actions.front()->Finish();
}

namespace {

bool BindTimer()
{
    // Lua can call only Clear on a timer.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<Timer>("Timer")
            .def("Clear", &Timer::Clear)
    ];
    return true;
}

// Initialising this static queues the binding at start-up under the Timer order; the bool only
// gives the call a place to run.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Timer, &BindTimer);

} // namespace

} // namespace Brackwen

// The same start-up pattern records the Lua help texts under "Timers".
static bool Described = AddScriptDocs("Timers", {
    {"Timer", "A timer that runs Lua code after a delay; a screen has one (`GetTimer`), and `TimerDoString` queues code on it."},
    {"Timer:Timer", "A timer named by the string, whose time runs at the given speed, under a parent timer (or none)."},
    {"Timer:Clear", "Drops everything queued on it."},
});
