// Ending the program when the system asks: SIGTERM, SIGINT and SIGHUP, and the backstop behind them.
#pragma once

namespace platform {

// How long after the first of these signals the program may still run before the signal's own
// default action ends it, wherever it is stuck.
constexpr unsigned kTerminationBackstopSeconds = 3;

// How long a file of a save under way (platform::SaveUnderWay) may still take when the backstop
// comes: the backstop waits for it, a file at a time, rather than cut it.
constexpr unsigned kSaveFileBoundSeconds = 10;

// Installs the handlers of SIGTERM, SIGINT and SIGHUP; a SIGHUP the program was started to ignore
// (nohup) stays ignored. They are unblocked in the calling thread (and so in the threads it
// starts), whatever mask the program was started with. A handler only notes the request: the
// frame loop ends the game as its close command does, with the exit save, and the Lua host ends
// a script call that is running.
// Should the program still run kTerminationBackstopSeconds after the first signal (stuck in a
// library or a system call), that signal's default action ends it there; a save under way then
// has up to kSaveFileBoundSeconds from the start of its latest file, and one cut after that is
// said on standard error. A program asked to end by a signal also ends by it once its exit
// handlers have run, so that its parent sees the status it expects (a shell says 128 + the
// signal's number). Main thread, once, before other threads.
void EndOnTerminationSignals();

// How long the program's last steps may take once the game is gone.
constexpr unsigned kLastStepsSeconds = 3;

// The program's last steps (closing the scripts, the exit handlers) under a deadline: should the
// program still run `seconds` after this call, it says so on standard error, naming `what` (text
// that lives to the end), and ends there, by the signal that asked it to end or with `status`.
// The deadline takes the backstop's place. After EndOnTerminationSignals; main thread.
void EndWithin(unsigned seconds, const char* what, int status);

// Ends the program by the signal that asked it to end, once standard output and error are
// written out; returns when none did.
void EndByTheSignal();

// The signal that asked the program to end, 0 before any did. Any thread, a handler too.
int TerminationSignal();
inline bool TerminationRequested()
{
    return TerminationSignal() != 0;
}

} // namespace platform
