// The "[ORBSTRINGTABLE]" reader: entries, escapes, joined lines, bad files.
#include "engine/StringTable/orbStringTable.h"

#include "engine/ORB.h"
#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace {

// An engine reference with its log in a scratch folder, and table files there.
class StringTableFile : public ::testing::Test
{
protected:
    // Each test gets its own scratch folder and engine, with the engine's log file set there so
    // that Log() can read what the table reports while reading.
    void SetUp() override
    {
        m_folder = zipfixture::ScratchFolder("strings");
        m_orb = orbCreate();
        m_orb->System_SetStateString(ORB_LOGFILE, (m_folder + "/app.log").c_str());
    }
    // Gives back the reference that orbCreate took in SetUp.
    void TearDown() override { m_orb->Release(); }

    // Every call without a name overwrites the same strings.txt, so a loop of cases reuses one
    // path; the full path is returned for the table's constructor.
    std::string Write(const std::string& bytes, const std::string& name = "strings.txt")
    {
        std::string path = m_folder + "/" + name;
        zipfixture::WriteFile(path, bytes);
        return path;
    }
    // The whole log as text; "" means nothing was logged, which is what a well-formed file must
    // give.
    std::string Log() const { return zipfixture::ReadFile(m_folder + "/app.log"); }

    std::string m_folder;
    ORB* m_orb = nullptr;
};

// Turns null into "<absent>" so that a missing key differs from an empty value: EMPTY = "" must
// give "".
std::string Value(const orbStringTable& table, const char* key)
{
    const char* text = table.GetString(key);
    return text ? text : "<absent>";
}

} // namespace

TEST_F(StringTableFile, ReadsEntriesWithEscapesCommentsAndJoinedLines)
{
    // CRLF line ends throughout; two entries share one line; an unknown escape such as \x keeps
    // only its letter; the white space around a line break inside a value becomes one space
    // ("first part   " + break + "           second part" gives "first part second part"); and %
    // sequences pass through untouched.
    std::string path = Write(
        "[ORBSTRINGTABLE]\r\n"
        "; a comment line = \"not an entry\"\r\n"
        "TITLE = \"Quendral\"\r\n"
        "PLAIN=\"no spaces\"   NEXT   =   \"same line\"\r\n"
        "ESCAPES = \"two\\nlines, a \\\"quote\\\", a \\\\ and \\x\"\r\n"
        "JOINED = \"first part   \r\n"
        "           second part\"\r\n"
        "ESCAPED_BREAK = \"one\\n\t\r\n\t two\\n\"\r\n"
        "EMPTY = \"\"\r\n"
        "TITLE = \"later wins\"\r\n"
        "Percent = \"100% %s %n\"\r\n");
    orbStringTable table(path.c_str());

    const std::map<std::string, std::string> expected = {
        {"TITLE", "later wins"},
        {"PLAIN", "no spaces"},
        {"NEXT", "same line"},
        {"ESCAPES", "two\nlines, a \"quote\", a \\ and x"},
        {"JOINED", "first part second part"},
        {"ESCAPED_BREAK", "one two\n"},  // white space before a line break goes, escaped or not
        {"EMPTY", ""},
        {"Percent", "100% %s %n"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(Value(table, key.c_str()), text) << key;
    // The file has TITLE only in upper case.
    EXPECT_EQ(Value(table, "title"), "<absent>");  // keys are case-sensitive
    // A line starting with ';' is skipped whole, even when it holds an '=' and a quoted text.
    EXPECT_EQ(Value(table, "; a comment line"), "<absent>");
    // A well-formed file logs nothing.
    EXPECT_EQ(Log(), "");
}

TEST_F(StringTableFile, SkipsAByteOrderMark)
{
    // The file also ends right after the closing quote, with no line break.
    orbStringTable table(Write("\xEF\xBB\xBF[ORBSTRINGTABLE]\nKEY=\"text\"").c_str());
    EXPECT_EQ(Value(table, "KEY"), "text");
}

TEST_F(StringTableFile, AddStringReplacesTheFilesText)
{
    // AddString after the file is read replaces an existing key and adds a new one.
    orbStringTable table(Write("[ORBSTRINGTABLE]\nKEY=\"file\"\n").c_str());
    table.AddString("KEY", "set");
    table.AddString("NEW", "added");
    EXPECT_EQ(Value(table, "KEY"), "set");
    EXPECT_EQ(Value(table, "NEW"), "added");
}

TEST_F(StringTableFile, BadFilesKeepTheEntriesBeforeTheFaultAndSaySo)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
        std::map<std::string, std::string> entries;
        std::string log;  // the log line expected, "" for none
    };
    // Only a fragment of the log line; each case is matched with find, not compared whole.
    const std::string incorrect = "has incorrect format.";
    const SCase cases[] = {
        {"no header", "KEY=\"text\"\n", {}, incorrect},
        {"header in the wrong case", "[OrbStringTable]\nKEY=\"text\"\n", {}, incorrect},
        {"empty file", "", {}, incorrect},
        {"garbage", std::string("\x00\xFF\x13[ORBSTRINGTABLE]", 19), {}, incorrect},
        {"missing equals sign", "[ORBSTRINGTABLE]\nA=\"1\"\nB \"2\"\nC=\"3\"\n", {{"A", "1"}}, incorrect},
        {"missing opening quote", "[ORBSTRINGTABLE]\nA=\"1\"\nB=2\"\n", {{"A", "1"}}, incorrect},
        {"equals sign at the end", "[ORBSTRINGTABLE]\nA=\"1\"\nB =  ", {{"A", "1"}}, incorrect},
        {"key at the very end", "[ORBSTRINGTABLE]\nA=\"1\"\nB", {{"A", "1"}}, ""},
        {"header only", "[ORBSTRINGTABLE]", {}, ""},
        {"value without its closing quote", "[ORBSTRINGTABLE]\nA=\"1\"\nB=\"cut off",
         {{"A", "1"}, {"B", "cut off"}}, ":3: the value of B has no closing quote; it runs to the end of the file."},
        // The value runs on to the next quote, and the reading stops soon after: the author is sent
        // back to where the value began.
        {"value whose closing quote is missing before more entries", "[ORBSTRINGTABLE]\nA=\"1\nB=\"2\"\nC=\"3\"\n",
         {{"A", "1 B="}, {"B", "<absent>"}},
         ":2: the value of A begins here and runs on to line 3; the reading of the string table stops at line 3"},
        {"missing equals sign, said where", "[ORBSTRINGTABLE]\nA=\"1\"\n\nB \"2\"\n", {{"A", "1"}},
         ":4: the reading of the string table stops here"},
        {"backslash at the very end", "[ORBSTRINGTABLE]\nA=\"x\\", {{"A", "x"}}, "no closing quote"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases that expect no log line compare the whole log with "", so no line from an
        // earlier case may still be in it.
        m_orb->System_SetStateString(ORB_LOGFILE, (m_folder + "/app.log").c_str());
        std::string path = Write(c.bytes);
        orbStringTable table(path.c_str());
        for (const auto& [key, text] : c.entries)
            EXPECT_EQ(Value(table, key.c_str()), text) << key;
        // No case has C in its table, or reading stops before its C, so C being absent shows the
        // reading stopped at the fault.
        EXPECT_EQ(Value(table, "C"), "<absent>");
        if (c.log.empty())
            EXPECT_EQ(Log(), "");
        else
        {
            EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
            // Each message names the file it is about.
            EXPECT_NE(Log().find(path), std::string::npos) << Log();
        }
    }
}

TEST_F(StringTableFile, EveryCutOfAGoodFileReadsWithoutFault)
{
    const std::string good =
        "\xEF\xBB\xBF[ORBSTRINGTABLE]\r\n; comment\r\nA = \"one\\n\\\"two\\\"\r\n  three\"\r\nB=\"\"\r\n";
    // Every prefix is tried, from the empty file to the whole, so cuts fall inside the byte order
    // mark, the header, an escape and a CRLF. Whatever A holds must then be a leading part of its
    // full value; compare(0, strlen(a), a) is 0 only for such a part.
    for (size_t length = 0; length <= good.size(); ++length)
    {
        orbStringTable table(Write(good.substr(0, length)).c_str());
        const char* a = table.GetString("A");
        if (a)
        {
            EXPECT_EQ(std::string("one\n\"two\" three").compare(0, std::strlen(a), a), 0) << length;
        }
    }
    orbStringTable whole(Write(good).c_str());
    // The escaped quotes stay, and the CRLF with the two spaces after it becomes one space before
    // "three".
    EXPECT_EQ(Value(whole, "A"), "one\n\"two\" three");
    EXPECT_EQ(Value(whole, "B"), "");
}

TEST_F(StringTableFile, OverlongKeysAndValuesAreCutWithALogLine)
{
    std::string longKey(70, 'K');
    // A two-byte character straddles the value limit and goes whole.
    std::string longValue = std::string(orbStringTable::kMaxValueLength - 1, 'v') + "\xC3\xA9" + "tail";
    // The key is 70 bytes, 7 over the 63-byte limit. The value is 8190 'v's plus a two-byte
    // character, which would end at byte 8192, past the 8191 limit; so the cut falls before that
    // character and drops "tail" too.
    orbStringTable table(Write("[ORBSTRINGTABLE]\n" + longKey + "=\"k\"\nV=\"" + longValue + "\"\nAFTER=\"ok\"\n").c_str());

    EXPECT_EQ(Value(table, std::string(63, 'K').c_str()), "k");
    EXPECT_EQ(Value(table, "V"), std::string(orbStringTable::kMaxValueLength - 1, 'v'));
    // A cut entry does not stop the reading: AFTER, which comes later, is still read.
    EXPECT_EQ(Value(table, "AFTER"), "ok");
    // The log line quotes the key whole, before the cut.
    EXPECT_NE(Log().find("key " + longKey + " is longer than 63 bytes and was cut."), std::string::npos);
    EXPECT_NE(Log().find("the value of V is longer than 8191 bytes and was cut."), std::string::npos);
}

TEST_F(StringTableFile, MissingFileGivesAnEmptyTable)
{
    orbStringTable table((m_folder + "/no-such-file.txt").c_str());
    // A missing file gives an empty table rather than a failure.
    EXPECT_EQ(table.GetString("ERRORS"), nullptr);
}

TEST_F(StringTableFile, ReadsFromAResourcePack)
{
    std::string pack = m_folder + "/text.zip";
    // The pack stores the name with backslashes and in lower case, while the table asks for it
    // with slashes and capitals; the test expects the pack's entry to be found anyway.
    ASSERT_TRUE(zipfixture::WriteZip(pack, {{"data\\text\\strings.txt", "[ORBSTRINGTABLE]\nKEY=\"packed\"\n", "", true}}));
    ASSERT_TRUE(m_orb->Resource_AttachPack(pack.c_str()));
    orbStringTable table("Data/Text/Strings.txt");
    // The text is read in the constructor, so taking the pack away afterwards leaves the table's
    // entries as they are.
    m_orb->Resource_RemoveAllPacks();
    EXPECT_EQ(Value(table, "KEY"), "packed");
}

// Tables live in process-wide statics, past any engine: a table must not keep the engine it
// was read with, or it would release into an engine that went before it.
TEST(StringTableLife, ATableKeepsNoEngine)
{
    const std::string folder = zipfixture::ScratchFolder("strings-life");
    const std::string path = folder + "/strings.txt", firstLog = folder + "/first.log";
    zipfixture::WriteFile(path, "[ORBSTRINGTABLE]\nKEY=\"text\"\n");
    ORB* first = orbCreate();
    first->System_SetStateString(ORB_LOGFILE, firstLog.c_str());
    auto table = std::make_unique<orbStringTable>(path.c_str());
    first->Release();  // the last reference outside the table: the engine goes

    ORB* next = orbCreate();
    // A new engine that does not carry the first one's log setting shows that the first really
    // went, rather than being kept alive by the table.
    EXPECT_STRNE(next->System_GetStateString(ORB_LOGFILE), firstLog.c_str());
    next->Release();
    EXPECT_EQ(Value(*table, "KEY"), "text");
    // The table is destroyed only after every engine is gone, so its destructor must not reach for
    // one.
    table.reset();
}
