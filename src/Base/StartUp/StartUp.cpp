// The command line, the installation folder and the report of a start that failed.
#include "src/Base/StartUp/StartUp.h"
#include "platform/startup/FastStart.h"

#include "platform/files/Files.h"
#include "platform/window/Desktop.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

const char* const GameDataMarker = "data/Scripts/GameInit.lua";

SCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    SCommandLine line;
    for (const std::string& argument : arguments)
    {
        EStartCommand command;
        if (argument == "--help" || argument == "-h")
            command = EStartCommand::Help;
        else if (argument == "--startup-time")
            command = EStartCommand::TimeStartUp;
        else
            return {EStartCommand::Invalid, "unknown option '" + argument + "'"};
        // Help wins over everything else; two different ways to play are one too many.
        if (line.command == EStartCommand::Help || command == EStartCommand::Help)
            line.command = EStartCommand::Help;
        else if (line.command != EStartCommand::Play && line.command != command)
            return {EStartCommand::Invalid, "'" + argument + "' cannot be combined with the other options"};
        else
            line.command = command;
    }
    return line;
}

std::string UsageText(const std::string& programName)
{
    return "Usage: " + programName + " [OPTION]\n"
           "Plays Quendral: Velmarch. The game reads its data from the data/ folder of the working\n"
           "folder, or else from the data/ folder beside the program.\n"
           "\n"
           "  -h, --help        print this text and exit\n"
           "  --startup-time    quit as soon as the first frame is presented and print how long\n"
           "                    the start took\n"
           "\n"
           "Environment:\n"
           "  " + std::string(platform::startup::kPlainStartVariable) + "=1\n"
           "                    start plainly: load nothing ahead (no driver preload, no shader\n"
           "                    compiler warm-up, no heap fills)\n";
}

bool EnterInstallationFolder(const std::string& executableFolder, std::string& problem)
{
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    // Every data path is made from the chosen folder, whether the engine, the loaders or the
    // scripts name the file: a game folder's own pictures and texts are never taken from beside
    // the program.
    if (std::filesystem::is_regular_file(GameDataMarker, error))
    {
        platform::SetInstallationFolder(working.string());
        return true;
    }
    const std::filesystem::path beside(executableFolder);
    if (!executableFolder.empty() && std::filesystem::is_regular_file(beside / GameDataMarker, error))
    {
        std::filesystem::current_path(beside, error);
        if (!error)
        {
            platform::SetInstallationFolder(beside.string());
            return true;
        }
        problem = "The game's data is in " + beside.string() + ", but that folder cannot be entered: " +
                  error.message() + ".";
        return false;
    }
    problem = "The game's data was not found: " + std::string(GameDataMarker) + " is neither in the working folder " +
              working.string() + " nor beside the program in " + beside.string() + ".";
    return false;
}

void ReportFailedStart(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    // Standard error has it already; where no box can be shown, nothing more is said.
    platform::ShowMessageBox(nullptr, caption, text, nullptr);
}
