// Shared by the fuzz targets: a scratch folder of the process's own and the
// input written there for parsers that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The exit status of a target whose own steps failed (a scratch file it could not write, an
// exception of its own): no fault of the code under test, so no input is kept for it.
// scripts/fuzz.sh tells this status from a find.
constexpr int HarnessFailureStatus = 3;

// Says on standard error, in full, that the harness itself failed and why, and ends the process
// with HarnessFailureStatus, past libFuzzer's exit handler, which would keep the input as a find.
[[noreturn]] void HarnessFailed(const std::string& what);

// $ORB_TEST_TMP (or the system's temporary folder) / "fuzz-" + the process id,
// created on first use.
const std::string& ScratchFolder();

// Writes the input to the file at `path`, whole, or fails the harness.
void WriteInputAt(const std::string& path, const uint8_t* data, size_t size);

// Writes the input to `name` in the scratch folder and returns its path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);

// Sends the game log to the scratch folder, so that it does not collect in memory.
void QuietGameLog();

} // namespace fuzz
