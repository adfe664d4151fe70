// Reading the machine's description from the system's text files.
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sched.h>

namespace {

TEST(ParseOsReleaseName, PrefersThePrettyName)
{
    // The cases cover each fallback: PRETTY_NAME over NAME and VERSION, single quotes, a comment
    // line, backslash-escaped quotes inside a quoted value, empty text, and lines with no usable
    // key.
    struct Case { const char* text; const char* name; } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME='Some OS'\nVERSION=\"1.0\"\n", "Some OS 1.0"},
        {"# comment\nNAME=Plain\n", "Plain"},
        {"PRETTY_NAME=\"Quoted \\\"inner\\\" text\"\n", "Quoted \"inner\" text"},
        {"", ""},
        {"garbage without equals\n\"=\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ParseOsReleaseName(c.text), c.name) << c.text;
}

TEST(ParseCpuInfo, TakesTheFirstProcessor)
{
    // Two processor blocks are separated by a blank line. The second block's different values show
    // that parsing stops at that blank line, and 2599.996 shows the rounding to 2600.
    const char* text =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) Processor\n"
        "cpu MHz\t\t: 2599.996\n\n"
        "processor\t: 1\nvendor_id\t: OtherVendor\nmodel name\t: Other\ncpu MHz\t\t: 100.0\n";
    platform::SProcessorInfo info = platform::ParseCpuInfo(text);
    EXPECT_EQ(info.vendor, "GenuineIntel");
    EXPECT_EQ(info.identifier, "Intel(R) Xeon(R) Processor");
    EXPECT_EQ(info.megahertz, 2600u);
}

TEST(ParseCpuInfo, MissingFieldsStayEmpty)
{
    // The form of processors that name neither vendor nor clock.
    platform::SProcessorInfo info = platform::ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\nCPU part\t: 0xd08\n");
    EXPECT_EQ(info.vendor, "");
    EXPECT_EQ(info.identifier, "");
    EXPECT_EQ(info.megahertz, 0u);
    // Text with colons but no known keys, ending without a newline, still gives an unknown clock.
    EXPECT_EQ(platform::ParseCpuInfo("\x01\x02:::\n:").megahertz, 0u);
}

TEST(ParseKernelRelease, ReadsMajorAndMinor)
{
    // The WSL-style release shows that only the first two numbers count; "6" fails because no dot
    // follows it.
    struct Case { const char* release; bool ok; int major, minor; } cases[] = {
        {"6.1.0-18-amd64", true, 6, 1}, {"5.15.153.1-microsoft-standard-WSL2", true, 5, 15},
        {"4.19", true, 4, 19}, {"", false, 0, 0}, {"six.one", false, 0, 0}, {"6", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Starting from -1 shows that a failed parse still writes 0 to both outputs.
        int major = -1, minor = -1;
        EXPECT_EQ(platform::ParseKernelRelease(c.release, major, minor), c.ok) << c.release;
        EXPECT_EQ(major, c.major) << c.release;
        EXPECT_EQ(minor, c.minor) << c.release;
    }
}

TEST(ParseMemAvailable, ReadsKilobytes)
{
    std::uint64_t bytes = 0;
    EXPECT_TRUE(platform::ParseMemAvailable("MemTotal:  100 kB\nMemAvailable:    2048 kB\n", bytes));
    EXPECT_EQ(bytes, 2048u * 1024u);
    // A missing line and a value that is not a number both give false.
    EXPECT_FALSE(platform::ParseMemAvailable("MemTotal:  100 kB\n", bytes));
    EXPECT_FALSE(platform::ParseMemAvailable("MemAvailable: lots\n", bytes));
}

TEST(SystemQueries, AnswerOnThisMachine)
{
    int major = 0, minor = 0;
    // These values come from the running machine, so only loose bounds are checked: a positive
    // kernel major, non-empty strings, and available memory no larger than total memory.
    EXPECT_TRUE(platform::GetSystemVersion(major, minor));
    EXPECT_GT(major, 0);
    EXPECT_NE(platform::GetSystemDescription(), "");
    EXPECT_NE(platform::GetComputerName(), "");
    platform::SMemoryInfo memory = platform::GetMemoryInfo();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
}

// A program pinned to fewer processors than the machine has sizes its workers by the pin.
TEST(UsableProcessorCount, FollowsTheAffinity)
{
    cpu_set_t all;
    ASSERT_EQ(0, sched_getaffinity(0, sizeof all, &all));
    // The unpinned count must equal the mask's own count, which also shows the hardware fallback
    // was not taken.
    EXPECT_EQ(platform::UsableProcessorCount(), static_cast<unsigned>(CPU_COUNT(&all)));
    // The first processor in the current mask is found, so the single-processor pin is one the
    // process is allowed to use.
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    const unsigned pinned = platform::UsableProcessorCount();
    // The original mask is restored before the check, so a failing expectation does not leave
    // later tests pinned to one processor.
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(pinned, 1u);
}

TEST(GetLanguageName, FallsBackToTheLocaleName)
{
    // Whether C.UTF-8 fails newlocale or has no language description, the name itself comes back.
    // An unknown locale name fails newlocale and also comes back unchanged.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(platform::GetLanguageName(), "C.UTF-8");
    setenv("LC_ALL", "xx_NOWHERE", 1);
    EXPECT_EQ(platform::GetLanguageName(), "xx_NOWHERE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    // With all three variables unset there is no name to start from, so the result is empty.
    EXPECT_EQ(platform::GetLanguageName(), "");
}

} // namespace
