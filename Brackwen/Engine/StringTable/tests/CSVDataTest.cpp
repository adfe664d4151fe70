// The CSV reader: cells, quoting, escapes, line ends and the last line.
#include "Brackwen/Engine/StringTable/CSVData.h"

#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Writes the bytes to a scratch file, loads them with the given separator and quote, and copies
// each row only as far as HasCell allows, so rows keep their own lengths.
Rows ReadRows(const std::string& bytes, char separator = ';', char quote = '"')
{
    std::string path = zipfixture::ScratchFolder("csv") + "/data.csv";
    zipfixture::WriteFile(path, bytes);
    CCSVData csv;
    csv.SetSeparator(separator);
    csv.SetQuote(quote);
    // EXPECT rather than ASSERT: a failed load gives zero rows, and the caller's comparison then
    // fails with the case name.
    EXPECT_TRUE(csv.Load(path));
    Rows rows(csv.GetRowCount());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; csv.HasCell(r, c); ++c)
            rows[r].push_back(csv.GetCell(r, c));
    return rows;
}

} // namespace

TEST(CSVData, SplitsLinesIntoCells)
{
    struct SCase
    {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // The cases with an explicit length keep the bytes after a zero byte in the string. Without
    // the length, the literal would stop at the zero byte and the rule in SplitLine would go
    // untested.
    const SCase cases[] = {
        {"plain cells", "a;b;c\n", {{"a", "b", "c"}}},
        {"separators only", ";;\n", {{"", "", ""}}},
        {"empty line", "\n", {{""}}},
        {"quoted separator and doubled quote", "\"x;y \"\"z\"\"\";w\n", {{"x;y \"z\"", "w"}}},
        {"text after the closing quote", "\"ab\"cd;e\n", {{"abcd", "e"}}},
        {"quote inside a cell stays", "ab\"c;d\n", {{"ab\"c", "d"}}},
        {"unclosed quote runs to the line end", "\"ab;c\nnext\n", {{"ab;c"}, {"next"}}},
        {"carriage return ends the row", "a;b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"zero byte ends the row", std::string("a;b\0c;d\n", 8), {{"a", "b"}}},
        {"backslash n becomes a line feed", "one\\ntwo;a\\b\\\\n\n", {{"one\ntwo", "a\\b\\\n"}}},
        {"last line without line feed is kept", "a\nb;c", {{"a"}, {"b", "c"}}},
        {"byte-order mark is skipped", "\xEF\xBB\xBFkey;text\n", {{"key", "text"}}},
        {"empty file", "", {}},
        {"garbage bytes", std::string("\xFF\xFE;\x01\"\0x\n\"", 9), {{"\xFF\xFE", "\x01\""}, {""}}},
    };
    // Each case's name is streamed into the failure message, so a failing case can be told apart
    // within the one test.
    for (const SCase& c : cases)
        EXPECT_EQ(ReadRows(c.bytes), c.rows) << c.name;
}

TEST(CSVData, TakesOtherSeparatorAndQuote)
{
    // With quote '\'' the cell can close only at a '"'. This line has none, so the rest of the
    // line stays one cell.
    EXPECT_EQ(ReadRows("'a,b',c;d\n", ',', '\''), (Rows{{"a,b',c;d"}}));
    // Here the '"' after b closes the quoted cell, and the separator ',' then opens "c".
    EXPECT_EQ(ReadRows("'a,b\",c\n", ',', '\''), (Rows{{"a,b", "c"}}));
}

TEST(CSVData, CountsAndMissingCells)
{
    std::string path = zipfixture::ScratchFolder("csv-counts") + "/data.csv";
    // The rows hold 1, 3 and 2 cells, which is why the maximum column count is 3.
    zipfixture::WriteFile(path, "a\nb;c;d\ne;f\n");
    CCSVData csv;
    ASSERT_TRUE(csv.Load(path));
    EXPECT_EQ(csv.GetRowCount(), 3u);
    EXPECT_EQ(csv.GetMaxColumnCount(), 3u);
    EXPECT_FALSE(csv.HasCell(0, 1));
    EXPECT_EQ(csv.GetCell(0, 1), "");
    EXPECT_EQ(csv.GetCell(9, 0), "");
    EXPECT_EQ(csv.GetCell(1, 2), "d");

    // The failed Load must also drop the three rows read before, as Load clears first.
    EXPECT_FALSE(csv.Load(path + ".missing"));
    EXPECT_EQ(csv.GetRowCount(), 0u);
    EXPECT_EQ(csv.GetMaxColumnCount(), 0u);
}
