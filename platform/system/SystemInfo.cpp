// The machine's description from uname, /etc/os-release, /proc, sysinfo and the locale.
#include "platform/system/SystemInfo.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <sched.h>
#include <sstream>
#include <thread>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {
namespace {

// Strips spaces, tabs, carriage returns and newlines from both ends. Empty text, or text made only
// of these, gives an empty string, which is why the npos check comes before the second search.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// os-release values may be quoted with " or ' and use backslash escapes.
std::string Unquote(const std::string& value)
{
    // Only a value at least two characters long that starts and ends with the same quote is
    // unquoted; anything else, such as 'a" or a lone ", comes back unchanged.
    if (value.size() < 2 || (value[0] != '"' && value[0] != '\'') || value.back() != value[0])
        return value;
    std::string result;
    for (size_t i = 1; i + 1 < value.size(); ++i)
    {
        // A backslash is dropped and the character after it is kept, so \"inner\" becomes "inner".
        // A backslash just before the closing quote has nothing to escape and is kept as it is.
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        result += value[i];
    }
    return result;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string ParseOsReleaseName(const std::string& osRelease)
{
    std::istringstream lines(osRelease);
    std::string line, pretty, name, version;
    while (std::getline(lines, line))
    {
        size_t equals = line.find('=');
        // An empty line never reaches line[0], because find already failed. A key given twice
        // keeps its last value.
        if (equals == std::string::npos || line[0] == '#')
            continue;
        std::string key = Trim(line.substr(0, equals));
        std::string value = Unquote(Trim(line.substr(equals + 1)));
        if (key == "PRETTY_NAME") pretty = value;
        else if (key == "NAME") name = value;
        else if (key == "VERSION") version = value;
    }
    // PRETTY_NAME wins. Otherwise NAME and VERSION are joined with a space, so "Some OS" and "1.0"
    // give "Some OS 1.0". Otherwise NAME alone is returned, which is empty when the text has none.
    if (!pretty.empty())
        return pretty;
    if (!name.empty() && !version.empty())
        return name + " " + version;
    return name;
}

SProcessorInfo ParseCpuInfo(const std::string& cpuInfo)
{
    SProcessorInfo info;
    std::istringstream lines(cpuInfo);
    std::string line;
    while (std::getline(lines, line))
    {
        // The scan stops at the first blank line once a model name is known. A first block without
        // one lets later blocks fill the fields.
        if (Trim(line).empty() && !info.identifier.empty())
            break;  // the first processor's block is enough
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, colon));
        std::string value = Trim(line.substr(colon + 1));
        // Each field keeps the first value found. The clock is rounded to the nearest megahertz:
        // 2599.996 + 0.5 truncates to 2600. A value strtod cannot read gives 0, which leaves the
        // field open for a later line.
        if (key == "vendor_id" && info.vendor.empty())
            info.vendor = value;
        else if (key == "model name" && info.identifier.empty())
            info.identifier = value;
        else if (key == "cpu MHz" && info.megahertz == 0)
            info.megahertz = static_cast<unsigned>(std::strtod(value.c_str(), nullptr) + 0.5);
    }
    return info;
}

bool ParseKernelRelease(const std::string& release, int& major, int& minor)
{
    // Both outputs are zeroed first, so a failed parse leaves 0 and 0. Only the leading
    // "major.minor" is read: "6.1.0-18-amd64" gives 6 and 1, while "6" fails because no dot
    // follows.
    major = minor = 0;
    std::istringstream text(release);
    char dot = 0;
    int a = 0, b = 0;
    if (!(text >> a >> dot >> b) || dot != '.')
        return false;
    major = a;
    minor = b;
    return true;
}

bool ParseMemAvailable(const std::string& memInfo, std::uint64_t& bytes)
{
    std::istringstream lines(memInfo);
    std::string line;
    while (std::getline(lines, line))
    {
        // Only a line starting with exactly "MemAvailable:" counts; its kilobyte value follows
        // those 13 characters.
        if (line.compare(0, 13, "MemAvailable:") != 0)
            continue;
        std::istringstream value(line.substr(13));
        std::uint64_t kilobytes = 0;
        if (!(value >> kilobytes))
            return false;
        // "    2048 kB" reads as 2048 and gives 2097152 bytes. When the function returns false,
        // bytes keeps whatever it held before.
        bytes = kilobytes * 1024;
        return true;
    }
    return false;
}

bool GetSystemVersion(int& major, int& minor)
{
    utsname names;
    if (uname(&names) != 0)
    {
        major = minor = 0;
        return false;
    }
    return ParseKernelRelease(names.release, major, minor);
}

std::string GetSystemDescription()
{
    std::string osRelease, distribution;
    // /usr/lib/os-release is read only when /etc/os-release cannot be.
    if (ReadWholeFile("/etc/os-release", osRelease, ReadLimit::SystemFile) || ReadWholeFile("/usr/lib/os-release", osRelease, ReadLimit::SystemFile))
        distribution = ParseOsReleaseName(osRelease);

    std::string kernel;
    utsname names;
    if (uname(&names) == 0)
        kernel = std::string(names.sysname) + " " + names.release + " " + names.machine;

    // With one part missing, the other stands alone without the ", " separator; with both missing,
    // the result is empty.
    if (distribution.empty() || kernel.empty())
        return distribution + kernel;
    return distribution + ", " + kernel;
}

std::string GetComputerName()
{
    char name[256] = {};
    // One byte less than the buffer is offered, so the zero-filled last byte still ends the string
    // when a long name is cut.
    if (gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string GetLanguageName()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (name.empty())
            name = Environment(variable);
    if (name.empty())
        return std::string();

    // A locale that is not installed or not valid gives null, and the variable's own value is
    // returned instead.
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), locale_t(0));
    if (!locale)
        return name;
    std::string language = nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, locale);
    std::string territory = nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, locale);
    // The two strings are copied before the locale is freed, because the text nl_langinfo_l
    // returns belongs to that locale.
    freelocale(locale);
    if (language.empty())
        return name;
    // "English" and "United States" give "English (United States)"; with no territory, the
    // language stands alone.
    return territory.empty() ? language : language + " (" + territory + ")";
}

SProcessorInfo GetProcessorInfo()
{
    std::string cpuInfo;
    // The read's result is not checked: whatever text it leaves is parsed, and empty text gives an
    // info with every field empty or 0.
    ReadWholeFile("/proc/cpuinfo", cpuInfo, ReadLimit::SystemFile);
    return ParseCpuInfo(cpuInfo);
}

SMemoryInfo GetMemoryInfo()
{
    SMemoryInfo memory;
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return memory;
    // sysinfo counts memory in units of mem_unit bytes; a unit of 0 is taken as 1 so the totals
    // are not wiped out.
    std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    memory.totalPhysical = info.totalram * unit;
    memory.totalSwap = info.totalswap * unit;
    memory.availableSwap = info.freeswap * unit;
    // Free memory alone leaves out the caches the system gives back on demand.
    std::string memInfo;
    if (!ReadWholeFile("/proc/meminfo", memInfo, ReadLimit::SystemFile) || !ParseMemAvailable(memInfo, memory.availablePhysical))
        memory.availablePhysical = (info.freeram + info.bufferram) * unit;
    return memory;
}

unsigned UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // An empty mask also falls through to the machine's processor count below.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    // A mask larger than cpu_set_t holds (over 1024 processors): every one of them is usable.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace platform
