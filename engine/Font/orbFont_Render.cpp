// orbFont drawing and measuring: glyph placement, alignment, justification
// and colour markup.
#include "engine/Font/orbFont.h"

#include "engine/Font/Utf16.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Tags are matched by prefix only, so "<color:ff0000 extra>" still sets the colour from its
// digits.
const std::u16string_view kColorTag = u"<color:";
const std::u16string_view kColorEnd = u"</color>";

// Hexadecimal digits after optional white space and "0x", as "%x" reads
// them; false when there is no digit.
bool ParseHex(std::u16string_view text, std::uint32_t& value)
{
    while (!text.empty() && (text[0] == u' ' || (text[0] >= u'\t' && text[0] <= u'\r')))
        text.remove_prefix(1);
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.remove_prefix(2);
    value = 0;
    size_t digits = 0;
    for (; digits < text.size(); ++digits)
    {
        char16_t c = text[digits];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Each digit shifts in four bits; past eight digits the earliest ones fall off the 32-bit
        // value, so "123456789" reads as 0x23456789.
        value = value << 4 | digit;
    }
    return digits > 0;
}

} // namespace

void orbFont::Render(float x, float y, int align, const std::string& text)
{
    Render(x, y, align, std::u16string_view(ToWide(text)));
}

void orbFont::RenderText(float x, float y, int align, const std::string& text)
{
    Render(x, y, align, std::u16string_view(ToWide(text)));
}

void orbFont::Render(float x, float y, int align, std::u16string_view text)
{
    // Vertical bits belong to RenderTextBox, which has already moved y; here only each line's
    // horizontal placement matters.
    align &= ORBTEXT_HORZMASK;
    // Start and justify gap are worked out per line from the remaining text; both measure only as
    // far as the next line feed.
    float pen = LineStartX(x, align, text);
    float extra = JustifyExtra(text);
    for (size_t i = 0; i < text.size();)
    {
        SCodePoint point = DecodeUtf16(text, i);
        if (point.code == u'\n')
        {
            i += point.length;
            y += LineAdvance();
            pen = LineStartX(x, align, text.substr(i));
            extra = JustifyExtra(text.substr(i));
            continue;
        }
        if (OpensMarkup(point.code))
        {
            // ApplyMarkup returns the index just past the tag's ">", so the tag itself is never
            // drawn.
            i = ApplyMarkup(text, i);
            continue;
        }
        const CharData* glyph = GlyphOrStandIn(point.code);
        // A glyph whose page cannot be made draws as the box, keeping the character visible and
        // its space taken.
        if (glyph && !ReadyPage(glyph->page))
            glyph = Placeholder();
        if (!glyph)
        {
            i += point.length;
            continue;
        }
        bool widened = point.code == u' ' && extra > 0.0f;
        if (widened)
            pen += extra;
        orbSprite& sprite = *glyph->sprite;
        sprite.SetColor(m_color);
        // [ORBFONT] glyphs step by pre, sprite width and post scaled by scale and proportion;
        // BMFont glyphs place by offsets and advance scaled by scale alone, so scale 2, spacing 1
        // and advance 11 move the pen 24.
        if (!m_bmfont)
        {
            pen += glyph->pre * m_scale * m_proportion;
            sprite.RenderEx(pen, y, m_rotation, m_scale * m_proportion, m_scale);
            pen += (sprite.GetWidth() + glyph->post + m_tracking) * m_scale * m_proportion;
        }
        else
        {
            sprite.RenderEx(pen + glyph->xOffset * m_scale, y + glyph->yOffset * m_scale, m_rotation,
                            m_scale * m_proportion, m_scale);
            pen += (m_charSpacing + glyph->xAdvance + m_tracking) * m_scale;
        }
        if (widened)
            pen += extra;
        i += point.length;
    }
}

float orbFont::GetStringWidth(std::u16string_view text, bool multiline)
{
    float width = RawWidth(text, multiline);
    // With multiline false, text without a line feed keeps its own width even when the justify
    // width is larger.
    if (m_justifyWidth > width && (multiline || text.find(u'\n') != std::u16string_view::npos))
        return m_justifyWidth;
    return width;
}

float orbFont::GetStringWidth(const std::string& text)
{
    return RawWidth(ToWide(text), true);
}

bool orbFont::OpensMarkup(char32_t code) const
{
    return code == U'<' && (FindChar(U'<') || FindChar(U'?'));
}

const orbFont::CharData* orbFont::GlyphOrStandIn(char32_t code) const
{
    if (std::shared_ptr<CharData> glyph = FindChar(code))
        return glyph.get();
    if (std::shared_ptr<CharData> replacement = FindChar(kReplacementCharacter))
        return replacement.get();
    return Placeholder();
}

const orbFont::CharData* orbFont::Placeholder() const
{
    // A font that read no line height has nothing a box could be sized by.
    if (m_height <= 0.0f)
        return nullptr;
    if (!m_placeholder)
    {
        // With a line height of 36 the box is 22 high and 14 wide, with a yOffset of 7 and an
        // advance of 16.
        const float height = std::max(1.0f, std::round(m_height * 0.6f));
        const float width = std::max(1.0f, std::round(m_height * 0.4f));
        auto box = std::make_shared<CharData>();
        box->sprite = std::make_shared<orbSprite>(0, 0.0f, 0.0f, width, height);
        box->sprite->SetZ(m_z);
        box->sprite->SetBlendMode(m_blend);
        box->pre = 1.0f;
        box->post = 1.0f;
        box->xOffset = 1.0f;
        box->yOffset = std::round((m_height - height) * 0.5f);
        box->xAdvance = width + 2.0f;
        m_placeholder = box;
    }
    return m_placeholder.get();
}

float orbFont::RawWidth(std::u16string_view text, bool multiline) const
{
    float widest = 0.0f, line = 0.0f;
    // inMarkup passes over everything up to the next ">", matching what ApplyMarkup skips when
    // drawing.
    bool inMarkup = false;
    for (size_t i = 0; i < text.size();)
    {
        SCodePoint point = DecodeUtf16(text, i);
        i += point.length;
        if (point.code == u'\n')
        {
            if (!multiline)
                break;
            widest = std::max(widest, line);
            line = 0.0f;
            // Line feeds and carriage returns right after a line feed are passed over without
            // starting further lines.
            while (i < text.size() && (text[i] == u'\n' || text[i] == u'\r'))
                ++i;
            continue;
        }
        if (inMarkup)
        {
            inMarkup = point.code != u'>';
            continue;
        }
        // As drawn.
        if (OpensMarkup(point.code))
        {
            inMarkup = true;
            continue;
        }
        const CharData* glyph = GlyphOrStandIn(point.code);
        if (!glyph)
            continue;
        line += (m_bmfont ? m_charSpacing + glyph->xAdvance : glyph->sprite->GetWidth() + glyph->pre + glyph->post) +
                m_tracking;
    }
    widest = std::max(widest, line);
    // Measured as drawn: BMFont glyphs advance without the proportion.
    return widest * m_scale * (m_bmfont ? 1.0f : m_proportion);
}

float orbFont::LineStartX(float x, int align, std::u16string_view rest)
{
    if (align == ORBTEXT_RIGHT)
        return x - GetStringWidth(rest, false);
    if (align == ORBTEXT_CENTER)
        return x - std::trunc(GetStringWidth(rest, false) * 0.5f);
    return x;
}

float orbFont::JustifyExtra(std::u16string_view rest) const
{
    size_t lineEnd = rest.find(u'\n');
    // Only a line ended by a line feed is justified; the last line keeps its natural spacing.
    if (m_justifyWidth <= 0.0f || lineEnd == std::u16string_view::npos)
        return 0.0f;
    auto spaces = std::count(rest.begin(), rest.begin() + lineEnd, u' ');
    if (spaces == 0)
        return 0.0f;  // nothing to widen
    // RawWidth is in scaled pixels, like m_justifyWidth; a line wider than the justify width gives
    // a negative gap, which Render does not apply.
    return (m_justifyWidth - RawWidth(rest, false)) / float(spaces) * 0.5f;
}

size_t orbFont::ApplyMarkup(std::u16string_view text, size_t at)
{
    // A tag that is never closed runs to the end of the text.
    size_t close = text.find(u'>', at);
    size_t end = close == std::u16string_view::npos ? text.size() : close + 1;
    std::u16string_view tag = text.substr(at, end - at);
    std::uint32_t rgb = 0;
    if (tag.substr(0, kColorTag.size()) == kColorTag && ParseHex(tag.substr(kColorTag.size()), rgb))
        m_color = (m_baseColor & 0xFF000000) | (rgb & 0x00FFFFFF);
    else if (tag.substr(0, kColorEnd.size()) == kColorEnd)
        m_color = m_baseColor;
    else
        m_color = (m_color & 0x00FFFFFF) | (m_baseColor & 0xFF000000);
    return end;
}

float orbFont::LineAdvance() const
{
    // Line gap 3, height 15, spacing 1 and scale 2 give 36 pixels per line.
    return (m_lineGap + m_height) * m_lineSpacing * m_scale;
}
