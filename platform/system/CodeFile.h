// Which loaded file (the program or a shared library) a function's code lies in.
#pragma once

namespace platform {

// Whether the code of the two functions lies in the same loaded file. False when either cannot
// be placed.
bool SameCodeFile(const void* function, const void* other);

} // namespace platform
