// Desktop extras that scripts hand the player: copies of installation files into the player's
// Documents, Music and Pictures folders.
#pragma once

#include "platform/files/Files.h"

#include <string>

namespace Brackwen {

// Copies the file named relative to the executable's folder to the special folder under the
// target name, replacing a file of that name. Scripts get no answer; the result is for callers
// in C++.
bool SaveResourceIntoSpecialFolder(const std::string& resourceFile, const std::string& targetName,
                                   platform::SpecialFolder folder);

} // namespace Brackwen
