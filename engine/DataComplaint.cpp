// The engine core's complaints about a game's data files: app.log and the installed report.
#include "engine/DataComplaint.h"

#include "engine/ORB.h"

#include <atomic>

namespace {

std::atomic<DataComplaintReport> g_report{nullptr};

} // namespace

void SetDataComplaintReport(DataComplaintReport report)
{
    g_report = report;
}

void ComplainAboutData(ORB& orb, const std::string& text, const std::string& logLine)
{
    orb.System_Log("%s", (logLine.empty() ? text : logLine).c_str());
    if (const DataComplaintReport report = g_report.load())
        report(text);
}
