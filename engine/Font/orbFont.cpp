// orbFont: construction, the choice of descriptor reader, the "[ORBFONT]"
// reader, glyph and page access, and the UTF-8 text cache.
#include "engine/Font/orbFont.h"

#include "engine/Font/SystemFont.h"
#include "engine/Font/Utf16.h"
#include "engine/Sprite/orbSprite.h"
#include "platform/files/Files.h"
#include "platform/image/DecodeAhead.h"

#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// Codes below this one are looked up by index, the rest in a map.
const char32_t kFirstMappedCode = 65535;

// Longer "[ORBFONT]" lines are cut to this many bytes and logged, not refused.
const size_t kMaxOrbFontLine = 255;

// Lines end at a carriage return or line feed; empty lines are skipped.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // Runs of CR and LF count as one break, so "A\r\n\r\nB" gives just "A" and "B".
    while (pos < text.size())
    {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = text.find_first_not_of("\r\n", end);
        if (pos == std::string::npos)
            break;
    }
    return lines;
}

unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return unsigned(c - '0');
    // Called only on characters that passed isxdigit, so 'a' to 'f' in either case give 10 to 15.
    return unsigned(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

void SkipSpaces(const std::string& text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
}

// " , %d": optional spaces, a comma, optional spaces, a decimal number.
bool ReadCommaInt(const std::string& text, size_t& pos, int& value)
{
    SkipSpaces(text, pos);
    if (pos >= text.size() || text[pos] != ',')
        return false;
    ++pos;
    SkipSpaces(text, pos);
    // strtol also skips any white space of its own; when it reads no digits, pos is left after the
    // comma and the read fails.
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    long number = std::strtol(start, &end, 10);
    if (end == start)
        return false;
    pos += static_cast<size_t>(end - start);
    // Out-of-range numbers are held at the int limits.
    value = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
    return true;
}

} // namespace

// A null path becomes an empty name, and the descriptor is read at once; failures are logged, not
// thrown, so the font may end up with no glyphs.
orbFont::orbFont(const char* path, bool mipmap) : m_name(path ? path : ""), m_mipmap(mipmap)
{
    SetDefaults();
    LoadDescriptor(m_name);
}

// The built-in font's page is already loaded; it is set as page 0 and passed to LoadOrbFont, so
// the description's "Bitmap" lines are never followed.
orbFont::orbFont(HTEXTURE systemFontTexture) : m_name("SystemFont")
{
    SetDefaults();
    SetPageTexture(0, systemFontTexture);
    LoadOrbFont(GetSystemFontDescription(), systemFontTexture);
}

// Frees each page texture that is set and each one that SetPageTexture replaced.
orbFont::~orbFont()
{
    for (HTEXTURE texture : m_pages)
        if (texture)
            m_orb->Texture_Free(texture);
    for (HTEXTURE texture : m_replacedPages)
        m_orb->Texture_Free(texture);
}

void orbFont::SetDefaults()
{
    m_height = 0.0f;
    m_scale = m_proportion = m_lineSpacing = 1.0f;
    m_rotation = m_tracking = m_justifyWidth = m_charSpacing = m_lineGap = 0.0f;
    m_color = m_baseColor = 0xFFFFFFFF;
    m_z = 0.5f;
    m_blend = BLEND_DEFAULT;
    m_bmfont = false;
}

// Reads the file from disk first; only a file that is missing there is looked for in the resource
// packs.
void orbFont::LoadDescriptor(const std::string& path)
{
    std::string bytes;
    platform::ReadProblem problem = platform::ReadProblem::None;
    constexpr std::size_t kLimit = platform::ReadLimit::FontDescriptor;
    if (!platform::ReadWholeFile(path, bytes, kLimit, platform::PathMatch::AnyCase, &problem))
    {
        // A descriptor that is there but cannot be read is not looked for elsewhere, where a
        // reader of larger files would take it.
        if (problem != platform::ReadProblem::Missing)
        {
            Log("failed to load: " + platform::DescribeReadProblem(problem, kLimit) + ".");
            return;
        }
        // Not on disk: an "[ORBFONT]" descriptor may still be in a resource pack.
        std::uint32_t size = 0;
        void* data = m_orb->Resource_Load(path.c_str(), &size, kLimit);
        if (!data)
            return;
        bytes.assign(static_cast<const char*>(data), size);
        m_orb->Resource_Free(data);
        // A texture of 0 lets the descriptor's "Bitmap" line load the page.
        LoadOrbFont(bytes, 0);
        return;
    }
    // Font generators and text editors may put a UTF-8 byte-order mark first.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // XML descriptors are told by their first tag, with or without the
    // "<?xml" line and after any white space.
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    // The first three bytes choose the reader: "BMF" is the binary BMFont signature, "[OR" an
    // "[ORBFONT]" header; anything else is read as BMFont, text or binary.
    const std::string kind = bytes.substr(0, 3);
    if (kind == "BMF")
        LoadBMFontBinaryOrText(bytes, true);
    else if (first != std::string::npos && bytes[first] == '<')
    {
        // XML is read again from the path; when that fails the bytes go to the "[ORBFONT]" reader,
        // which logs a wrong format unless they begin with its header.
        if (!LoadBMFontXML(path))
            LoadOrbFont(bytes, 0);
    }
    else if (kind == "[OR")
        LoadOrbFont(bytes, 0);
    else
        LoadBMFontBinaryOrText(bytes, false);
    // Only counts whether any glyph was stored, whichever reader ran.
    bool anyGlyph = false;
    ForEachGlyph([&anyGlyph](const CharData&) { anyGlyph = true; });
    if (!anyGlyph)
        Log("failed to load: no glyphs were read.");
}

void orbFont::LoadOrbFont(const std::string& text, HTEXTURE given)
{
    std::vector<std::string> lines = SplitLines(text);
    // The header must be the whole first line, exactly "[ORBFONT]".
    if (lines.empty() || lines[0] != "[ORBFONT]")
    {
        m_orb->System_Log("Font %s has incorrect format.", m_name.c_str());
        return;
    }
    // With a given texture, "Bitmap" lines are skipped and every "Char" line draws from it;
    // otherwise "Char" lines before the first loaded bitmap are skipped.
    HTEXTURE texture = given;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        std::string& line = lines[i];
        int lineNumber = static_cast<int>(i) + 1;
        if (line.size() > kMaxOrbFontLine)
        {
            Log("line " + std::to_string(lineNumber) + " is longer than " + std::to_string(kMaxOrbFontLine) +
                " bytes and was cut.");
            line.resize(kMaxOrbFontLine);
        }
        if (line.compare(0, 6, "Bitmap") == 0 && !given)
        {
            size_t pos = 6;
            SkipSpaces(line, pos);
            if (pos >= line.size() || line[pos] != '=')
            {
                Log("line " + std::to_string(lineNumber) + " names no bitmap.");
                continue;
            }
            ++pos;
            while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
                ++pos;
            size_t end = pos;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])))
                ++end;
            // The bitmap lies beside the descriptor.
            size_t slash = m_name.rfind('\\');
            if (slash == std::string::npos)
                slash = m_name.rfind('/');
            std::string folder = slash == std::string::npos ? std::string() : m_name.substr(0, slash + 1);
            std::string bitmapPath = folder + line.substr(pos, end - pos);
            // A bitmap that cannot be loaded ends the reading, since no later "Char" line could be
            // drawn.
            texture = m_orb->Texture_Load(bitmapPath.c_str(), 0, m_mipmap);
            if (!texture)
            {
                Log("bitmap " + bitmapPath + " cannot be loaded.");
                return;
            }
            SetPageTexture(0, texture);
        }
        else if (line.compare(0, 4, "Char") == 0 && texture)
            ReadOrbFontChar(line, texture, lineNumber);
    }
}

// Reads "Char=CODE,x,y,width,height,pre,post", where CODE is hex digits or one quoted byte; the
// four first numbers cut the sprite from the page and the last two are stored as the glyph's pre
// and post.
void orbFont::ReadOrbFontChar(const std::string& line, HTEXTURE texture, int lineNumber)
{
    auto refuse = [&](const char* why) { Log("line " + std::to_string(lineNumber) + " " + why + "; ignored."); };
    size_t pos = line.find('=');
    if (pos == std::string::npos)
        return refuse("has no \"=\"");
    ++pos;
    SkipSpaces(line, pos);
    unsigned code = 0;
    if (pos < line.size() && line[pos] == '"')
    {
        // One byte in quotes; a quote itself is written as three quotes.
        if (pos + 2 >= line.size() || line[pos + 2] != '"')
            return refuse("has an unclosed character");
        code = static_cast<unsigned char>(line[pos + 1]);
        pos += 3;
    }
    else
    {
        size_t start = pos;
        while (pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos])))
        {
            // Held once past 255: any such code is refused below.
            if (code <= 0xFFFF)
                code = code * 16 + HexValue(line[pos]);
            ++pos;
        }
        if (pos == start)
            return refuse("has no character code");
        // Codes above 255 are skipped without a log entry.
        if (code > 255)
            return;
    }
    // A later line for the same code is dropped before its numbers are read, so a faulty duplicate
    // is never logged.
    if (FindChar(code))
        return;  // the first definition wins
    int values[6];
    for (int& value : values)
        if (!ReadCommaInt(line, pos, value))
            return refuse("lacks one of its six numbers");
    auto glyph = std::make_shared<CharData>();
    glyph->sprite = std::make_shared<orbSprite>(texture, float(values[0]), float(values[1]), float(values[2]),
                                                float(values[3]));
    glyph->pre = float(values[4]);
    glyph->post = float(values[5]);
    SetChar(code, glyph);
    // The font's height is that of its tallest cell.
    m_height = std::max(m_height, float(values[3]));
}

void orbFont::Log(const std::string& message) const
{
    m_orb->System_Log("Font %s: %s", m_name.c_str(), message.c_str());
}

void orbFont::SetColor(std::uint32_t color)
{
    // Setting the colour also sets the base colour.
    m_color = m_baseColor = color;
}

void orbFont::SetZ(float z)
{
    m_z = z;
    // Each glyph sprite and the placeholder keep their own depth, so the new one is pushed to all
    // of them.
    ForEachGlyph([z](const CharData& glyph) { glyph.sprite->SetZ(z); });
    if (m_placeholder)
        m_placeholder->sprite->SetZ(z);
}

void orbFont::SetBlendMode(int blend)
{
    if (blend == m_blend)
        return;
    m_blend = blend;
    ForEachGlyph([blend](const CharData& glyph) { glyph.sprite->SetBlendMode(blend); });
    if (m_placeholder)
        m_placeholder->sprite->SetBlendMode(blend);
}

// Codes below 65535 are looked up in fixed blocks of kGlyphBlockSize slots, block code /
// kGlyphBlockSize and slot the remainder; a block never made or past the end gives null, as does a
// code missing from the map.
std::shared_ptr<orbFont::CharData> orbFont::FindChar(char32_t code) const
{
    if (code < kFirstMappedCode)
    {
        const size_t block = code / kGlyphBlockSize;
        return block < m_glyphBlocks.size() && m_glyphBlocks[block] ? (*m_glyphBlocks[block])[code % kGlyphBlockSize]
                                                                      : nullptr;
    }
    auto found = m_glyphMap.find(code);
    return found == m_glyphMap.end() ? nullptr : found->second;
}

// Blocks are made only when a code in them is first set; an earlier glyph for the code is
// replaced.
void orbFont::SetChar(char32_t code, std::shared_ptr<CharData> glyph)
{
    if (code < kFirstMappedCode)
    {
        const size_t block = code / kGlyphBlockSize;
        if (block >= m_glyphBlocks.size())
            m_glyphBlocks.resize(block + 1);
        if (!m_glyphBlocks[block])
            m_glyphBlocks[block] = std::make_unique<GlyphBlock>();
        (*m_glyphBlocks[block])[code % kGlyphBlockSize] = std::move(glyph);
    }
    else
        m_glyphMap[code] = std::move(glyph);
}

// A texture of 0 or a negative page is ignored; new slots between are filled with 0.
void orbFont::SetPageTexture(int page, HTEXTURE texture)
{
    if (!texture || page < 0)
        return;
    if (page >= static_cast<int>(m_pages.size()))
        m_pages.resize(page + 1, 0);
    // Glyphs made before may still draw from the page it replaces.
    if (m_pages[page] && m_pages[page] != texture)
        m_replacedPages.push_back(m_pages[page]);
    m_pages[page] = texture;
}

// Copies the resource's bytes into files and records the page as waiting; its texture is loaded
// only when ReadyPage is asked for that page. False, with nothing recorded, when the resource
// cannot be loaded.
bool orbFont::AddPageFile(int page, const std::string& path, std::vector<std::vector<std::uint8_t>>& files)
{
    std::uint32_t size = 0;
    void* data = m_orb->Resource_Load(path.c_str(), &size);
    if (!data)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    files.emplace_back(bytes, bytes + size);
    m_orb->Resource_Free(data);
    if (page >= static_cast<int>(m_pendingPages.size()))
        m_pendingPages.resize(page + 1);
    m_pendingPages[page] = SPendingPage{path, false};
    return true;
}

// True when the page needs nothing (out of range, never waiting or already made). A failure is
// remembered, so the load is tried and logged once and later calls answer false at once.
bool orbFont::ReadyPage(int page)
{
    if (page < 0 || page >= static_cast<int>(m_pendingPages.size()))
        return true;
    SPendingPage& pending = m_pendingPages[page];
    if (pending.failed)
        return false;
    if (pending.path.empty())
        return true;
    const HTEXTURE texture = m_orb->Texture_Load(pending.path.c_str(), 0, false);
    if (!texture)
    {
        pending.failed = true;
        Log("page " + std::to_string(page) + " \"" + pending.path +
            "\" cannot be loaded; its characters are drawn as boxes.");
        return false;
    }
    // An empty path marks the page as made for later calls.
    pending.path.clear();
    SetPageTexture(page, texture);
    // Glyphs on this page get the new texture for their sprites.
    ForEachGlyph([page, texture](const CharData& glyph) {
        if (glyph.page == page)
            glyph.sprite->SetTexture(texture);
    });
    // The decoded pictures nobody will take go with their batch.
    if (std::all_of(m_pendingPages.begin(), m_pendingPages.end(),
                    [](const SPendingPage& other) { return other.path.empty() || other.failed; }))
        m_pagesAhead.reset();
    return true;
}

// Loads all waiting pages now rather than at their first use.
void orbFont::MakePages()
{
    for (size_t page = 0; page < m_pendingPages.size(); ++page)
        ReadyPage(static_cast<int>(page));
}

// 0 for a page out of range or never set, such as one that failed to load.
HTEXTURE orbFont::GetPageTexture(int page)
{
    ReadyPage(page);
    return page >= 0 && page < static_cast<int>(m_pages.size()) ? m_pages[page] : 0;
}

// Results are cached by the UTF-8 text, so each text is converted and its bad bytes logged only
// once; the reference returned is to the cached copy.
const std::u16string& orbFont::ToWide(const std::string& text)
{
    auto found = m_textCache.find(text);
    if (found != m_textCache.end())
        return found->second;
    std::u16string wide;
    if (utf8::is_valid(text.begin(), text.end()))
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(wide));
    else
    {
        std::string repaired;
        // Invalid sequences become U+FFFD: "a\xFFb" turns into three UTF-16 units, 'a', U+FFFD,
        // 'b'.
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired), kReplacementCharacter);
        utf8::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(wide));
        // The cache keeps the result, so this is said once per text.
        Log("text \"" + repaired + "\" is not valid UTF-8; its bad bytes are drawn as U+FFFD.");
    }
    return m_textCache.emplace(text, std::move(wide)).first->second;
}
