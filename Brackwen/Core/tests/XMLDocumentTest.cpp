// The XML tree: the fixed text form, escaping round trips, loading, damaged files, saving.
#include "Brackwen/Core/XMLDocument.h"

#include "Brackwen/Core/GameLog.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using Brackwen::XMLDocument;
using Element = XMLDocument::XMLElement;

// Every file the suite writes, the log included, lies under a folder inside the directory that the
// ORB_TEST_TMP environment variable names, so the one remove_all in SetUpTestSuite clears what
// earlier runs left behind.
std::string Scratch()
{
    return std::string(std::getenv("ORB_TEST_TMP")) + "/xml";
}

// Whether ReadWholeFile succeeds is not checked here; the tests judge a read only by the text it
// returns.
std::string ReadFile(const std::string& path)
{
    std::string text;
    platform::ReadWholeFile(path, text, platform::ReadLimit::Text);
    return text;
}

// The text is set even when it is empty. The element is held by a shared pointer because
// AddElement takes shared pointers, and ElementsOutliveTheirDocument depends on that shared
// ownership.
std::shared_ptr<Element> Make(const std::string& name, const std::string& text = "")
{
    auto element = std::make_shared<Element>(name);
    element->SetText(text);
    return element;
}

class XMLDocumentTest : public ::testing::Test
{
protected:
    // Runs once before the suite: it clears the scratch folder, then points the game log at a file
    // inside it so that tests can search what Load and Save log.
    static void SetUpTestSuite()
    {
        std::filesystem::remove_all(Scratch());
        GetGameLog()->SetFile(Scratch() + "/Log.html");
    }

    size_t LogSize() const { return ReadFile(Scratch() + "/Log.html").size(); }
    // The search starts 70 bytes before the mark taken with LogSize, not at it, so the log must
    // already hold at least 70 bytes when the mark is taken.
    std::string LogSince(size_t size) const { return ReadFile(Scratch() + "/Log.html").substr(size - 70); }
};

TEST_F(XMLDocumentTest, WritesTheFixedTextForm)
{
    auto empty = Make("Player");
    empty->AddAttribute("name", "Ann");
    empty->AddAttribute("level", 3);

    auto root = Make("Users");
    root->AddElement(Make("A"));
    root->AddElement(Make("B", "text"));

    auto nested = Make("Data");
    auto middle = Make("Preferences");
    middle->AddElement(Make("MusicVolume", "0.8"));
    nested->AddElement(middle);

    auto mixed = Make("Mixed", "lead");
    mixed->AddElement(Make("C"));

    // Children go on their own lines, four spaces deeper than the parent, after the caller's
    // indent. An element with no text and no children closes itself. Attributes keep the order
    // they were added in, and the int 3 is written as "3". In "Mixed" the text comes right after
    // the opening tag, and the first child's indent follows it on the same line.
    struct Case { std::shared_ptr<Element> element; std::string indent, text; } cases[] = {
        {empty, "", "<Player name=\"Ann\" level=\"3\"/>"},
        {Make("Name", "Bob"), "", "<Name>Bob</Name>"},
        {root, "", "<Users>\n    <A/>\n    <B>text</B>\n</Users>"},
        {nested, "  ", "  <Data>\n      <Preferences>\n          <MusicVolume>0.8</MusicVolume>\n      </Preferences>\n  </Data>"},
        {mixed, "", "<Mixed>lead    <C/>\n</Mixed>"},
        // Spaces that reading would drop or fold are references; a text of
        // nothing but spaces is character data.
        {Make("T", " a  b "), "", "<T>&#x20;a &#x20;b&#x20;</T>"},
        {Make("T", " \n"), "", "<T><![CDATA[ \n]]></T>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element->GetString(c.indent), c.text);
}

TEST_F(XMLDocumentTest, AnyValueSurvivesASaveAndALoad)
{
    // The values cover markup characters, control bytes, non-ASCII text, the empty string and
    // texts made only of spaces. Each one is stored both as an attribute and as element text.
    const std::string values[] = {
        "Tom & Jerry", "<script>", "say \"hi\"", "it's", "a > b", "tab\there", "line\nbreak", "cr\rlf",
        "\x01\x1f\x7f", "&amp; already", "Zoë 山", "", " lead", "trail ", "two  spaces", " ", "\n", " \t\n ",
    };
    XMLDocument document("Users");
    for (const std::string& value : values)
    {
        auto player = Make("Player", value);
        player->AddAttribute("name", value);
        document.GetRootElement()->AddElement(player);
    }
    const std::string path = Scratch() + "/escaped.xml";
    ASSERT_TRUE(document.Save(path));
    // Two spellings in the saved bytes are checked: '&' becomes "&amp;" and a tab inside an
    // attribute becomes "&#x9;".
    EXPECT_NE(ReadFile(path).find("name=\"Tom &amp; Jerry\""), std::string::npos);
    EXPECT_NE(ReadFile(path).find("name=\"tab&#x9;here\""), std::string::npos);

    XMLDocument loaded("Other");
    ASSERT_TRUE(loaded.Load(path));
    const auto& players = loaded.GetRootElement()->GetElementList();
    ASSERT_EQ(players.size(), std::size(values));
    for (size_t i = 0; i < players.size(); ++i)
    {
        EXPECT_EQ(players[i]->GetAttributeValue("name"), values[i]) << i;
        EXPECT_EQ(players[i]->GetText(), values[i]) << i;
    }
    // Beyond each value, the whole reloaded tree must print exactly as the tree that was saved.
    EXPECT_EQ(loaded.GetRootElement()->GetString(""), document.GetRootElement()->GetString(""));
}

// Documents the fuzz target found reading back different once saved:
// character data holding runs of spaces, and a text whose last space the
// parser took into a byte that is not UTF-8.
TEST_F(XMLDocumentTest, WhatLoadsReadsBackTheSameAfterASave)
{
    const std::string documents[] = {
        "<?xml version=\"1.0\"?>\n<Root>\n  <![CDATA[raw d>text &lt;here&gt;</Child>\n"
        "  <Emptext &lt;[CDATA[raw <da|a>]]>\n</Root>\n",
        "<?xml version=\"1.0\"?>\n<Root n\xe4me=\"1\" \xc3\xa9t\xe9=\"2\">x\xc3 </Root>\n",
        "<Root><![CDATA[   ]]><Child> </Child></Root>",
    };
    // Each document is loaded, saved and loaded again. Only the second load is compared with the
    // first, because the first load may already differ from the raw bytes.
    for (const std::string& bytes : documents)
    {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/found.xml", bytes));
        XMLDocument first("x");
        ASSERT_TRUE(first.Load(Scratch() + "/found.xml"));
        ASSERT_TRUE(first.Save(Scratch() + "/copy.xml"));
        XMLDocument again("x");
        ASSERT_TRUE(again.Load(Scratch() + "/copy.xml"));
        EXPECT_EQ(again.GetRootElement()->GetString(""), first.GetRootElement()->GetString(""));
    }
}

TEST_F(XMLDocumentTest, LoadingCopiesElementsAttributesAndTheLeadingText)
{
    const std::string path = Scratch() + "/read.xml";
    // The file uses CRLF line ends and holds a declaration and comments. None of these may add
    // elements.
    ASSERT_TRUE(platform::WriteFileAtomically(path,
        "<?xml version=\"1.0\"?>\r\n<!-- profiles -->\r\n"
        "<Users current=\"Ann\" count=\"-12\">\r\n"
        "  <Player name=\"Ann\"><![CDATA[a <raw> text]]></Player>\r\n"
        "  <Player name=\"Bob\">kept<Tool/>dropped</Player>\r\n"
        "  <!-- not copied -->\r\n"
        "  <Empty/>\r\n"
        "</Users>\r\n"));
    XMLDocument document("Users");
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ(document.GetErrorId(), 0);
    auto root = document.GetRootElement();
    EXPECT_EQ(root->GetName(), "Users");
    EXPECT_EQ(root->GetAttributeValue("current"), "Ann");
    EXPECT_EQ(root->GetAttributeInt("count"), -12);
    // Comments are not copied, so the root has only the three elements.
    ASSERT_EQ(root->GetElements().size(), 3u);
    EXPECT_EQ(root->GetElements()[0]->GetText(), "a <raw> text");
    // Text that follows a child element is dropped: "Bob" keeps "kept" and loses "dropped".
    EXPECT_EQ(root->GetElements()[1]->GetText(), "kept");
    EXPECT_EQ(root->GetElements()[1]->GetElements()[0]->GetName(), "Tool");
    EXPECT_EQ(root->GetElements()[2]->GetString(""), "<Empty/>");
}

TEST_F(XMLDocumentTest, AttributeLookupTakesTheFirstOfAName)
{
    auto element = Make("E");
    element->AddAttribute("id", "first");
    element->AddAttribute("ID", "other case");
    // Duplicate names are kept, so four attributes are stored, and a lookup returns the first "id"
    // that was added.
    element->AddAttribute("id", "second");
    element->AddAttribute("n", "abc");
    EXPECT_EQ(element->GetAttribute("id")->GetValue(), "first");
    EXPECT_EQ(element->GetAttributes().size(), 4u);
    EXPECT_TRUE(element->HasAttribute("ID"));
    EXPECT_FALSE(element->HasAttribute("missing"));
    EXPECT_EQ(element->GetAttribute("missing"), nullptr);
    EXPECT_EQ(element->GetAttributeValue("missing"), "");
    EXPECT_EQ(element->GetAttributeInt("missing"), 0);
    // A value that is not a number, such as "abc", reads as 0, the same as a missing attribute.
    EXPECT_EQ(element->GetAttributeInt("n"), 0);
}

TEST_F(XMLDocumentTest, ElementsOutliveTheirDocument)
{
    std::shared_ptr<Element> kept;
    {
        XMLDocument document("Root");
        document.GetRootElement()->AddElement(Make("Child", "alive"));
        kept = document.GetRootElement()->GetElementList()[0];
        // GetRootElementRef lets a caller replace the root outright. The old root's child stays
        // alive only through the shared pointer held in kept.
        document.GetRootElementRef() = Make("Replaced");
        EXPECT_EQ(document.GetRootElement()->GetName(), "Replaced");
    }
    EXPECT_EQ(kept->GetText(), "alive");
}

TEST_F(XMLDocumentTest, DamagedFilesFailWithAnErrorAndKeepTheTree)
{
    // An errorId of 0 in a case means only that some non-zero error is expected. Otherwise the
    // exact TinyXML error is checked.
    struct Case { const char* name; std::string bytes; int errorId; } cases[] = {
        {"empty", "", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"garbage", "garbage<<<\x01\xff", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"unclosed", "<Users><Player name=\"x\">", 0},
        {"cut in an attribute", "<Users><Player name=\"x", 0},
        {"declaration only", "<?xml version=\"1.0\"?>", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"comment only", "<!-- nothing -->", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"the same attribute twice", "<Users a=\"1\" a=\"2\"/>", 0},
        {"nested without end", std::string(200000, '<') + "a>", 0},
    };
    int file = 0;
    for (const auto& c : cases)
    {
        // A file of its own for each case: the log counts a repeated message instead of copying it.
        const std::string path = Scratch() + "/damaged-" + std::to_string(++file) + ".xml";
        ASSERT_TRUE(platform::WriteFileAtomically(path, c.bytes));
        XMLDocument document("Kept");
        document.GetRootElement()->AddAttribute("still", "here");
        // The log size is taken just before Load, so LogSince finds only what this load wrote.
        size_t logSize = LogSize();
        EXPECT_FALSE(document.Load(path)) << c.name;
        EXPECT_NE(document.GetErrorId(), 0) << c.name;
        if (c.errorId)
        {
            EXPECT_EQ(document.GetErrorId(), c.errorId) << c.name;
        }
        // A failed load must leave the earlier tree in place, attribute included.
        EXPECT_EQ(document.GetRootElement()->GetString(""), "<Kept still=\"here\"/>") << c.name;
        EXPECT_NE(LogSince(logSize).find("XML file " + path + " cannot be read: "), std::string::npos) << c.name;
    }
}

TEST_F(XMLDocumentTest, DeepButReasonableNestingStillLoads)
{
    std::string deep;
    // 500 nested elements must still load.
    for (int i = 0; i < 500; ++i)
        deep += "<a>";
    for (int i = 0; i < 500; ++i)
        deep += "</a>";
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/deep.xml", deep));
    XMLDocument document("x");
    EXPECT_TRUE(document.Load(Scratch() + "/deep.xml"));

    std::string tooDeep;
    // 100000 levels must fail. Each tag holds a '>' inside a quoted attribute value, and the load
    // must still be refused.
    for (int i = 0; i < 100000; ++i)
        tooDeep += "<a x='>'>";
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/toodeep.xml", tooDeep));
    EXPECT_FALSE(document.Load(Scratch() + "/toodeep.xml"));
}

// Markup that closes tags without opening any (in comments, character data,
// declarations, or closing tags on their own) must not lower the count ahead
// of the elements that nest.
TEST_F(XMLDocumentTest, NoMarkupLetsNestingPastTheDepthLimit)
{
    std::string closers;
    for (int i = 0; i < 2000; ++i)
        closers += "</a>";
    std::string opened;
    for (int i = 0; i < 2000; ++i)
        opened += "<a>";
    // Each case puts 2000 closing tags inside markup that opens no element, or on their own, ahead
    // of 2000 opening tags. Every load must fail with TIXML_ERROR_PARSING_ELEMENT, and the first
    // 20 characters name the case in a failure message.
    const std::string cases[] = {
        "<!-- " + closers + " -->" + opened,
        "<r><![CDATA[" + closers + "]]>" + opened,
        "<!DOCTYPE r [ " + closers + " ]>" + opened,
        "<?pi " + closers + " ?>" + opened,
        "<r><?pi >" + opened, // the parser ends the instruction at its first '>'
        "<r><?xml version='1'>" + opened,
        closers + opened,
    };
    for (const std::string& text : cases)
    {
        ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/sneaky.xml", text));
        XMLDocument document("x");
        EXPECT_FALSE(document.Load(Scratch() + "/sneaky.xml")) << text.substr(0, 20);
        EXPECT_EQ(document.GetErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT) << text.substr(0, 20);
    }
}

TEST_F(XMLDocumentTest, TheTextOfADeepTreeIsMadeInOnePass)
{
    // 999 levels: the text is about 4 MB of indentation; building each level's
    // text on its own and copying it up would copy that once per level.
    auto root = Make("a");
    // The raw pointer stays valid after child goes out of scope only because AddElement keeps a
    // shared pointer to the child.
    XMLDocument::XMLElement* parent = root.get();
    for (int i = 0; i < 998; ++i)
    {
        auto child = Make("a");
        parent->AddElement(child);
        parent = child.get();
    }
    // 999 levels in all: the innermost element gets "\t" and then 4 × 998 = 3992 spaces. Each
    // level's indent appears on both its opening and closing lines, which gives about 2 × 4 × (1 +
    // … + 998) ≈ 4 million bytes.
    const std::string text = root->GetString("\t");
    EXPECT_EQ(text.rfind("\t<a>\n\t    <a>\n\t        <a>", 0), 0u);
    // A second call must give a text of the same length, so the output does not depend on an
    // earlier call.
    EXPECT_EQ(text.size(), root->GetString("\t").size());
    EXPECT_NE(text.find(std::string("\t") + std::string(4 * 998, ' ') + "<a/>"), std::string::npos);
}

TEST_F(XMLDocumentTest, EveryCutOfAFileAndRandomBytesLoadOrFailCleanly)
{
    XMLDocument source("Users");
    auto player = Make("Player");
    player->AddAttribute("name", "A & B");
    player->AddElement(Make("Data", "x<y"));
    source.GetRootElement()->AddElement(player);
    // The whole text is a small tree whose attribute and text both need escaping, so some cuts
    // land inside escaped characters.
    const std::string whole = source.GetRootElement()->GetString("");
    const std::string path = Scratch() + "/cut.xml";
    // Every proper prefix of the file, from the empty one up to one byte short of the end, must
    // fail to load and leave the root "Kept".
    for (size_t length = 0; length < whole.size(); ++length)
    {
        ASSERT_TRUE(platform::WriteFileAtomically(path, whole.substr(0, length)));
        XMLDocument document("Kept");
        EXPECT_FALSE(document.Load(path)) << length;
        EXPECT_EQ(document.GetRootElement()->GetName(), "Kept");
    }
    // The fixed seed 7 gives the same 200 inputs on every run. Each round overwrites four random
    // positions with random bytes. A load that succeeds is not checked further; a failed load must
    // leave the tree unchanged.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        std::string bytes = whole;
        for (int flips = 0; flips < 4; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        ASSERT_TRUE(platform::WriteFileAtomically(path, bytes));
        XMLDocument document("Kept");
        if (!document.Load(path))
        {
            EXPECT_EQ(document.GetRootElement()->GetName(), "Kept");
        }
    }
}

TEST_F(XMLDocumentTest, AMissingFileIsErrorTwoAndNotLogged)
{
    XMLDocument document("Users");
    size_t logSize = LogSize();
    EXPECT_FALSE(document.Load(Scratch() + "/absent.xml"));
    // A missing file must give error id 2 and write no "XML file" line to the log.
    EXPECT_EQ(document.GetErrorId(), 2);
    EXPECT_EQ(LogSince(logSize).find("XML file"), std::string::npos);
}

TEST_F(XMLDocumentTest, SavingCreatesFoldersAndReplacesWholeFiles)
{
    XMLDocument document("Users");
    document.GetRootElement()->AddElement(Make("Player", "Ann"));
    // The path is written with backslashes, and the file is then read through forward slashes.
    const std::string path = Scratch() + "\\new\\Deeper\\users.xml";
    ASSERT_TRUE(document.Save(path));
    EXPECT_EQ(ReadFile(Scratch() + "/new/Deeper/users.xml"), "<Users>\n    <Player>Ann</Player>\n</Users>");

    XMLDocument loaded("x");
    // The folder and file names are given in other letter cases, and the test expects the load to
    // find the file.
    ASSERT_TRUE(loaded.Load(Scratch() + "/NEW/deeper/USERS.xml"));
    EXPECT_EQ(loaded.GetRootElement()->GetElementList()[0]->GetText(), "Ann");
}

TEST_F(XMLDocumentTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    // A plain file named "blocked" stands where Save would need a folder. The save must fail, and
    // the file must keep its bytes.
    ASSERT_TRUE(platform::WriteFileAtomically(Scratch() + "/blocked", "a file"));
    XMLDocument document("Users");
    size_t logSize = LogSize();
    EXPECT_FALSE(document.Save(Scratch() + "/blocked/users.xml"));
    EXPECT_EQ(ReadFile(Scratch() + "/blocked"), "a file");
    EXPECT_NE(LogSince(logSize).find("cannot be written."), std::string::npos);
}

// What Save writes, Load reads back: a tree whose text is exactly the limit is written and read;
// one byte more is not written at all, the log says why, and the file keeps what it had.
TEST_F(XMLDocumentTest, SavesOnlyWhatLoadCanReadBack)
{
    const std::string path = Scratch() + "/large.xml";
    XMLDocument document("Big");
    document.GetRootElement()->SetText("a");
    // With the text "a", the root prints as "<Big>a</Big>", 12 bytes, so markup is 11. A text of
    // kSizeLimit − 11 characters then makes the output exactly kSizeLimit.
    const size_t markup = document.GetRootElement()->GetString("").size() - 1;
    document.GetRootElement()->SetText(std::string(XMLDocument::kSizeLimit - markup, 'a'));
    ASSERT_EQ(document.GetRootElement()->GetString("").size(), XMLDocument::kSizeLimit);
    ASSERT_TRUE(document.Save(path));
    EXPECT_FALSE(document.WasTooLarge());
    XMLDocument loaded("x");
    EXPECT_TRUE(loaded.Load(path));

    // The file is first replaced with known bytes, so the test can show that an oversize save
    // leaves it untouched.
    ASSERT_TRUE(platform::WriteFileAtomically(path, "<Small/>"));
    document.GetRootElement()->SetText(std::string(XMLDocument::kSizeLimit - markup + 1, 'a'));
    const size_t logSize = LogSize();
    EXPECT_FALSE(document.Save(path));
    EXPECT_TRUE(document.WasTooLarge());
    EXPECT_EQ(ReadFile(path), "<Small/>");
    // The log must give the rejected size, kSizeLimit + 1 bytes.
    EXPECT_NE(LogSince(logSize).find("is not written: its " + std::to_string(XMLDocument::kSizeLimit + 1) + " bytes"),
              std::string::npos);
    std::filesystem::remove(path);
}

TEST_F(XMLDocumentTest, ARelativePathIsTakenFromTheExecutablesFolder)
{
    XMLDocument document("Relative");
    ASSERT_TRUE(document.Save("xml_test_output/relative.xml"));
    // ExecutableFolder() is joined with no separator added, so the test relies on it ending in
    // one.
    const std::string written = platform::ExecutableFolder() + "xml_test_output/relative.xml";
    EXPECT_EQ(ReadFile(written), "<Relative/>");
    std::filesystem::remove_all(platform::ExecutableFolder() + "xml_test_output");
}

} // namespace
