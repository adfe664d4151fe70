// Ending the program on SIGTERM, SIGINT and SIGHUP: the noted request, the backstop, the deadline of
// the last steps and the status.
#include "platform/system/TerminationSignals.h"

#include "platform/files/SaveUnderWay.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::int64_t kNanoseconds = 1000000000;

std::atomic<int> g_signal{0};
// The deadline of the last steps (CLOCK_MONOTONIC nanoseconds, 0 for none), what they are, and the
// status the program ends with when no signal asked it to end.
std::atomic<std::int64_t> g_lastStepsUntil{0};
std::atomic<const char*> g_lastSteps{nullptr};
std::atomic<int> g_lastStepsStatus{0};
// When the save under way is cut (CLOCK_MONOTONIC nanoseconds), fixed by the first exit save or the
// first save the backstop finds, whichever comes first; 0 before.
std::atomic<std::int64_t> g_saveUntil{0};
std::atomic<bool> g_installed{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "read from signal handlers");

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls: it runs in a handler too.
[[noreturn]] void EndBy(int signal)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    // The calling thread may block it (inside a handler, or a library's thread).
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Standard error from a handler: no stdio, no allocation.
void Say(const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;)
    {
        const ssize_t written = write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

void SaySeconds(unsigned seconds)
{
    char digits[16];
    char* at = digits + sizeof digits;
    *--at = '\0';
    do
        *--at = static_cast<char>('0' + seconds % 10);
    while ((seconds /= 10) != 0 && at > digits);
    Say(at);
}

// The alarm rings again when `until` has come (a whole second at least: alarm's unit).
void RingAt(std::int64_t until, std::int64_t now)
{
    const std::int64_t seconds = (until - now + kNanoseconds - 1) / kNanoseconds;
    alarm(static_cast<unsigned>(seconds < 1 ? 1 : seconds));
}

// The save's bound, fixed from the save under way that began at `began` unless it is fixed already.
std::int64_t SaveBound(std::int64_t began)
{
    std::int64_t none = 0;
    const std::int64_t until = began + static_cast<std::int64_t>(kSaveBoundSeconds) * kNanoseconds;
    return g_saveUntil.compare_exchange_strong(none, until) ? until : none;
}

void SayNotWritten(const char* path)
{
    Say(path);
    Say(" and ");
}

extern "C" void NoteTermination(int signal)
{
    int none = 0;
    // Once the last steps have their deadline, it is the one that ends them.
    if (g_signal.compare_exchange_strong(none, signal) && g_lastStepsUntil.load() == 0)
        alarm(kTerminationBackstopSeconds);
}

// The backstop, and the deadline of the last steps: both ring here.
extern "C" void OnAlarm(int)
{
    const std::int64_t now = MonotonicNanoseconds();
    // A save under way is waited for, up to its bound.
    if (const std::int64_t saveBegan = SaveUnderWaySince())
    {
        const std::int64_t bound = SaveBound(saveBegan);
        if (now < bound)
            return RingAt(bound, now);
        Say("The save was cut: it had not ended ");
        SaySeconds(kSaveBoundSeconds);
        Say(" seconds after it began. Not written: ");
        RemoveFilesUnderWay(&SayNotWritten);
        Say("the rest of the save; every file is whole, old or new.\n");
    }
    else if (const std::int64_t until = g_lastStepsUntil.load())
    {
        if (now < until)
            return RingAt(until, now);
        Say("The game ends without waiting for ");
        Say(g_lastSteps.load());
        Say(", which had not ended in time.\n");
    }
    else if (g_signal.load() == 0)
    {
        // An exit save's bound, come after the save ended: nothing asked the program to end yet.
        return;
    }
    const int signal = g_signal.load();
    if (signal != 0)
        EndBy(signal);
    _exit(g_lastStepsStatus.load());
}

void EndByTheSignalAtExit()
{
    EndByTheSignal();
}

void Install(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A system call the signal breaks into goes on: the program ends at its own pace.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void EndOnTerminationSignals()
{
    Install(SIGALRM, &OnAlarm);
    g_installed = true;
    // A blocked mask is inherited through exec: a program started by one that blocks these
    // signals would otherwise never hear them, nor its backstop.
    sigset_t heard;
    sigemptyset(&heard);
    sigaddset(&heard, SIGALRM);
    for (const int signal : kEndingSignals)
    {
        struct sigaction current = {};
        sigaction(signal, nullptr, &current);
        if (signal == SIGHUP && current.sa_handler == SIG_IGN)
            continue;
        Install(signal, &NoteTermination);
        sigaddset(&heard, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &heard, nullptr);
    // Registered before the game registers its own, so that it runs after them: for an end
    // outside main's own (a script's os.exit).
    std::atexit(&EndByTheSignalAtExit);
}

ExitSave::ExitSave()
{
    if (!g_installed.load())
        return;
    const std::int64_t now = MonotonicNanoseconds();
    const std::int64_t bound = SaveBound(SaveUnderWaySince());
    // An alarm that rings sooner (the backstop, the last steps' deadline) stays: it waits for the
    // save up to the same bound.
    const unsigned left = alarm(0);
    const std::int64_t sooner = now + static_cast<std::int64_t>(left) * kNanoseconds;
    RingAt(left != 0 && sooner < bound ? sooner : bound, now);
}

void EndWithin(unsigned seconds, const char* what, int status)
{
    g_lastSteps.store(what);
    g_lastStepsStatus.store(status);
    const std::int64_t now = MonotonicNanoseconds();
    g_lastStepsUntil.store(now + static_cast<std::int64_t>(seconds) * kNanoseconds);
    // No deadline left: the alarm's work is done now, on this thread (alarm counts whole seconds).
    if (seconds == 0)
        raise(SIGALRM);
    else
        alarm(seconds);
}

void EndByTheSignal()
{
    const int signal = g_signal.load();
    if (signal == 0)
        return;
    std::fflush(nullptr);
    EndBy(signal);
}

int TerminationSignal()
{
    return g_signal.load();
}

} // namespace platform
