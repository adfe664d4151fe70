// The ini operations over the settings file.
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <limits>

namespace {

// An engine with its settings file in a scratch folder and its log beside it.
struct IniEngine
{
    // The file is written only for non-empty contents, so a case can start with no file at all.
    // The path is then handed to the engine through ORB_INIFILE.
    explicit IniEngine(const std::string& name, const std::string& contents = "")
        : folder(Scratch(name)), path(folder + "/app.ini"), log(*engine, name + "-log")
    {
        if (!contents.empty())
            WriteText(path, contents);
        engine->System_SetStateString(ORB_INIFILE, path.c_str());
    }

    // engine must stay declared before log, because log is built from *engine and members are
    // initialised in declaration order, not in the order of the initialiser list.
    EngineRef engine;
    std::string folder;
    std::string path;
    LogCapture log;
};

} // namespace

TEST(ORBIni, WithoutAnIniFileDefaultsAreReturnedAndWritesIgnored)
{
    EngineRef engine;
    // ORB_INIFILE is never set here. The scratch folder staying empty shows that the write left
    // nothing behind.
    std::string folder = Scratch("ini-none");
    EXPECT_EQ(engine->Ini_GetInt("SYSTEM", "Windowed", 7), 7);
    EXPECT_FLOAT_EQ(engine->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f), 0.8f);
    EXPECT_STREQ(engine->Ini_GetString("SYSTEM", "Name", "default"), "default");
    engine->Ini_SetInt("SYSTEM", "Windowed", 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(ORBIni, NumbersAreReadFromTheirLeadingText)
{
    // Each value tests how much of the leading text parses as a number. There are suffixes, signs,
    // exponents, overflow, an empty value and a quoted value with a leading blank.
    IniEngine ini("ini-numbers", "[SYSTEM]\n"
                                 "Plain=42\n"
                                 "Negative=-7\n"
                                 "Trailing=12abc\n"
                                 "NoDigits=abc\n"
                                 "Empty=\n"
                                 "Huge=99999999999\n"
                                 "Half=0.5\n"
                                 "Exponent=1e2x\n"
                                 "Signed=+3\n"
                                 "SignTwice=+-5\n"
                                 "BeyondFloat=1e99\n"
                                 "QuotedBlank=\" 12\"\n");
    const float infinity = std::numeric_limits<float>::infinity();
    // Each row gives the expected results from Ini_GetInt and Ini_GetFloat, with defaults of 99
    // and 9.5. An empty value falls back to the default, just like a missing key, but "abc" reads
    // as 0. "Huge" clamps to INT_MAX as an int. "Half" stops at the dot and gives int 0. "1e2x"
    // gives int 1 but float 100. "+-5" gives 0. "1e99" becomes float infinity. The quotes around "
    // 12" are removed and the blank is skipped.
    struct { const char* key; int asInt; float asFloat; } cases[] = {
        {"Plain", 42, 42.0f},       {"Negative", -7, -7.0f},   {"Trailing", 12, 12.0f},
        {"NoDigits", 0, 0.0f},      {"Empty", 99, 9.5f},       {"Missing", 99, 9.5f},
        {"Huge", INT_MAX, 99999999999.0f}, {"Half", 0, 0.5f}, {"Exponent", 1, 100.0f},
        {"Signed", 3, 3.0f},        {"SignTwice", 0, 0.0f},    {"BeyondFloat", 1, infinity},
        {"QuotedBlank", 12, 12.0f},
    };
    for (auto c : cases)
    {
        // The section is named "System" and "system" here, but the file says "[SYSTEM]", so
        // section names match without regard to case.
        EXPECT_EQ(ini.engine->Ini_GetInt("System", c.key, 99), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(ini.engine->Ini_GetFloat("system", c.key, 9.5f), c.asFloat) << c.key;
    }
}

TEST(ORBIni, ValuesWrittenReadBackInTheCLocaleForms)
{
    // The file uses CRLF line endings, and rewrites keep them. A new key goes at the end of its
    // section, and a new section goes at the end of the file. Floats are written with six
    // decimals, and key lookup ignores case ("windowed").
    IniEngine ini("ini-write", "[SYSTEM]\r\nWindowed=0\r\n");
    ini.engine->Ini_SetInt("SYSTEM", "Windowed", 1);
    ini.engine->Ini_SetFloat("SYSTEM", "MusicVolume", 0.8f);
    ini.engine->Ini_SetString("Player", "Name", "Ann");
    EXPECT_EQ(ReadText(ini.path), "[SYSTEM]\r\nWindowed=1\r\nMusicVolume=0.800000\r\n[Player]\r\nName=Ann\r\n");
    EXPECT_EQ(ini.engine->Ini_GetInt("system", "windowed", 0), 1);
    EXPECT_FLOAT_EQ(ini.engine->Ini_GetFloat("SYSTEM", "MusicVolume", 0.0f), 0.8f);
}

TEST(ORBIni, StringsComeBackInTheEngineBufferCutToFit)
{
    // Every string is returned through one engine buffer, so the second call returns the same
    // pointer and overwrites the first result. A stored value or a default longer than 255
    // characters is cut to 255, and a null default reads as an empty string.
    IniEngine ini("ini-strings", "[A]\nShort=hello\nLong=" + std::string(300, 'x') + "\n");
    char* first = ini.engine->Ini_GetString("A", "Short", "none");
    EXPECT_STREQ(first, "hello");
    char* second = ini.engine->Ini_GetString("A", "Missing", "none");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "none");
    EXPECT_EQ(std::string(ini.engine->Ini_GetString("A", "Long", "")), std::string(255, 'x'));
    EXPECT_EQ(std::string(ini.engine->Ini_GetString("A", "Missing", std::string(400, 'd').c_str())),
              std::string(255, 'd'));
    EXPECT_STREQ(ini.engine->Ini_GetString("A", "Missing", nullptr), "");
}

TEST(ORBIni, MissingFileIsCreatedByTheFirstWrite)
{
    // With no file present, the read gives its default. The first write then creates the file,
    // with LF line endings, because there is no existing file whose endings could be kept.
    IniEngine ini("ini-missing");
    EXPECT_EQ(ini.engine->Ini_GetInt("SYSTEM", "Windowed", 0), 0);
    ini.engine->Ini_SetInt("SYSTEM", "Windowed", 1);
    EXPECT_EQ(ReadText(ini.path), "[SYSTEM]\nWindowed=1\n");
}

TEST(ORBIni, GarbageFileIsReportedOnceInTheLogAndKept)
{
    // The bytes contain NULs, so the string is built with an explicit length; the minus one drops
    // the literal's closing NUL.
    const char bytes[] = "\x7f" "ELF\0\0\0garbage[SYSTEM]\nWindowed=1\n";
    std::string garbage(bytes, sizeof(bytes) - 1);
    IniEngine ini("ini-garbage", garbage);
    // Two reads both give the default but log only one line, and the write leaves the file byte
    // for byte as it was, adding the second line.
    EXPECT_EQ(ini.engine->Ini_GetInt("SYSTEM", "Windowed", 5), 5);
    EXPECT_EQ(ini.engine->Ini_GetInt("SYSTEM", "Windowed", 5), 5);
    ini.engine->Ini_SetInt("SYSTEM", "Windowed", 0);
    EXPECT_EQ(ReadText(ini.path), garbage);
    std::vector<std::string> lines = ini.log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("is not a text file"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("is not written"), std::string::npos) << lines[1];
}

TEST(ORBIni, TruncatedFileGivesWhatItStillHolds)
{
    // The file ends right after "Widescreen=", with no line break. The complete key still reads,
    // and the cut one gives its default. An unclosed section header is logged as an unrecognised
    // line.
    IniEngine ini("ini-truncated", "[SYSTEM]\nWindowed=1\nWidescreen=");
    EXPECT_EQ(ini.engine->Ini_GetInt("SYSTEM", "Windowed", 0), 1);
    EXPECT_EQ(ini.engine->Ini_GetInt("SYSTEM", "Widescreen", 3), 3);
    IniEngine cut("ini-cut-header", "[SYST");
    EXPECT_EQ(cut.engine->Ini_GetInt("SYSTEM", "Windowed", 4), 4);
    EXPECT_TRUE(cut.log.Contains("neither a section, a key nor a comment"));
}
