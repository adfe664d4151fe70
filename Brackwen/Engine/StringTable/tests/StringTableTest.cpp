// The string table: both file forms, the built-in messages, missing keys.
#include "Brackwen/Engine/StringTable/StringTable.h"

#include "engine/ORB.h"
#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The keys of the built-in messages; each must read as present after any Load.
const char* const kBuiltInKeys[] = {
    "NO_SOUND_CARD", "WARNING", "ERRORS", "RESOLUTION_NOT_SUPPORTED", "FORCING_FULLSCREEN",
    "FORCING_WINDOW", "CANNOT_SWITCH_WINDOWED", "FULLSCREEN_NOT_SUPPORTED",
};

class StringTableLoad : public ::testing::Test
{
protected:
    // An engine object is created for every test, with its log in the test's scratch folder so
    // that Log can read what the engine wrote while loading.
    void SetUp() override
    {
        m_folder = zipfixture::ScratchFolder("string-table");
        m_orb = orbCreate();
        m_orb->System_SetStateString(ORB_LOGFILE, (m_folder + "/app.log").c_str());
    }
    void TearDown() override { m_orb->Release(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = m_folder + "/" + name;
        zipfixture::WriteFile(path, bytes);
        return path;
    }
    std::string Log() const { return zipfixture::ReadFile(m_folder + "/app.log"); }

    std::string m_folder;
    ORB* m_orb = nullptr;
    // A fresh table for each test, separate from the process-wide one.
    CStringTable m_table;
};

} // namespace

TEST_F(StringTableLoad, EngineFormKeepsTheFilesTextsAndAddsTheMissingBuiltIns)
{
    // The file's "ERRORS" must win over the built-in text. "WARNING" and "FORCING_WINDOW" come
    // only from the built-ins, which shows that the missing ones are added.
    m_table.Load(Write("strings.txt", "\xEF\xBB\xBF[ORBSTRINGTABLE]\nERRORS=\"Fehler!\"\nTITLE_SE=\"Quendral\"\n"));
    EXPECT_EQ(m_table.Get("ERRORS"), "Fehler!");
    EXPECT_EQ(m_table.Get("TITLE_SE"), "Quendral");
    EXPECT_EQ(m_table.Get("WARNING"), "Warning!");
    EXPECT_EQ(m_table.Get("FORCING_WINDOW"),
              "Your screen resolution is not supported for full screen game mode.\n"
              "Game will be automatically switched to window.");
    for (const char* key : kBuiltInKeys)
        EXPECT_TRUE(m_table.Has(key)) << key;
}

TEST_F(StringTableLoad, CsvFormByExtensionInAnyCase)
{
    // The uppercase extension must still choose the CSV reader. The rows cover a comment, an empty
    // key, a key alone, quoting, the "\n" escape, a repeated key ending in CRLF, an override of a
    // built-in, and a last line without a line feed.
    m_table.Load(Write("strings.CSV",
                       "\xEF\xBB\xBF" "KEY;Text\n"
                       "# a comment;ignored\n"
                       ";no key\n"
                       "SINGLE\n"
                       "QUOTED;\"a; b \"\"c\"\"\";third cell\n"
                       "LINES;one\\ntwo\n"
                       "KEY;later row wins\r\n"
                       "WARNING;Achtung!\n"
                       "LAST;no line feed"));
    // "KEY" appears first after the byte-order mark and again later; the later row wins.
    EXPECT_EQ(m_table.Get("KEY"), "later row wins");
    EXPECT_EQ(m_table.Get("SINGLE"), "");
    // A key alone in its row is present with empty text, which is unlike a missing key.
    EXPECT_TRUE(m_table.Has("SINGLE"));
    EXPECT_EQ(m_table.Get("QUOTED"), "a; b \"c\"");
    EXPECT_EQ(m_table.Get("LINES"), "one\ntwo");
    EXPECT_EQ(m_table.Get("WARNING"), "Achtung!");
    EXPECT_EQ(m_table.Get("LAST"), "no line feed");
    EXPECT_FALSE(m_table.Has("# a comment"));
    EXPECT_FALSE(m_table.Has(""));
    // "ERRORS" is absent from this file, so the built-in English text is used.
    EXPECT_EQ(m_table.Get("ERRORS"), "Error!");
}

TEST_F(StringTableLoad, MissingKeyReadsAsNoStringWithTheKey)
{
    for (const std::string name : {"strings.txt", "strings.csv"})
    {
        // An engine file with only its header, and an empty CSV file, both hold no keys.
        m_table.Load(Write(name, name == "strings.txt" ? "[ORBSTRINGTABLE]\n" : ""));
        EXPECT_EQ(m_table.Get("MENU_PLAY"), "$ NO STRING $MENU_PLAY") << name;
        EXPECT_FALSE(m_table.Has("MENU_PLAY"));
    }
}

TEST_F(StringTableLoad, UnreadableFilesLeaveOnlyTheBuiltIns)
{
    struct SCase
    {
        const char* name;
        std::string path;
        bool logged;
    };
    const SCase cases[] = {
        {"missing engine file", m_folder + "/missing.txt", false},
        {"missing csv file", m_folder + "/missing.csv", false},
        {"engine file without header", Write("bad.txt", "TITLE=\"x\"\n"), true},
        {"binary garbage", Write("garbage.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)), true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is reloaded for each case, so each case sees only what its own file gave.
        m_table.Load(c.path);
        EXPECT_FALSE(m_table.Has("TITLE"));
        for (const char* key : kBuiltInKeys)
            EXPECT_TRUE(m_table.Has(key)) << key;
    }
    // The engine's log must name each malformed file; the two missing files are not checked here.
    EXPECT_NE(Log().find("bad.txt has incorrect format."), std::string::npos);
    EXPECT_NE(Log().find("garbage.txt has incorrect format."), std::string::npos);
}

TEST_F(StringTableLoad, LoadReplacesEverythingEvenSetTexts)
{
    m_table.Load(Write("a.csv", "A;1\n"));
    m_table.Set("SET", "by script");
    EXPECT_EQ(m_table.Get("SET"), "by script");
    // Switching to the engine store drops "A" and the text given by Set in the CSV table.
    m_table.Load(Write("b.txt", "[ORBSTRINGTABLE]\nB=\"2\"\n"));
    EXPECT_FALSE(m_table.Has("A"));
    EXPECT_FALSE(m_table.Has("SET"));
    m_table.Set("B", "replaced");
    m_table.AddDefault("WIDE", u"\u00C4 \U0001F600");
    EXPECT_EQ(m_table.Get("B"), "replaced");
    // U+00C4 takes two UTF-8 bytes and U+1F600, a surrogate pair in UTF-16, takes four.
    EXPECT_EQ(m_table.Get("WIDE"), "\xC3\x84 \xF0\x9F\x98\x80");
    // Loading a CSV file again empties the engine store as well.
    m_table.Load(Write("c.csv", "C;3\n"));
    EXPECT_FALSE(m_table.Has("B"));
    EXPECT_EQ(m_table.Get("C"), "3");
}

TEST(WideToUtf8, ConvertsSurrogatePairsAndRejectsLoneOnes)
{
    EXPECT_EQ(WideToUtf8(u"Gr\u00FC\u00DFe \u4E2D \U00020000"), "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD \xF0\xA0\x80\x80");
    EXPECT_EQ(WideToUtf8(u""), "");
    // A lone high surrogate must throw; std::exception is broad enough to catch the conversion
    // library's error type.
    EXPECT_THROW(WideToUtf8(std::u16string(1, char16_t(0xD800))), std::exception);
}

TEST(StringTableSingleton, IsOneTable)
{
    EXPECT_EQ(GetStringTable(), GetStringTable());
    // This miss is also reported once on the process-wide table, which later tests share.
    EXPECT_EQ(GetStringTable()->Get("X"), "$ NO STRING $X");
}
