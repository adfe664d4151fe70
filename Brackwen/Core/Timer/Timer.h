// A scheduler of timed actions: delayed, repeating, or running every frame
// for a while, advanced by its owner with the frame time.
#pragma once

#include "Brackwen/Core/ScriptRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

// A timed action. It waits out its delay, then runs (Step returns true)
// until it ends; then it is finished, or, when repeating, waits its interval
// and starts again.
class IAction
{
public:
    // A duration of exactly this value never ends.
    static constexpr float kEndless = -8.0f;

    IAction(bool repeat, std::string description, float delay, float interval, float duration);
    virtual ~IAction() = default;
    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

    virtual void Update(float dt);
    virtual bool Step(float dt);
    virtual void Restart();

    // Runs the completion callback once; later calls do nothing.
    void Finish();
    bool IsFinished() const { return m_finished; }
    void SetCompletionCallback(std::function<void()> callback);

protected:
    std::function<void()> m_completion;
    float m_delay;
    bool m_repeat;
    float m_intervalLeft;
    float m_interval;
    float m_duration;
    std::string m_description;  // where the action was made, for the debugger
    bool m_finished = false;
};

// Calls its function on every update while it runs.
class Action : public IAction
{
public:
    Action(bool repeat, std::string description, float delay, float interval, float duration,
           std::function<void()> function);
    bool Step(float dt) override;

private:
    std::function<void()> m_function;
};

// Calls its function with the frame time while its time budget lasts.
class TimeDependentAction : public IAction
{
public:
    TimeDependentAction(bool repeat, std::string description, float delay, float interval, float duration,
                        std::function<void(float)> function, float time);
    bool Step(float dt) override;
    void Restart() override;

private:
    std::function<void(float)> m_function;
    float m_timeLeft;
    float m_time;
};

// The owner calls Update once a frame and decides itself whether a paused
// timer is updated. A finished action leaves the timer; the caller may keep
// the returned pointer, the timer holds its own.
class Timer
{
public:
    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // The name and the flag are not used. A duration of -1 means one call.
    std::shared_ptr<IAction> Add(std::function<void()> function, float delay, const std::string& name, bool repeat,
                                 float interval, float duration, bool flag);
    // A duration of -1 lets the time budget alone end the action.
    std::shared_ptr<IAction> Add(std::function<void(float)> function, float delay, float time, const std::string& name,
                                 bool repeat, float interval, float duration, bool flag);

    // Updates every action of the list as it stands when the update starts:
    // actions added meanwhile wait for the next update; actions finished
    // meanwhile (by Clear from another action, say) are not updated again.
    void Update(float dt);

    // Finishes every action without running its function.
    void Clear();

    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

    // Shared with every Lua value naming this timer (a screen's, the play field's), which
    // reads as gone once the timer's owner is deleted.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

private:
    std::shared_ptr<IAction> Append(std::shared_ptr<IAction> action);

    std::vector<std::shared_ptr<IAction>> m_actions;
    bool m_paused = false;
    CScriptLife m_life;
};

} // namespace Brackwen
