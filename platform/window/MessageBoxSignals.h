// What SIGTERM and SIGINT do while a message box is shown.
#pragma once

#include <array>
#include <csignal>

namespace platform {

// SDL turns SIGTERM and SIGINT into a quit event for the program's loop; while a box is up that
// loop waits for the box, which reads no quit event (and runs in a child process SDL forks), so a
// terminated program stayed until someone clicked. While one of these lives, either signal ends
// the processes the showing thread started since (the box's) and then the program, as it ends
// any other. The handlers that were there come back when it goes. One at a time, on one thread.
class TerminationEndsBox
{
public:
    TerminationEndsBox();
    ~TerminationEndsBox();
    TerminationEndsBox(const TerminationEndsBox&) = delete;
    TerminationEndsBox& operator=(const TerminationEndsBox&) = delete;

private:
    static constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};
    std::array<struct sigaction, kSignals.size()> m_saved = {};
};

} // namespace platform
