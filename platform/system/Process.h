// Other programs started by the game: always with an argument vector, never through a shell, so
// that no text handed to them is ever interpreted.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program argv[0] (searched in PATH when the name has no "/") with the rest of argv as
// its arguments, and does not wait for it. The program runs detached from the game: it is never
// left behind as a zombie. True when the program was started; false for an empty argv.
bool StartProgram(const std::vector<std::string>& argv);

// Runs the program the same way and waits until it ends, at most timeoutSeconds; one still
// running then is killed. True when it started and exited with status 0.
bool RunProgram(const std::vector<std::string>& argv, double timeoutSeconds);

} // namespace platform
