// Ending the program when the system asks: SIGTERM, SIGINT and SIGHUP, and the backstop behind them.
#pragma once

#include "platform/files/SaveUnderWay.h"

namespace platform {

// How long after the first of these signals the program may still run before the signal's own
// default action ends it, wherever it is stuck.
constexpr unsigned kTerminationBackstopSeconds = 3;

// How long a save under way (platform::SaveUnderWay) may take in all, from when it began, once the
// program is asked to end: the backstop waits for it until then, rather than cut it.
constexpr unsigned kSaveBoundSeconds = 10;

// Installs the handlers of SIGTERM, SIGINT and SIGHUP; a SIGHUP the program was started to ignore
// (nohup) stays ignored. They are unblocked in the calling thread (and so in the threads it
// starts), whatever mask the program was started with. A handler only notes the request: the
// frame loop ends the game as its close command does, with the exit save, and the Lua host ends
// a script call that is running.
// Should the program still run kTerminationBackstopSeconds after the first signal (stuck in a
// library or a system call), that signal's default action ends it there; a save under way then
// has up to kSaveBoundSeconds from its start, and one cut after that is said on standard error
// (ExitSave). The first save the backstop waits for fixes that bound: later saves do not move it. A program asked to end by a signal also ends by it once its exit
// handlers have run, so that its parent sees the status it expects (a shell says 128 + the
// signal's number). Main thread, once, before other threads.
void EndOnTerminationSignals();

// The game's save as it ends, whatever asked it to: one save under way, all of whose files share
// one bound, kSaveBoundSeconds from when the first exit save began (later ones do not move it).
// Should it still be under way then, the program ends there, by the signal that asked it to end or
// with the status of its last steps: the file being written keeps its old contents (its temporary
// file is removed), and standard error names it as not written, with the rest of the save after
// it. Any thread; without
// EndOnTerminationSignals it is a plain save under way.
class ExitSave
{
public:
    ExitSave();
    ~ExitSave() = default;
    ExitSave(const ExitSave&) = delete;
    ExitSave& operator=(const ExitSave&) = delete;

private:
    SaveUnderWay m_saving;
};

// How long the program's last steps may take once the game is gone.
constexpr unsigned kLastStepsSeconds = 3;

// The program's last steps (closing the scripts, the exit handlers) under a deadline: should the
// program still run `seconds` after this call, it says so on standard error, naming `what` (text
// that lives to the end), and ends there, by the signal that asked it to end or with `status`.
// The deadline takes the backstop's place; 0 ends the program now (a save under way is still
// waited for). After EndOnTerminationSignals; any thread.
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
