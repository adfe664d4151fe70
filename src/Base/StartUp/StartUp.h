// The program's start before the game exists: its command line and the folder it plays from.
#pragma once

#include <string>
#include <vector>

enum class EStartCommand
{
    Play,         // no option: the game
    TimeStartUp,  // --startup-time: the game, until its first frame is presented
    Help,         // --help or -h: the usage, and nothing else
    Invalid,      // anything else: an error
};

struct SCommandLine
{
    EStartCommand command = EStartCommand::Play;
    std::string error;  // for Invalid, what was wrong
};

// The arguments after the program's name.
SCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints.
std::string UsageText(const std::string& programName);

// The file whose presence marks the folder the game plays from: the scripts that start it.
extern const char* const GameDataMarker;  // "data/Scripts/GameInit.lua"

// Makes the working folder the installation folder, which every data path is relative to: the
// working folder itself when it holds the game's data, else `executableFolder`; it is also the
// platform's installation folder (platform::InstallationFolder), from which the engine and the
// loaders make their paths. False, with
// `problem` naming the file looked for and both places, when neither holds it.
bool EnterInstallationFolder(const std::string& executableFolder, std::string& problem);

// Says why the program cannot start: on standard error, and in a message box when one can be
// shown (never where nobody could close it; see platform::ShowMessageBox).
void ReportFailedStart(const std::string& caption, const std::string& text);
