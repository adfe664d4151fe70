// A benchmark cut short: by SIGTERM, SIGINT (Ctrl+C) or SIGHUP, or by a close of its window. It
// says so, prints no figure of the part it did not finish, and ends by the signal (a shell says
// 128 + its number), or with status 1 after a close.
#pragma once

#include "platform/system/TerminationSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

// From here on the signals are only noted: the engine's frame loop ends at them, and the
// benchmark's own loops stop (BenchInterrupted). Should the program still run
// platform::kTerminationBackstopSeconds after one (stuck in an encoder, say), the signal ends it
// there, without a word. First in main: SDL, started later, leaves a handler it finds in place,
// where it would otherwise turn the signal into a close of the window that ends the loop as if
// the run were over.
inline void NoteBenchInterruptions()
{
    platform::EndOnTerminationSignals();
}

// Whether a signal has asked the benchmark to end.
inline bool BenchInterrupted()
{
    return platform::TerminationRequested();
}

// Called when a measured part has ended, before its figures are printed: where a signal came, or
// the part did not run to its end (`finished` false: its window was closed), it says so on
// standard error and ends the program, by the signal, else with status 1. Returns otherwise.
inline void EndIfInterrupted(const char* program, bool finished = true)
{
    const int signal = platform::TerminationSignal();
    if (finished && signal == 0)
        return;
    const char* by = signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM";
    if (signal != 0)
        std::fprintf(stderr, "%s: interrupted by %s; no figure of the unfinished run is printed\n", program, by);
    else
        std::fprintf(stderr, "%s: interrupted: its window was closed; no figure of the unfinished run is printed\n",
                     program);
    platform::EndByTheSignal();
    // Straight out: the engine and the measured scene are left as they are, mid-run.
    std::fflush(nullptr);
    std::_Exit(1);
}
