// Where the engine core's complaints about a game's data files (the resource script, the string
// table) go: app.log, and the report to the game's author that the program installs.
#pragma once

#include <string>

class ORB;

using DataComplaintReport = void (*)(const std::string& text);

// The report that complaints go to besides app.log; null (the default) for app.log alone.
void SetDataComplaintReport(DataComplaintReport report);

// Writes the complaint to app.log through `orb` (`logLine` when the log has words of its own for
// it, else the text) and hands the text to the installed report. `text` is plain and starts with
// the file and line the author mends. Any thread.
void ComplainAboutData(ORB& orb, const std::string& text, const std::string& logLine = {});
