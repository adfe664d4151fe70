// The helper globals: paths, folders, "vector_string", strings, tools folders and spline keys.
#include "src/Base/GameBindings/tests/GameApiFixture.h"

#include "Brackwen/Core/PathHelpers.h"

#include <gmock/gmock.h>

namespace {

// Each Lua global must give the same answer as the C++ helper of the same name for the same path:
// backslashes, a trailing slash, a bare name and an empty path.
TEST_F(GameApi, PathGlobalsForwardToThePathHelpers)
{
    for (const std::string path : {"data\\Scripts\\Level.LUA", "a/b/", "name", ""})
    {
        SetText("p", path);
        Run("ext = ExtractFileExtention(p); name = ExtractFileName(p); dir = ExtractFilePath(p)");
        EXPECT_EQ(String("ext"), ExtractFileExtention(path)) << path;
        EXPECT_EQ(String("name"), ExtractFileName(path)) << path;
        EXPECT_EQ(String("dir"), ExtractFilePath(path)) << path;
    }
    // The C++ literal gives Lua the source 'x\\y.PNG', which Lua reads as x\y.PNG; the extension
    // keeps its capital letters.
    Run("r = ExtractFileExtention('x\\\\y.PNG')");
    EXPECT_EQ(String("r"), "PNG");
}

// The tree holds two files in cards and one in cards/sub; the file and the folder are each checked
// with both globals.
TEST_F(GameApi, FolderGlobals)
{
    Touch("cards/one.png");
    Touch("cards/two.png");
    Touch("cards/sub/three.png");
    SetText("cards", folder + "/cards");
    SetText("file", folder + "/cards/one.png");
    Run("fileExists = IsFileExists(file); folderExists = IsFileExists(cards); fileIsDir = IsDirectory(file);"
        "dirIsDir = IsDirectory(cards); missing = IsFileExists(cards .. '/none.png');"
        "list = ParseDirectory(cards); count = list:size();"
        "empty = ParseDirectory(cards .. '/none'):size()");
    EXPECT_TRUE(Bool("fileExists"));
    EXPECT_TRUE(Bool("folderExists"));
    EXPECT_FALSE(Bool("fileIsDir"));
    EXPECT_TRUE(Bool("dirIsDir"));
    EXPECT_FALSE(Bool("missing"));
    EXPECT_EQ(Number("count"), 2.0);  // regular files only
    // Listing a folder that does not exist gives an empty list, not a script error.
    EXPECT_EQ(Number("empty"), 0.0);
}

// The second argument is a set of separator characters, so ',;' splits on either one.
TEST_F(GameApi, ExplodeStringTakesTheTextFirst)
{
    struct Case { const char* call; const char* joined; };
    const Case cases[] = {
        {"ExplodeString('a b  c', ' ')", "a|b|c|"},
        {"ExplodeString('a,b;c', ',;')", "a|b|c|"},
        {"ExplodeString('a,b,', ',')", "a|b||"},
        {"ExplodeString('', ' ')", "|"},
    };
    for (const Case& c : cases)
    {
        // Every piece is followed by '|': 'a|b||' is three pieces with the last one empty, and '|'
        // is one empty piece from empty text.
        Run(std::string("local v = ") + c.call +
            "; joined = ''; for i = 0, v:size() - 1 do joined = joined .. v:get(i) .. '|' end");
        EXPECT_EQ(String("joined"), c.joined) << c.call;
    }
}

TEST_F(GameApi, StringVectorPushGetErase)
{
    // erase(0) moves the later items down one place, so the old second item is now at index 0.
    Run("v = ExplodeString('a b c', ' '); v:erase(0); first = v:get(0); second = v:get(1); size = v:size();"
        "v:push_back('d'); last = v:get(2)");
    EXPECT_EQ(String("first"), "b");
    EXPECT_EQ(String("second"), "c");
    EXPECT_EQ(Number("size"), 2.0);
    EXPECT_EQ(String("last"), "d");
}

// -1 converted straight to the unsigned index would be undefined.
TEST_F(GameApi, StringVectorIndexesBeyondTheEndAreScriptErrors)
{
    // After each failed call the list still holds its two items, so a refused index leaves it
    // unchanged.
    Run("v = ExplodeString('a b', ' ')");
    for (const char* script : {"v:get(2)", "v:erase(2)", "v:get(-1)", "v:erase(-1)", "v:get(0/0)", "v:get(1e300)"})
        EXPECT_THAT(RunExpectingError(script), ::testing::HasSubstr("vector_string:")) << script;
    Run("size = v:size()");
    EXPECT_EQ(Number("size"), 2.0);
}

TEST_F(GameApi, StringTableGlobals)
{
    // The file is a single line of key and text separated by ';'.
    SetText("table", Touch("strings.csv", "GREETING;Hello\n"));
    Run("before = GetString('GREETING'); SetStringTable(table); after = GetString('GREETING');"
        "missing = GetString('NOPE')");
    // Before any table is set, and for a key the table lacks, the answer is "$ NO STRING $"
    // followed by the key.
    EXPECT_EQ(String("before"), "$ NO STRING $GREETING");
    EXPECT_EQ(String("after"), "Hello");
    EXPECT_EQ(String("missing"), "$ NO STRING $NOPE");
}

// A tool is a folder holding <name>_InvIcon.png and <name>_WndIcon.png; the three-argument
// overload uses the given suffixes, here Small and Big, instead.
TEST_F(GameApi, ToolsDirectoryBothOverloads)
{
    Touch("tools/Key/Key_InvIcon.png");
    Touch("tools/Key/Key_WndIcon.png");
    Touch("own/Rope/Rope_Small.png");
    Touch("own/Rope/Rope_Big.png");
    SetText("tools", folder + "/tools");
    SetText("own", folder + "/own");
    Run("t = ParseToolsDirectory(tools); count = t:size(); name = t:get(0).toolName;"
        "inv = t:get(0).toolInvPath; wnd = t:get(0).toolWindowPath;"
        "o = ParseToolsDirectory(own, 'Small', 'Big'); ownName = o:get(0).toolName; ownCount = o:size()");
    EXPECT_EQ(Number("count"), 1.0);
    EXPECT_EQ(String("name"), "Key");
    EXPECT_THAT(String("inv"), ::testing::EndsWith("Key_InvIcon.png"));
    EXPECT_THAT(String("wnd"), ::testing::EndsWith("Key_WndIcon.png"));
    EXPECT_EQ(Number("ownCount"), 1.0);
    EXPECT_EQ(String("ownName"), "Rope");
    // Index 1 is past the single tool, the tool's fields cannot be assigned, and a missing folder
    // is an error, whereas ParseDirectory returns an empty list.
    EXPECT_NE(RunExpectingError("t:get(1)"), "");
    EXPECT_NE(RunExpectingError("t:get(0).toolName = 'x'"), "");  // read-only
    EXPECT_NE(RunExpectingError("ParseToolsDirectory(own .. '/missing')"), "");
}

TEST_F(GameApi, SplineKeysAcceptANilEffector)
{
    // nil for the effector, then four control vectors, a count of 4 keys, 1.0 and 0.0.
    Run("MakePositionKeysBySpline(nil, Vector(0, 0), Vector(1, 1), Vector(2, 2), Vector(3, 3), 4, 1.0, 0.0)");
}

// A negative count would wrap to some four billion keys, a huge one take as long.
TEST_F(GameApi, SplineKeyCountsOutOfRangeAreScriptErrors)
{
    // 0 and NaN are refused as well as negative and huge counts, each with an error that names the
    // call.
    for (const char* count : {"-1", "0", "1e12", "0/0"})
        EXPECT_THAT(RunExpectingError(std::string("MakePositionKeysBySpline(nil, Vector(0, 0), Vector(1, 1), "
                                                  "Vector(2, 2), Vector(3, 3), ") + count + ", 1.0, 0.0)"),
                    ::testing::HasSubstr("MakePositionKeysBySpline"))
            << count;
}

TEST_F(GameApi, PrintEntityHierarchyWritesTheTreeToTheLog)
{
    // Only the heading line is checked, since the shape of the tree depends on the entities the
    // fixture holds.
    Run("PrintEntityHierarchy()");
    EXPECT_THAT(log.Messages("Info"), ::testing::Contains(::testing::HasSubstr("Entity Hierarchy:")));
}

} // namespace
