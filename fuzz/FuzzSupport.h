// Shared by the fuzz targets: a scratch folder of the process's own and the
// input written there for parsers that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// $ORB_TEST_TMP (or the system's temporary folder) / "fuzz-" + the process id,
// created on first use.
const std::string& ScratchFolder();

// Writes the input to `name` in the scratch folder and returns its path.
std::string WriteInput(const uint8_t* data, size_t size, const std::string& name);

// Sends the game log to the scratch folder, so that it does not collect in memory.
void QuietGameLog();

} // namespace fuzz
