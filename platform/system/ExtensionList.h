// The extension lists drivers give as one text of names separated by spaces.
#pragma once

namespace platform {

// Whether the list names the extension whole (not only as the start of a longer name); false
// for a null list.
bool HasExtension(const char* extensions, const char* name);

} // namespace platform
