// What SIGTERM, SIGINT and SIGHUP do while a message box is shown.
#pragma once

#include <array>
#include <csignal>

namespace platform {

// The program's loop ends the game on SIGTERM, SIGINT and SIGHUP; while a box is up that
// loop waits for the box, which reads no quit event (and runs in a child process SDL forks), so a
// terminated program stayed until someone clicked. While one of these lives, each of them ends
// the processes the showing thread started since (the box's) and then the program, as its
// default action does; one that the program ignores (SIGHUP under nohup) stays ignored. The
// handlers that were there come back when it goes. One at a time, on one thread.
class TerminationEndsBox
{
public:
    TerminationEndsBox();
    ~TerminationEndsBox();
    TerminationEndsBox(const TerminationEndsBox&) = delete;
    TerminationEndsBox& operator=(const TerminationEndsBox&) = delete;

private:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
    std::array<struct sigaction, kSignals.size()> m_saved = {};
};

} // namespace platform
