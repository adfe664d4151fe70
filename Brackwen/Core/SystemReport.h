// The six rows that open every run block of the game log: computer name,
// system, language, processor, video adapter and memory.
#pragma once

#include "platform/system/SystemInfo.h"

#include <functional>
#include <string>

struct SSystemReport
{
    std::string computerName;
    std::string os;
    std::string language;
    std::string processor;
    std::string video;
    std::string memory;
};

// The version numbers of the running system; false, with both 0, when unknown.
// The texture preloader chooses how its worker runs by them.
bool GetWindowsVersion(int& major, int& minor);

std::string GetOSDescription();        // "Unknown" when the system cannot tell
std::string GetComputerNameText();
std::string GetLanguageName();
std::string GetProcessorDescription(); // vendor, identifier, ~clock Mhz
std::string GetVideoDescription();     // from the provider; "Unknown" without one
std::string GetMemoryStatusText();

// The graphics layer names the video adapter and its driver. The report asks
// the provider each time it is made; until one is given the row reads "Unknown".
void SetVideoDescriptionProvider(std::function<std::string()> provider);

// The rows, gathered in the order memory, video, processor, language, system,
// computer name.
SSystemReport GatherSystemReport();

// The wording of the processor and memory rows.
std::string FormatProcessorDescription(const platform::SProcessorInfo& processor);
std::string FormatMemoryStatus(const platform::SMemoryInfo& memory);
