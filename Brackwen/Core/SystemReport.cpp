// The system report's rows, worded from what the platform tells about the machine.
#include "Brackwen/Core/SystemReport.h"

#include <iomanip>
#include <locale>
#include <mutex>
#include <sstream>

namespace {

// Made on first use inside the function, so it exists whenever a provider is set or read, whatever
// order static objects are built in; it guards only the provider.
std::mutex& ProviderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty until SetVideoDescriptionProvider gives one, and read or written only while ProviderMutex
// is held.
std::function<std::string()>& VideoProvider()
{
    static std::function<std::string()> provider;
    return provider;
}

} // namespace

bool GetWindowsVersion(int& major, int& minor)
{
    return platform::GetSystemVersion(major, minor);
}

std::string GetOSDescription()
{
    std::string description = platform::GetSystemDescription();
    return description.empty() ? std::string("Unknown") : description;
}

std::string GetComputerNameText()
{
    return platform::GetComputerName();
}

std::string GetLanguageName()
{
    return platform::GetLanguageName();
}

std::string FormatProcessorDescription(const platform::SProcessorInfo& processor)
{
    // Vendor "V", identifier "I" and 2400 megahertz give "V, I, ~2400 Mhz".
    return processor.vendor + ", " + processor.identifier + ", ~" + std::to_string(processor.megahertz) + " Mhz";
}

std::string GetProcessorDescription()
{
    return FormatProcessorDescription(platform::GetProcessorInfo());
}

std::string GetVideoDescription()
{
    // The provider is copied under the lock and called after the lock is released. A provider that
    // itself calls SetVideoDescriptionProvider would otherwise block on the same non-recursive
    // mutex, and a provider set meanwhile cannot replace the function while it runs.
    std::function<std::string()> provider;
    {
        std::lock_guard<std::mutex> lock(ProviderMutex());
        provider = VideoProvider();
    }
    return provider ? provider() : std::string("Unknown");
}

void SetVideoDescriptionProvider(std::function<std::string()> provider)
{
    std::lock_guard<std::mutex> lock(ProviderMutex());
    VideoProvider() = std::move(provider);
}

std::string FormatMemoryStatus(const platform::SMemoryInfo& memory)
{
    // The log is read everywhere alike: a decimal point whatever the locale.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(1);
    // There are 1024 × 1024 bytes to the megabyte, so 1572864 bytes print as 1.5 with the one
    // fixed decimal.
    auto megabytes = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    text << "physical " << megabytes(memory.totalPhysical) << " mb (available "
         << megabytes(memory.availablePhysical) << " mb), virtual " << megabytes(memory.totalSwap)
         << " mb (available " << megabytes(memory.availableSwap) << " mb)";
    return text.str();
}

std::string GetMemoryStatusText()
{
    return FormatMemoryStatus(platform::GetMemoryInfo());
}

SSystemReport GatherSystemReport()
{
    SSystemReport report;
    report.memory = GetMemoryStatusText();
    report.video = GetVideoDescription();
    report.processor = GetProcessorDescription();
    report.language = GetLanguageName();
    report.os = GetOSDescription();
    report.computerName = GetComputerNameText();
    return report;
}
