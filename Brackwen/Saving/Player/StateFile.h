// A player's state file as a whole: its path, its check value, writing it and reading a player back.
#pragma once

#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Saving/Player/Player.h"

#include <memory>
#include <string>

namespace Brackwen {

// The check value of a guarded element: computed over the element's written
// text, so any change to the element changes it. A missing element has the
// value -1, which is also what a document without a Checksum expects.
int ComputeChecksum(const XMLDocument::XMLElement* element);

// True when the document's first Checksum with a Value matches its only root
// child named `guardedName` (a document with two of them fails). A document whose file was missing passes when it
// has neither; one that could not be parsed fails.
bool VerifyChecksum(const XMLDocument& document, const std::string& guardedName);

// saveFolder + "data\" + the name + "_state.xml". Characters that would make
// the name reach another folder ("/", "\", control characters) and "%" are
// written as %XX, so every name keeps a file of its own inside the folder;
// other names are used unchanged. The path names its file exactly
// (platform::PathMatch::Exact): letter case is part of the name.
std::string MakeStateFilePath(const std::string& saveFolder, const std::string& name);

// The player's name from the name of a state file (no folder), the reverse of
// MakeStateFilePath; false for a file name that MakeStateFilePath never makes.
bool PlayerNameFromStateFileName(const std::string& fileName, std::string& name);

// Renames a save file that cannot be used to a name beside it and says so in
// the log, with `what` naming the file's job; a missing file is left alone.
// True when the file was set aside.
bool SetDamagedFileAside(const std::string& path, const std::string& what);

// Writes the game state, the preferences and the check value of Data to the
// game state's path. False, with a log entry, when the file cannot be written;
// `tooLarge` (when given) is set when it was not written because it would be
// too large to read back (see XMLDocument::Save), and left alone otherwise.
bool SavePlayerStateFile(const SPlayer& player, bool* tooLarge = nullptr);

// What became of a state file that could not be read back.
enum class EStateFileProblem
{
    None,
    Missing,   // missing or cannot be opened
    SetAside,  // unreadable or failing its check, and renamed beside itself
};

// The player whose state file is at `path`, or none when the file is
// missing, unreadable or fails its check (each logged; `problem` says which
// when given). A file that is there but cannot be used is set aside (see
// SetDamagedFileAside), so that a later save under the same name keeps its
// bytes.
std::unique_ptr<SPlayer> LoadPlayerStateFile(const std::string& name, const std::string& path,
                                             EStateFileProblem* problem = nullptr);

} // namespace Brackwen
