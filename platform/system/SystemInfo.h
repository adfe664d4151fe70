// What the system report says about the machine: system, processor, memory,
// computer name and language, each as this platform can tell it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The version numbers of the running system (here the kernel's release).
// False, with both 0, when they cannot be read.
bool GetSystemVersion(int& major, int& minor);

// The distribution's name followed by the kernel, e.g.
// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64"; empty when
// neither can be read.
std::string GetSystemDescription();

std::string GetComputerName();

// The user's language and territory in words, e.g. "English (United States)";
// the locale's own name when it has no such description; empty when unknown.
std::string GetLanguageName();

struct SProcessorInfo
{
    std::string vendor;      // e.g. "GenuineIntel"
    std::string identifier;  // the model's name
    unsigned megahertz = 0;  // 0 when the clock rate is not known
};
SProcessorInfo GetProcessorInfo();

struct SMemoryInfo
{
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalSwap = 0;
    std::uint64_t availableSwap = 0;
};
SMemoryInfo GetMemoryInfo();

// How many processors this process may run on: those of its affinity mask (a program pinned to
// two cores of eight gets 2), at least 1. Pools of worker threads are sized by it.
unsigned UsableProcessorCount();

// The readers of the system's text files, separate so that they can be given
// any file's text.
std::string ParseOsReleaseName(const std::string& osRelease);
SProcessorInfo ParseCpuInfo(const std::string& cpuInfo);
bool ParseKernelRelease(const std::string& release, int& major, int& minor);
// "MemAvailable" of /proc/meminfo in bytes; false when the file has no such line.
bool ParseMemAvailable(const std::string& memInfo, std::uint64_t& bytes);

} // namespace platform
