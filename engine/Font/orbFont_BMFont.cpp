// orbFont from BMFont descriptors: pages and glyphs taken from the binary and
// text readers' record, and the XML form read straight into the font.
#include "engine/Font/orbFont.h"

#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/Core/XMLDocument.h"
#include "engine/Font/FontLoader.h"
#include "engine/Font/FontLoaderBinaryFormat.h"
#include "engine/Font/FontLoaderTextFormat.h"
#include "engine/Sprite/orbSprite.h"
#include "platform/image/DecodeAhead.h"

#include <algorithm>

namespace {

// The sprite gets its texture when its page is made.
std::shared_ptr<orbFont::CharData> MakeGlyph(const acGraphics::SCharDescriptor& descriptor)
{
    auto glyph = std::make_shared<orbFont::CharData>();
    // Texture 0 until ReadyPage gives the sprite its page's texture, the first time a glyph on
    // that page is drawn; the rectangle is in that page's pixels.
    glyph->sprite = std::make_shared<orbSprite>(0, float(descriptor.x), float(descriptor.y),
                                                float(descriptor.width), float(descriptor.height));
    glyph->xOffset = float(descriptor.xOffset);
    glyph->yOffset = float(descriptor.yOffset);
    glyph->xAdvance = float(descriptor.xAdvance);
    glyph->page = descriptor.page;
    return glyph;
}

// A font's pages are made when a character on them is first drawn; the first frame seldom needs them.
std::unique_ptr<platform::image::PicturesAhead> DecodeAhead(std::vector<std::vector<std::uint8_t>> files)
{
    // Null when no page file was read, so a font without pages holds no decoder; otherwise the
    // files move into a decoder that starts after the first frame.
    return files.empty() ? nullptr
                         : std::make_unique<platform::image::PicturesAhead>(
                               std::move(files), platform::image::PicturesAhead::EStart::AfterFirstFrame);
}

} // namespace

void orbFont::LoadBMFontBinaryOrText(const std::string& bytes, bool binary)
{
    // The readers fill this record and log through the font; the font's own fields change only
    // after every page check below passes.
    acGraphics::CBMFont record;
    auto log = [this](const std::string& message) { Log(message); };
    if (binary)
        acGraphics::CFontLoaderBinaryFormat(bytes, record, m_name, log).Load();
    else
        acGraphics::CFontLoaderTextFormat(bytes, record, m_name, log).Load();

    std::vector<std::vector<std::uint8_t>> files;
    for (size_t page = 0; page < record.pagePaths.size(); ++page)
    {
        // An unnamed counted page or an unreadable page file ends the reading: no glyph is made,
        // the line height stays unset and m_bmfont stays false.
        if (record.pagePaths[page].empty())
        {
            Log("page " + std::to_string(page) + " is counted but never named; the font has no glyphs.");
            return;
        }
        if (!AddPageFile(static_cast<int>(page), record.pagePaths[page], files))
        {
            Log("page " + std::to_string(page) + " \"" + record.pagePaths[page] +
                "\" cannot be loaded; the font has no glyphs.");
            return;
        }
    }
    m_pagesAhead = DecodeAhead(std::move(files));
    // Text and binary forms take the line height from the descriptor; the XML reader takes the
    // tallest glyph instead.
    m_height = float(record.lineHeight);
    int pageless = 0;
    for (const auto& [id, descriptor] : record.characters)
    {
        // A glyph without its page would draw as a plain box.
        if (!NamesPage(descriptor.page))
        {
            // Counted here and logged once after the loop, so many such glyphs give one log line.
            ++pageless;
            continue;
        }
        SetChar(static_cast<char32_t>(id), MakeGlyph(descriptor));
    }
    if (pageless)
        Log(std::to_string(pageless) + " characters on pages it does not have were left out.");
    if (record.characters.empty())
        Log("no characters were read.");
    m_bmfont = true;
}

bool orbFont::LoadBMFontXML(const std::string& path)
{
    Brackwen::XMLDocument document("font");
    if (!document.Load(path))
        return false;
    // Pages lie beside the descriptor.
    std::string folder = ExtractFilePath(path);
    // A path without a folder leaves the folder empty, so page names stay bare: "bare.xml" finds
    // "bare_0.png" in the working folder.
    if (!folder.empty())
        folder += "/";

    int pageless = 0;
    std::vector<std::vector<std::uint8_t>> files;
    // Children are read in document order, so a "chars" element ahead of "pages" finds no page
    // named and all its glyphs count as pageless.
    for (const auto& child : document.GetRootElement()->GetElementList())
    {
        if (child->GetName() == "info")
        {
            std::string spacing = child->GetAttributeValue("spacing");
            size_t comma = spacing.find(',');
            // Spacing "2,3" gives a character spacing of 2 and a line gap of 3; with no comma, as
            // in "4", substr(0, npos) is the whole value and both take it.
            m_charSpacing = ParseFloatOrDegrees(spacing.substr(0, comma));
            m_lineGap = ParseFloatOrDegrees(comma == std::string::npos ? spacing : spacing.substr(comma + 1));
        }
        else if (child->GetName() == "pages")
        {
            for (const auto& page : child->GetElementList())
            {
                if (page->GetName() != "page")
                    continue;
                int id = page->GetAttributeInt("id");
                // Such ids are logged and skipped, so NamesPage stays false for them and glyphs on
                // them are left out.
                if (id < 0 || id >= acGraphics::CFontLoader::kMaxPages)
                {
                    Log("page " + std::to_string(id) + " is outside the " +
                        std::to_string(acGraphics::CFontLoader::kMaxPages) + " pages a font may have; left out.");
                    continue;
                }
                std::string pagePath = folder + page->GetAttributeValue("file");
                if (!AddPageFile(id, pagePath, files))
                {
                    Log("page " + std::to_string(id) + " \"" + pagePath + "\" cannot be loaded.");
                    // One unreadable page fails the descriptor, although spacing and glyphs read
                    // from earlier elements stay in the font.
                    return false;
                }
            }
        }
        else if (child->GetName() == "chars")
        {
            for (const auto& element : child->GetElementList())
            {
                if (element->GetName() != "char")
                    continue;
                acGraphics::SCharDescriptor descriptor;
                descriptor.x = element->GetAttributeInt("x");
                descriptor.y = element->GetAttributeInt("y");
                descriptor.width = element->GetAttributeInt("width");
                descriptor.height = element->GetAttributeInt("height");
                descriptor.xOffset = element->GetAttributeInt("xoffset");
                descriptor.yOffset = element->GetAttributeInt("yoffset");
                descriptor.xAdvance = element->GetAttributeInt("xadvance");
                descriptor.page = element->GetAttributeInt("page");
                int id = element->GetAttributeInt("id");
                // The page test comes first, so a glyph off the named pages counts as pageless
                // even with a negative id; a negative id on a named page is dropped unlogged.
                if (!NamesPage(descriptor.page))
                {
                    ++pageless;
                    continue;
                }
                if (id < 0)
                    continue;
                SetChar(static_cast<char32_t>(id), MakeGlyph(descriptor));
                // The line height grows to the tallest glyph made; the common element's lineHeight
                // is never read.
                m_height = std::max(m_height, float(descriptor.height));
            }
        }
    }
    if (pageless)
        Log(std::to_string(pageless) + " characters on pages it does not have were left out.");
    m_pagesAhead = DecodeAhead(std::move(files));
    m_bmfont = true;
    return true;
}
