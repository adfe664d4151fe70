// Game-state values, their order, and the state file written and read back.
#include "Brackwen/Saving/GameState/GameState.h"

#include "Brackwen/Core/GameLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

using Brackwen::CGameState;

namespace {

// Builds a path inside the folder named by the ORB_TEST_TMP environment variable, joined with "/",
// so that every test's files land in one scratch folder.
std::string TempPath(const std::string& leaf)
{
    return std::string(std::getenv("ORB_TEST_TMP")) + "/" + leaf;
}

std::string ReadFile(const std::string& path)
{
    // Opened in binary so that the comparisons below see the exact bytes that were written, line
    // endings included.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Returns a record's values in stored order, read by index. GetState throws std::out_of_range for
// a missing state, so a missing state fails the calling test rather than giving an empty list.
// "Default" is the text the Lua test reads from DEFAULT_TAG_NAME.
std::vector<std::string> Values(CGameState& state, const std::string& name, const std::string& tag = "Default")
{
    std::vector<std::string> values;
    auto& record = state.GetState(name, tag);
    for (unsigned i = 0; i < record.GetSize(); ++i)
        values.push_back(record.Get(i));
    return values;
}

} // namespace

TEST(GameStateFile, RepeatedValuesComeBackInOrderAsOneStateElementEach)
{
    const std::string path = TempPath("repeats.xml");
    // With an empty path the state starts with no file; it reaches `path` only through the
    // explicit Save below.
    CGameState state("");
    state.AddState("seen", "a");
    state.AddState("seen", "b");
    state.AddState("seen", "a");
    ASSERT_TRUE(state.Save(path));

    // The whole file is compared byte for byte: four spaces per level, one self-closing State for
    // each value even for the repeated "a", and no newline after the closing tag.
    EXPECT_EQ(ReadFile(path), "<GameState>\n"
                              "    <Data>\n"
                              "        <Tags>\n"
                              "            <Tag Name=\"Default\">\n"
                              "                <State Name=\"seen\" Value=\"a\"/>\n"
                              "                <State Name=\"seen\" Value=\"b\"/>\n"
                              "                <State Name=\"seen\" Value=\"a\"/>\n"
                              "            </Tag>\n"
                              "        </Tags>\n"
                              "    </Data>\n"
                              "</GameState>");
    CGameState loaded(path, platform::PathMatch::AnyCase);
    EXPECT_EQ(Values(loaded, "seen"), (std::vector<std::string>{"a", "b", "a"}));
    // The path-taking constructor keeps the path it was given, while Save leaves the stored empty
    // path alone.
    EXPECT_EQ(loaded.GetPath(), path);
}

TEST(GameStateFile, TagsAndStatesAreWrittenInByteOrder)
{
    const std::string path = TempPath("order.xml");
    CGameState state("");
    state.AddState("b", "1", "tag");
    state.AddState("a", "1", "tag");
    state.AddState("B", "1", "tag");
    state.AddState("x", "1", "Tag");
    ASSERT_TRUE(state.Save(path));
    const std::string text = ReadFile(path);
    // The order is by byte, not by letter. 'T' is 0x54 and 't' is 0x74, so "Tag" is written first;
    // likewise 'B' (0x42) comes before 'a' (0x61).
    EXPECT_LT(text.find("Name=\"Tag\""), text.find("Name=\"tag\""));
    EXPECT_LT(text.find("Name=\"B\""), text.find("Name=\"a\""));
    EXPECT_LT(text.find("Name=\"a\""), text.find("Name=\"b\""));
}

TEST(GameStateFile, MarkupCharactersInNamesAndValuesSurviveARoundTrip)
{
    const std::string path = TempPath("markup.xml");
    CGameState state("");
    // Quotes, angle brackets, an ampersand and an apostrophe in the tag, name and value must be
    // escaped on writing and restored on reading.
    state.AddState("say \"hi\"", "<a & b>", "t'ag");
    ASSERT_TRUE(state.Save(path));
    CGameState loaded(path, platform::PathMatch::AnyCase);
    EXPECT_EQ(Values(loaded, "say \"hi\"", "t'ag"), std::vector<std::string>{"<a & b>"});
}

TEST(GameStateFile, AnEmptyTagIsWrittenWithoutChildrenAndGoneAfterLoading)
{
    const std::string path = TempPath("empty_tag.xml");
    CGameState state("");
    // Neither call finds anything to remove, but both create their tag, so the file holds two tags
    // with no states.
    state.RemoveState("nothing", "ghost");
    state.Clear("other");
    ASSERT_TRUE(state.Save(path));
    EXPECT_NE(ReadFile(path).find("<Tag Name=\"ghost\"/>"), std::string::npos);
    EXPECT_NE(ReadFile(path).find("<Tag Name=\"other\"/>"), std::string::npos);

    // Loading does not bring back a tag that has no states, so the next save has no "ghost" at
    // all.
    CGameState loaded(path, platform::PathMatch::AnyCase);
    loaded.AddState("kept", "1");
    ASSERT_TRUE(loaded.Save(path));
    EXPECT_EQ(ReadFile(path).find("ghost"), std::string::npos);
}

TEST(GameStateFile, UnreadableFilesLeaveTheStatesAsTheyWere)
{
    struct Case
    {
        const char* what;
        const char* text;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"truncated", "<GameState>\n    <Data>\n        <Tags>\n            <Tag Name=\"Default\">\n     <State Na"},
        {"garbage", "\x01\x02 not xml at all }{"},
        {"empty", ""},
    };
    // The log goes to its own file so that the final check can look in it for the truncated file's
    // name.
    GetGameLog()->SetFile(TempPath("unreadable_log.html"));
    for (const Case& c : cases)
    {
        const std::string path = TempPath(std::string("unreadable_") + c.what + ".xml");
        if (c.text)
            WriteFile(path, c.text);
        CGameState state("");
        state.AddState("kept", "yes");
        // A failed Load returns false and keeps the states that were there before it.
        EXPECT_FALSE(state.Load(path)) << c.what;
        EXPECT_EQ(Values(state, "kept"), std::vector<std::string>{"yes"}) << c.what;
        if (c.text)
        {
            // Load neither rewrites nor moves the unreadable file itself.
            EXPECT_EQ(ReadFile(path), c.text) << c.what;
        }
    }
    EXPECT_NE(ReadFile(TempPath("unreadable_log.html")).find("unreadable_truncated.xml"), std::string::npos);
}

TEST(GameStateFile, LoadingReadsOnlyTheFirstDataAndAnyElementNames)
{
    const std::string path = TempPath("lenient.xml");
    // The root, tag and state element names differ from those Save writes; only the attributes and
    // the nesting under the first Data count. Both Tags blocks in that first Data add to tag "t",
    // giving "1" then "2". The second Data and its tag "u" are skipped.
    WriteFile(path, "<Anything><Other/><Data><Tags><T Name=\"t\"><V Name=\"s\" Value=\"1\"/></T></Tags>"
                    "<Tags><T Name=\"t\"><V Name=\"s\" Value=\"2\"/></T></Tags></Data>"
                    "<Data><Tags><T Name=\"u\"><V Name=\"s\" Value=\"3\"/></T></Tags></Data></Anything>");
    CGameState state(path, platform::PathMatch::AnyCase);
    EXPECT_EQ(Values(state, "s", "t"), (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(state.HasState("s", "u"));

    WriteFile(path, "<GameState><Data/></GameState>");
    // A readable file replaces what was held: the empty Data leaves no states, so "s" under "t" is
    // gone.
    EXPECT_TRUE(state.Load(path));
    EXPECT_FALSE(state.HasState("s", "t"));
}

TEST(GameStateValues, SetStateCreatesOrReplacesOneValueAndRefusesLists)
{
    GetGameLog()->SetFile(TempPath("set_state_log.html"));
    CGameState state("");
    state.SetState("door", "open");
    EXPECT_EQ(Values(state, "door"), std::vector<std::string>{"open"});
    state.SetState("door", "shut");
    EXPECT_EQ(Values(state, "door"), std::vector<std::string>{"shut"});

    state.AddState("door", "locked");
    // SetState on a state holding two values changes nothing and logs a failed assertion.
    // FlushPending writes the pending log text out before the file is read.
    state.SetState("door", "ajar");
    EXPECT_EQ(Values(state, "door"), (std::vector<std::string>{"shut", "locked"}));
    GetGameLog()->FlushPending();
    EXPECT_NE(ReadFile(TempPath("set_state_log.html")).find("Assertion failed: (rec.GetSize() == 1)"),
              std::string::npos);
}

TEST(GameStateValues, RemovingTheLastValueRemovesTheState)
{
    CGameState state("");
    state.AddState("key", "a", "inv");
    state.AddState("key", "b", "inv");
    state.RemoveStateValue("key", "a", "inv");
    EXPECT_TRUE(state.HasState("key", "inv"));
    // Removing the second and last value removes the state itself, so a further removal and a
    // GetState both throw.
    state.RemoveStateValue("key", "b", "inv");
    EXPECT_FALSE(state.HasState("key", "inv"));
    EXPECT_THROW(state.RemoveStateValue("key", "b", "inv"), std::out_of_range);
    EXPECT_THROW(state.GetState("key", "inv"), std::out_of_range);
}

TEST(GameStateValues, ClearRemovesOneTagOrEverything)
{
    struct Case
    {
        std::string tag;
        bool defaultLeft;
        bool otherLeft;
    };
    // Each case clears one tag from a state that holds "a" under both "Default" and "other". An
    // empty tag clears both, and a tag with no states clears neither.
    for (const Case& c : {Case{"", false, false}, Case{"Default", false, true}, Case{"other", true, false},
                          Case{"missing", true, true}})
    {
        CGameState state("");
        state.AddState("a", "1");
        state.AddState("a", "1", "other");
        state.Clear(c.tag);
        EXPECT_EQ(state.HasState("a"), c.defaultLeft) << c.tag;
        EXPECT_EQ(state.HasState("a", "other"), c.otherLeft) << c.tag;
    }
    CGameState state("");
    state.AddState("a", "1");
    state.Clear();
    EXPECT_FALSE(state.HasState("a"));
}

TEST(GameStateValues, ACopyIsIndependentOfTheOriginal)
{
    CGameState original("first.xml", platform::PathMatch::AnyCase);
    original.AddState("a", "1");
    CGameState copy("second.xml", platform::PathMatch::AnyCase);
    // Assignment copies the path and the records themselves. A value added through the copy leaves
    // the original's record at one value, and the copy now reports "first.xml".
    copy = original;
    copy.GetState("a").AddValue("2");
    EXPECT_EQ(original.GetState("a").GetSize(), 1u);
    EXPECT_EQ(copy.GetPath(), "first.xml");
}

// The state file cannot hold a NUL, so no caller can store one: the file
// written afterwards is the one written before.
TEST(GameStateValues, NothingHoldingANulIsStoredWhoeverCalls)
{
    // Built with an explicit length of 3 so that the NUL stays inside the string; the literal
    // alone would end at the NUL and give "a".
    const std::string nul("a\0b", 3);
    CGameState state("");
    state.AddState("kept", "1", "Tools");
    const std::string path = TempPath("nul_state.xml");
    ASSERT_TRUE(state.Save(path));
    const std::string before = ReadFile(path);

    // Each call must throw std::invalid_argument before storing anything, including the empty tag
    // that RemoveState and Clear would otherwise create.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"AddState name", [&] { state.AddState(nul, "v"); }},
        {"AddState value", [&] { state.AddState("kept", nul, "Tools"); }},
        {"AddState tag", [&] { state.AddState("a", "v", nul); }},
        {"SetState name", [&] { state.SetState(nul, "v"); }},
        {"SetState value", [&] { state.SetState("kept", nul, "Tools"); }},
        {"SetState tag", [&] { state.SetState("a", "v", nul); }},
        {"record AddValue", [&] { state.GetState("kept", "Tools").AddValue(nul); }},
        {"RemoveState tag", [&] { state.RemoveState("a", nul); }},
        {"Clear tag", [&] { state.Clear(nul); }},
    };
    for (const auto& [name, call] : calls)
    {
        EXPECT_THROW(call(), std::invalid_argument) << name;
        // Saving after each refused call and comparing the result with the first save shows that
        // no state, value or tag reached the document.
        ASSERT_TRUE(state.Save(path));
        EXPECT_EQ(ReadFile(path), before) << name;
    }
}
