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

#include <algorithm>

namespace {

std::shared_ptr<orbFont::CharData> MakeGlyph(HTEXTURE texture, const acGraphics::SCharDescriptor& descriptor)
{
    auto glyph = std::make_shared<orbFont::CharData>();
    glyph->sprite = std::make_shared<orbSprite>(texture, float(descriptor.x), float(descriptor.y),
                                                float(descriptor.width), float(descriptor.height));
    glyph->xOffset = float(descriptor.xOffset);
    glyph->yOffset = float(descriptor.yOffset);
    glyph->xAdvance = float(descriptor.xAdvance);
    return glyph;
}

} // namespace

void orbFont::LoadBMFontBinaryOrText(const std::string& bytes, bool binary)
{
    acGraphics::CBMFont record;
    auto log = [this](const std::string& message) { Log(message); };
    if (binary)
        acGraphics::CFontLoaderBinaryFormat(bytes, record, m_name, log).Load();
    else
        acGraphics::CFontLoaderTextFormat(bytes, record, m_name, log).Load();

    for (size_t page = 0; page < record.pagePaths.size(); ++page)
    {
        if (record.pagePaths[page].empty())
        {
            Log("page " + std::to_string(page) + " is counted but never named; the font has no glyphs.");
            return;
        }
        HTEXTURE texture = m_orb->Texture_Load(record.pagePaths[page].c_str(), 0, false);
        if (!texture)
        {
            Log("page " + std::to_string(page) + " \"" + record.pagePaths[page] +
                "\" cannot be loaded; the font has no glyphs.");
            return;
        }
        SetPageTexture(static_cast<int>(page), texture);
    }
    m_height = float(record.lineHeight);
    int pageless = 0;
    for (const auto& [id, descriptor] : record.characters)
    {
        // A glyph without its page would draw as a plain box.
        HTEXTURE texture = GetPageTexture(descriptor.page);
        if (!texture)
        {
            ++pageless;
            continue;
        }
        SetChar(static_cast<char32_t>(id), MakeGlyph(texture, descriptor));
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
    if (!folder.empty())
        folder += "/";

    int pageless = 0;
    for (const auto& child : document.GetRootElement()->GetElementList())
    {
        if (child->GetName() == "info")
        {
            std::string spacing = child->GetAttributeValue("spacing");
            size_t comma = spacing.find(',');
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
                if (id < 0 || id >= acGraphics::CFontLoader::kMaxPages)
                {
                    Log("page " + std::to_string(id) + " is outside the " +
                        std::to_string(acGraphics::CFontLoader::kMaxPages) + " pages a font may have; left out.");
                    continue;
                }
                std::string pagePath = folder + page->GetAttributeValue("file");
                HTEXTURE texture = m_orb->Texture_Load(pagePath.c_str(), 0, false);
                if (!texture)
                {
                    Log("page " + std::to_string(id) + " \"" + pagePath + "\" cannot be loaded.");
                    return false;
                }
                SetPageTexture(id, texture);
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
                HTEXTURE texture = GetPageTexture(descriptor.page);
                if (!texture)
                {
                    ++pageless;
                    continue;
                }
                if (id < 0)
                    continue;
                SetChar(static_cast<char32_t>(id), MakeGlyph(texture, descriptor));
                m_height = std::max(m_height, float(descriptor.height));
            }
        }
    }
    if (pageless)
        Log(std::to_string(pageless) + " characters on pages it does not have were left out.");
    m_bmfont = true;
    return true;
}
