// BMFont descriptors: the text, binary and XML forms, told apart by their
// first bytes, and what each does with bad input.
#include "engine/Font/tests/FontTestSupport.h"

#include "engine/Sprite/orbSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace {

// Two pages, "A" described twice, a euro sign, a negative id and a kerning pair; kExpected shows
// the font keeps A's first description from this form.
const char kTextDescriptor[] =
    "info face=\"Test Sans\" size=32 bold=0 spacing=1,1 outline=0\r\n"
    "common lineHeight=36 base=28 scaleW=256 scaleH=256 pages=2 packed=0\r\n"
    "page id=0 file=\"test_0.png\"\r\n"
    "page id=1 file=\"test_1.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=10  y=20  width=12 height=14 xoffset=-1 yoffset=5 xadvance=11 page=0 chnl=15\r\n"
    "char id=66   x=30  y=40  width=13 height=15 xoffset=2  yoffset=6 xadvance=14 page=1 chnl=15\r\n"
    "char id=65   x=99  y=99  width=99 height=99 xoffset=0  yoffset=0 xadvance=99 page=0 chnl=15\r\n"
    "char id=8364 x=50  y=60  width=16 height=17 xoffset=0  yoffset=3 xadvance=18 page=0 chnl=15\r\n"
    "char id=-5   x=0   y=0   width=1  height=1  xoffset=0  yoffset=0 xadvance=1  page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=66 amount=-2\r\n";

// Little-endian byte records of a binary descriptor.
class CBinary
{
public:
    // Version 3 is the default; Header(2) builds a header the binary reader rejects.
    CBinary& Header(int version = 3)
    {
        m_bytes += "BMF";
        m_bytes += char(version);
        return *this;
    }
    // A block is its type byte, its body's length as four little-endian bytes, then the body.
    CBinary& Block(int type, const std::string& body)
    {
        m_bytes += char(type);
        Put32(body.size());
        m_bytes += body;
        return *this;
    }
    std::string Bytes() const { return m_bytes; }

    // Fifteen bytes: five 16-bit fields (line height, base 28, both scale sizes 256, page count)
    // and five zero bytes; the "common block too short" case gives three instead.
    static std::string Common(int lineHeight, int pages)
    {
        CBinary b;
        b.Put16(lineHeight).Put16(28).Put16(256).Put16(256).Put16(pages);
        b.m_bytes += std::string(5, '\0');
        return b.m_bytes;
    }
    // Twenty bytes a record: a 32-bit id, seven 16-bit fields, then page and channel bytes; two
    // records make the 40-byte block the cut case names.
    static std::string Char(std::uint32_t id, int x, int y, int w, int h, int xo, int yo, int xa, int page)
    {
        CBinary b;
        b.Put32(id).Put16(x).Put16(y).Put16(w).Put16(h).Put16(xo).Put16(yo).Put16(xa);
        b.m_bytes += char(page);
        b.m_bytes += char(15);
        return b.m_bytes;
    }

private:
    // Low byte first; negative offsets such as -1 go in as their two's-complement low 16 bits.
    CBinary& Put16(int v)
    {
        m_bytes += char(v & 0xFF);
        m_bytes += char((v >> 8) & 0xFF);
        return *this;
    }
    // Low half first, as the reader expects of every 32-bit field.
    CBinary& Put32(std::uint32_t v)
    {
        Put16(int(v & 0xFFFF));
        return Put16(int(v >> 16));
    }
    std::string m_bytes;
};

// The same glyphs, pages and kerning pair as kTextDescriptor, record for record in the same order,
// so both forms should read to one font.
std::string BinaryDescriptor()
{
    // Fourteen zero bytes of info fields, then the face name ending in its zero byte.
    std::string info(14, '\0');
    info += "Test Sans";
    info += '\0';
    std::string kerning = std::string("\x41\0\0\0\x42\0\0\0\xFE\xFF", 10);
    return CBinary()
        .Header()
        .Block(1, info)
        .Block(2, CBinary::Common(36, 2))
        .Block(3, std::string("test_0.png\0test_1.png\0", 22))
        .Block(4, CBinary::Char(65, 10, 20, 12, 14, -1, 5, 11, 0) + CBinary::Char(66, 30, 40, 13, 15, 2, 6, 14, 1) +
                      CBinary::Char(65, 99, 99, 99, 99, 0, 0, 99, 0) + CBinary::Char(8364, 50, 60, 16, 17, 0, 3, 18, 0) +
                      CBinary::Char(0xFFFFFFFB, 0, 0, 1, 1, 0, 0, 1, 0))
        .Block(5, kerning)
        .Bytes();
}

// Binary and text descriptors name their pages with backslashes.
std::string Backslashed(std::string path)
{
    // Only the folder the test makes is converted; the page names in a descriptor keep their own
    // slashes, as "sub/a.png" shows.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

struct SGlyph
{
    char32_t code;
    float x, y, w, h, xOffset, yOffset, xAdvance;
    int page;
};

// The glyphs both the text and binary fixtures describe.
const SGlyph kExpected[] = {
    {U'A', 10, 20, 12, 14, -1, 5, 11, 0},
    {U'B', 30, 40, 13, 15, 2, 6, 14, 1},
    {0x20AC, 50, 60, 16, 17, 0, 3, 18, 0},
};

// GetPageTexture makes the page when needed, so after it the glyph's sprite must hold that same
// texture.
void ExpectGlyphs(orbFont& font, const SGlyph* begin, const SGlyph* end)
{
    for (const SGlyph* g = begin; g != end; ++g)
    {
        auto glyph = font.FindChar(g->code);
        ASSERT_TRUE(glyph) << int(g->code);
        float x, y, w, h;
        glyph->sprite->GetTextureRect(x, y, w, h);
        EXPECT_EQ(std::vector<float>({x, y, w, h, glyph->xOffset, glyph->yOffset, glyph->xAdvance}),
                  std::vector<float>({g->x, g->y, g->w, g->h, g->xOffset, g->yOffset, g->xAdvance}))
            << int(g->code);
        const HTEXTURE page = font.GetPageTexture(g->page);
        EXPECT_EQ(glyph->sprite->GetTexture(), page) << int(g->code);
    }
}

} // namespace

// Both forms go through the same checks: nothing is loaded at construction, and ExpectGlyphs,
// asking for pages 0, 1, 0, loads each once in that order.
TEST(BMFont, TextAndBinaryDescriptorsGiveTheSameFont)
{
    std::string folder = FontScratch("bmfont-forms");
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"text.fnt", kTextDescriptor},
                                      std::pair<const char*, std::string>{"binary.fnt", BinaryDescriptor()}})
    {
        SCOPED_TRACE(name);
        FontTestORB orb;
        orbFont font(WriteFontFile(folder, name, bytes).c_str());
        // The pages are made when they are first needed.
        EXPECT_TRUE(orb.loadedNames.empty());
        ExpectGlyphs(font, std::begin(kExpected), std::end(kExpected));
        EXPECT_EQ(orb.loadedNames,
                  std::vector<std::string>({Backslashed(folder) + "\\test_0.png", Backslashed(folder) + "\\test_1.png"}));
        EXPECT_TRUE(font.IsBMFont());
        // The descriptor's line height, not the tallest glyph as the XML form takes.
        EXPECT_EQ(font.GetHeight(), 36.0f);  // the line height
        EXPECT_NE(font.GetPageTexture(0), 0u);
        EXPECT_NE(font.GetPageTexture(1), font.GetPageTexture(0));
        // The streamed logLines[0] is evaluated only when the expectation fails, that is when a
        // line exists.
        EXPECT_TRUE(orb.logLines.empty()) << orb.logLines[0];
    }
}

TEST(BMFont, APageIsMadeWhenAGlyphOnItIsFirstDrawnAndDrawsItsGlyphsInPlace)
{
    std::string folder = FontScratch("bmfont-late-page");
    FontTestORB orb;
    orb.pageWidth = 128;
    orb.pageHeight = 64;
    orbFont font(WriteFontFile(folder, "late.fnt", kTextDescriptor).c_str());
    const std::string pages = Backslashed(folder) + "\\test_";
    // "B" lies on page 1 (x 30, y 40, 13 x 15, offsets 2 and 6); "A" on page 0 (x 10, y 20).
    font.Render(0, 0, ORBTEXT_LEFT, std::u16string_view(u"B"));
    // Drawing B alone makes only page 1.
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>({pages + "1.png"}));
    font.Render(0, 0, ORBTEXT_LEFT, std::u16string_view(u"AB"));
    // The second drawing adds page 0 for A; page 1 is not made again.
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>({pages + "1.png", pages + "0.png"}));
    const std::vector<SDrawnGlyph> drawn = DrawnGlyphs(orb);
    // Three glyphs were drawn: B, then A and B.
    ASSERT_EQ(drawn.size(), 3u);
    const HTEXTURE page1 = font.GetPageTexture(1), page0 = font.GetPageTexture(0);
    for (const SDrawnGlyph& b : {drawn[0], drawn[2]})
        EXPECT_EQ(std::vector<float>({b.y, b.w, b.h, b.tx, b.ty, float(b.tex == page1)}),
                  std::vector<float>({6, 13, 15, 30, 40, 1}));
    // B sits at its x offset 2 from pen 0.
    EXPECT_EQ(drawn[0].x, 2.0f);
    // The text form's spacing=1,1 is not taken as character spacing: the pen after A is just its
    // advance 11, plus B's offset 2.
    EXPECT_EQ(drawn[2].x, 11.0f + 2.0f);  // after A's advance
    // A draws at its x offset -1 and y offset 5 from its page 0 rectangle at 10, 20.
    EXPECT_EQ(std::vector<float>({drawn[1].x, drawn[1].y, drawn[1].tx, drawn[1].ty, float(drawn[1].tex == page0)}),
              std::vector<float>({-1, 5, 10, 20, 1}));
    EXPECT_TRUE(orb.logLines.empty()) << orb.logLines[0];
}

// MakePages only makes pages not made yet: page 1, made by drawing B, is not loaded again, and a
// second call loads nothing.
TEST(BMFont, MakingThePagesMakesEachPageNotMadeYetOnce)
{
    std::string folder = FontScratch("bmfont-make-pages");
    FontTestORB orb;
    orbFont font(WriteFontFile(folder, "make.fnt", kTextDescriptor).c_str());
    const std::string pages = Backslashed(folder) + "\\test_";
    font.Render(0, 0, ORBTEXT_LEFT, std::u16string_view(u"B"));
    font.MakePages();
    font.MakePages();
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>({pages + "1.png", pages + "0.png"}));
    const HTEXTURE page0 = font.GetPageTexture(0);
    EXPECT_NE(page0, 0u);
    // Glyphs get their texture from MakePages just as from drawing.
    EXPECT_EQ(font.FindChar(U'A')->sprite->GetTexture(), page0);
    EXPECT_EQ(orb.loadedNames.size(), 2u);
}

TEST(BMFont, PagePathsLieBesideTheDescriptorWithBackslashes)
{
    FontTestORB orb;
    std::string folder = FontScratch("bmfont-page-paths");
    // Page 0 is quoted with a subfolder, page 1 unquoted and page 2 quoted with a space; the one
    // glyph lies on page 2.
    std::string path = WriteFontFile(folder, "paths.fnt",
                                     "common lineHeight=10 pages=3\n"
                                     "page id=0 file=\"sub/a.png\"\n"
                                     "page id=1 file=b.png\n"  // unquoted: kept whole
                                     "page id=2 file=\"c d.png\"\n"
                                     "char id=65 width=5 height=5 page=2\n");
    orbFont font(path.c_str());
    // Asking for each page in turn makes them in page order, so loadedNames follows it.
    for (int page = 0; page < 3; ++page)
        font.GetPageTexture(page);
    std::string base = Backslashed(folder) + "\\";
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>({base + "sub/a.png", base + "b.png", base + "c d.png"}));
    EXPECT_TRUE(font.FindChar(U'A'));
}

// Each case gives a text descriptor, the log text expected (empty for none), the glyphs that must
// exist, and whether the font ends as a BMFont.
TEST(BMFont, TextDescriptorFaultsAreLoggedAndSkipped)
{
    struct SCase
    {
        const char* name;
        std::string text;
        std::string log;
        std::u32string glyphs;
        bool bmfont;
    };
    // The three cases with bmfont false are those the reading abandons at the pages; the others,
    // even garbage and an empty file, still end as a BMFont.
    const SCase cases[] = {
        {"page outside the page count", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\"\n"
                                        "page id=7 file=\"b.png\"\nchar id=65 page=0\n",
         "page 7 is outside its 1 pages", U"A", true},
        {"page before the common line", "page id=0 file=\"a.png\"\ncommon lineHeight=10 pages=0\nchar id=65\n",
         "page 0 is outside its 0 pages", U"", true},
        {"glyph on a page the font lacks", "common pages=1\npage id=0 file=\"a.png\"\nchar id=65 page=0\n"
                                           "char id=66 page=3\n",
         "1 characters on pages it does not have were left out", U"A", true},
        {"page that does not load", "common pages=2\npage id=0 file=\"a.png\"\npage id=1 file=\"missing.png\"\n"
                                    "char id=65 page=0\n",
         "page 1", U"", false},
        {"page without a file", "common pages=1\npage id=0\nchar id=65\n", "page 0", U"", false},
        {"absurd page count", "common pages=99999\n", "claims 99999 pages", U"", false},
        {"garbage", std::string("\x01\x02garbage \xFF\xFE=\"\n==\n", 18), "no characters were read", U"", true},
        {"empty file", "", "no characters were read", U"", true},
        {"unclosed quote and missing values", "common lineHeight=10 pages=1\npage id=0 file=\"a.png\n"
                                              "char id=65 x= y\n",
         "", U"A", true},
    };
    std::string folder = FontScratch("bmfont-text-bad");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        // The fake engine fails these paths: missing.png, and the bare folder path, so a page with
        // no file name cannot be read either.
        orb.missing.insert(Backslashed(folder) + "\\missing.png");
        orb.missing.insert(Backslashed(folder) + "\\");
        orbFont font(WriteFontFile(folder, "bad.fnt", c.text).c_str());
        EXPECT_EQ(font.IsBMFont(), c.bmfont);
        for (char32_t code : c.glyphs)
            EXPECT_TRUE(font.FindChar(code));
        // No case leaves a glyph for B: each either lacks it or puts it on a page the font does
        // not have.
        EXPECT_FALSE(font.FindChar(U'B'));
        if (!c.log.empty())
        {
            EXPECT_TRUE(orb.Logged(c.log)) << (orb.logLines.empty() ? "nothing logged" : orb.logLines[0]);
        }
    }
}

// The binary reader keeps what it read before a faulty block: in every case the font is still a
// BMFont, and A and B exist exactly as each case lists.
TEST(BMFont, BinaryDescriptorFaultsKeepTheBlocksBefore)
{
    std::string common = CBinary::Common(20, 1);
    std::string pages = std::string("p.png\0", 6);
    // Two 20-byte records, so chars.substr(0, 20) is A alone.
    std::string chars = CBinary::Char(65, 1, 2, 3, 4, 0, 0, 5, 0) + CBinary::Char(66, 1, 2, 3, 4, 0, 0, 5, 0);
    struct SCase
    {
        const char* name;
        std::string bytes;
        std::string log;
        std::u32string glyphs;
    };
    std::string cutChars = CBinary().Header().Block(2, common).Block(3, pages).Block(4, chars).Bytes();
    // Five bytes off the 40-byte block leaves 35: A's record whole, B's cut.
    cutChars.resize(cutChars.size() - 5);  // the second record loses its end
    // An unknown block ends the reading, so only the A record before it counts; a characters block
    // of 43 bytes still yields both whole records.
    const SCase cases[] = {
        {"version 2", CBinary().Header(2).Block(2, common).Bytes(), "not a binary descriptor of version 3",
         U""},
        {"unknown block type", CBinary().Header().Block(2, common).Block(3, pages).Block(4, chars.substr(0, 20))
                                   .Block(9, "xx").Block(4, chars.substr(20)).Bytes(),
         "unknown block type 9", U"A"},
        {"characters block cut short", cutChars, "claims 40 bytes, the file holds 35", U"A"},
        {"characters block of odd size", CBinary().Header().Block(2, common).Block(3, pages)
                                             .Block(4, chars + "xyz").Bytes(),
         "not a whole number of records", U"AB"},
        {"common block too short", CBinary().Header().Block(2, "abc").Bytes(), "common block of 3 bytes", U""},
        {"page name without its zero", CBinary().Header().Block(2, common).Block(3, "p.png").Block(4, chars).Bytes(),
         "has no terminating zero", U"AB"},
        {"more page names than pages", CBinary().Header().Block(2, common).Block(3, pages + pages)
                                           .Block(4, chars).Bytes(),
         "page 1 is outside its 1 pages", U"AB"},
        {"block header cut", CBinary().Header().Block(2, common).Block(3, pages).Block(4, chars).Bytes() + "\x05\x01",
         "ends inside a block header", U"AB"},
        {"kerning block of odd size", CBinary().Header().Block(2, common).Block(3, pages).Block(4, chars)
                                          .Block(5, "123456789").Bytes(),
         "kerning block of 9 bytes", U"AB"},
    };
    std::string folder = FontScratch("bmfont-binary-bad");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        orbFont font(WriteFontFile(folder, "bad.fnt", c.bytes).c_str());
        EXPECT_TRUE(font.IsBMFont());
        for (char32_t code : std::u32string(U"AB"))
            EXPECT_EQ(bool(font.FindChar(code)), c.glyphs.find(code) != std::u32string::npos) << char(code);
        EXPECT_TRUE(orb.Logged(c.log)) << (orb.logLines.empty() ? "nothing logged" : orb.logLines[0]);
    }
}

// Every prefix of each form, from empty to whole, is loaded and drawn; the test passes when every
// load and draw returns.
TEST(BMFont, EveryCutOfABinaryOrTextDescriptorLoadsWithoutFault)
{
    std::string folder = FontScratch("bmfont-cuts");
    for (const std::string& whole : {BinaryDescriptor(), std::string(kTextDescriptor)})
        for (size_t length = 0; length <= whole.size(); ++length)
        {
            FontTestORB orb;
            orbFont font(WriteFontFile(folder, "cut.fnt", whole.substr(0, length)).c_str());
            // A, B and the euro sign, the glyphs the whole descriptors have.
            font.Render(0, 0, ORBTEXT_LEFT, u"AB\u20AC");
        }
}

TEST(BMFont, XmlDescriptorReadsSpacingPagesAndLastDefinitions)
{
    FontTestORB orb;
    std::string folder = FontScratch("bmfont-xml");
    // The root's name is not checked, common's lineHeight 99 is not read, A comes twice, and C
    // points at page 5, which is not named.
    std::string path = WriteFontFile(folder, "font.xml",
                                     "<?xml version=\"1.0\"?>\n"
                                     "<anyroot>\n"
                                     "  <info face=\"Test\" spacing=\"2,3\"/>\n"
                                     "  <common lineHeight=\"99\" pages=\"2\"/>\n"
                                     "  <pages>\n"
                                     "    <page id=\"0\" file=\"x_0.png\"/>\n"
                                     "    <page id=\"1\" file=\"x_1.png\"/>\n"
                                     "  </pages>\n"
                                     "  <chars count=\"4\">\n"
                                     "    <char id=\"65\" x=\"99\" y=\"99\" width=\"1\" height=\"1\" page=\"0\"/>\n"
                                     "    <char id=\"65\" x=\"10\" y=\"20\" width=\"12\" height=\"14\" xoffset=\"-1\""
                                     " yoffset=\"5\" xadvance=\"11\" page=\"0\"/>\n"
                                     "    <char id=\"66\" x=\"30\" y=\"40\" width=\"13\" height=\"15\" xoffset=\"2\""
                                     " yoffset=\"6\" xadvance=\"14\" page=\"1\"/>\n"
                                     "    <char id=\"67\" width=\"13\" height=\"40\" page=\"5\"/>\n"
                                     "  </chars>\n"
                                     "  <kernings><kerning first=\"65\" second=\"66\" amount=\"-1\"/></kernings>\n"
                                     "</anyroot>\n");
    orbFont font(path.c_str());
    font.GetPageTexture(0);
    font.GetPageTexture(1);
    // XML page paths join the folder with a forward slash, unlike the text and binary forms.
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>({folder + "/x_0.png", folder + "/x_1.png"}));
    EXPECT_TRUE(font.IsBMFont());
    EXPECT_EQ(font.GetCharSpacing(), 2.0f);
    EXPECT_EQ(font.GetLineGap(), 3.0f);
    // 15 is B's height: C, 40 high, is left out before its height counts, and A's definitions are
    // 1 and 14.
    EXPECT_EQ(font.GetHeight(), 15.0f);  // the tallest glyph made
    // Only A and B: the later A definition wins here, and the euro sign is not in this file.
    ExpectGlyphs(font, std::begin(kExpected), std::begin(kExpected) + 2);
    EXPECT_FALSE(font.FindChar(U'C'));
    EXPECT_TRUE(orb.Logged("1 characters on pages it does not have were left out"));
}

TEST(BMFont, DescriptorsWithAByteOrderMarkOrWithoutTheXmlLineAreRecognised)
{
    // One body, read as XML whatever comes before its first tag.
    const std::string body = "<font><common lineHeight=\"9\" pages=\"1\"/><pages><page id=\"0\" file=\"p_0.png\"/>"
                             "</pages><chars><char id=\"65\" width=\"5\" height=\"6\" page=\"0\"/></chars></font>\n";
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    // White space, a UTF-8 byte-order mark or both ahead of the body; the last case is the text
    // form behind a byte-order mark.
    const SCase cases[] = {
        {"XML without its declaration, after white space", " \r\n\t" + body},
        {"XML with a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + body},
        {"XML with a byte-order mark and no declaration", "\xEF\xBB\xBF" + body},
        {"text with a byte-order mark", "\xEF\xBB\xBF" "common lineHeight=9 pages=1\npage id=0 file=\"p_0.png\"\n"
                                        "char id=65 width=5 height=6 page=0\n"},
    };
    std::string folder = FontScratch("bmfont-foreign");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        orbFont font(WriteFontFile(folder, "font.fnt", c.bytes).c_str());
        EXPECT_TRUE(font.IsBMFont());
        EXPECT_TRUE(font.FindChar(U'A'));
        EXPECT_FALSE(orb.Logged("failed to load"));
    }
}

TEST(BMFont, AnEmptyResultIsReportedAsAFailedLoad)
{
    const std::string cases[] = {
        "",                                                   // text reader, nothing
        "BMF\x03",                                            // binary, no blocks
        "<?xml version=\"1.0\"?><font><chars/></font>",         // XML, no characters
        "[ORBFONT] \n",                                       // wrong first line
    };
    std::string folder = FontScratch("bmfont-empty");
    for (const std::string& bytes : cases)
    {
        SCOPED_TRACE(bytes);
        FontTestORB orb;
        orbFont font(WriteFontFile(folder, "empty.fnt", bytes).c_str());
        // Every reader, given nothing usable, must end in the one message about reading no glyphs.
        EXPECT_TRUE(orb.Logged("failed to load: no glyphs were read."));
    }
}

TEST(BMFont, XmlSpacingWithoutACommaSetsBoth)
{
    FontTestORB orb;
    // spacing "4" has no comma, so the character spacing and the line gap both take 4.
    std::string path = WriteFontFile(FontScratch("bmfont-xml-spacing"), "font.xml",
                                     "<?xml version=\"1.0\"?><font><info spacing=\"4\"/></font>");
    orbFont font(path.c_str());
    EXPECT_EQ(font.GetCharSpacing(), 4.0f);
    EXPECT_EQ(font.GetLineGap(), 4.0f);
}

TEST(BMFont, XmlDescriptorWithoutAFolderFindsItsPagesBesideIt)
{
    FontTestORB orb;
    std::string folder = FontScratch("bmfont-xml-bare");
    std::string xml = "<?xml version=\"1.0\"?><font><pages><page id=\"0\" file=\"bare_0.png\"/></pages>"
                      "<chars><char id=\"65\" width=\"5\" height=\"6\" page=\"0\"/></chars></font>";
    WriteFontFile(folder, "bare.xml", xml);
    // The descriptor is named as the working folder sees it, without a folder.
    std::filesystem::path previous = std::filesystem::current_path();
    // The working folder is changed so that the bare name resolves; it is put back after the page
    // is made and before the checks.
    std::filesystem::current_path(folder);
    orbFont font("bare.xml");
    font.GetPageTexture(0);
    std::filesystem::current_path(previous);
    // No folder and no slash in front of the page's name, since ExtractFilePath gave nothing.
    EXPECT_EQ(orb.loadedNames, std::vector<std::string>{"bare_0.png"});
    EXPECT_TRUE(font.FindChar(U'A'));
}

TEST(BMFont, BrokenXmlFallsBackToTheOrbFontReaderWhichLogs)
{
    struct SCase
    {
        const char* name;
        std::string xml;
        std::string log;
    };
    // Each case ends with the font not a BMFont and the format message logged: two cannot be
    // parsed, and one names a page the fake engine cannot read.
    const SCase cases[] = {
        {"not well-formed", "<?xml version=\"1.0\"?><font><pages>", "has incorrect format."},
        {"page that does not load", "<?xml version=\"1.0\"?><font><pages><page id=\"0\" file=\"missing.png\"/>"
                                    "</pages></font>",
         "has incorrect format."},
        {"only a declaration", "<?xml version=\"1.0\"?>", "has incorrect format."},
    };
    std::string folder = FontScratch("bmfont-xml-bad");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        orb.missing.insert(folder + "/missing.png");
        orbFont font(WriteFontFile(folder, "bad.xml", c.xml).c_str());
        EXPECT_TRUE(orb.Logged(c.log));
        EXPECT_FALSE(font.IsBMFont());
    }
}

TEST(BMFont, XmlPageIdsOutsideTheLimitAreLeftOut)
{
    FontTestORB orb;
    // Page ids 2147483647 and -1 are outside the page limit and are skipped with a log line; char
    // -3 on page 0 is dropped without one.
    std::string path = WriteFontFile(FontScratch("bmfont-xml-ids"), "ids.xml",
                                     "<?xml version=\"1.0\"?><font><pages>"
                                     "<page id=\"2147483647\" file=\"big.png\"/><page id=\"-1\" file=\"neg.png\"/>"
                                     "<page id=\"0\" file=\"ok.png\"/></pages>"
                                     "<chars><char id=\"65\" width=\"5\" height=\"6\" page=\"0\"/>"
                                     "<char id=\"-3\" width=\"5\" height=\"6\" page=\"0\"/></chars></font>");
    orbFont font(path.c_str());
    font.GetPageTexture(0);
    // Only ok.png is ever loaded.
    EXPECT_EQ(orb.loadedNames.size(), 1u);
    EXPECT_TRUE(orb.Logged("page 2147483647 is outside"));
    EXPECT_TRUE(orb.Logged("page -1 is outside"));
    EXPECT_TRUE(font.FindChar(U'A'));
    // Rejected page ids do not stop the XML reading, unlike a page whose file cannot be read.
    EXPECT_TRUE(font.IsBMFont());
}
