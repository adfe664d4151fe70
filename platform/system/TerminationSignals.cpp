// Ending the program on SIGTERM, SIGINT and SIGHUP: the noted request, the backstop and the status.
#include "platform/system/TerminationSignals.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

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

extern "C" void NoteTermination(int signal)
{
    int none = 0;
    if (g_signal.compare_exchange_strong(none, signal))
        alarm(kTerminationBackstopSeconds);
}

extern "C" void Backstop(int)
{
    EndBy(g_signal.load());
}

void EndByTheSignalAtExit()
{
    const int signal = g_signal.load();
    if (signal == 0)
        return;
    std::fflush(nullptr);
    EndBy(signal);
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
    Install(SIGALRM, &Backstop);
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
    // Registered before the game registers its own, so that it runs after them.
    std::atexit(&EndByTheSignalAtExit);
}

int TerminationSignal()
{
    return g_signal.load();
}

} // namespace platform
