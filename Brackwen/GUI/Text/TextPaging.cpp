// CTextEntity::ExplodeText: cutting a long text at sentence ends into pages that fit a box.
#include "Brackwen/GUI/Text/TextEntity.h"

#include "Brackwen/Core/StringHelpers.h"
#include "engine/Font/orbFont.h"

namespace Brackwen {

namespace {

// Each piece after the first is preceded by one blank.
std::string JoinWithBlanks(std::vector<std::string>::const_iterator first,
                           std::vector<std::string>::const_iterator last)
{
    std::string joined;
    for (; first != last; ++first)
    {
        if (!joined.empty())
            joined += ' ';
        joined += *first;
    }
    return joined;
}

} // namespace

std::vector<std::string> CTextEntity::ExplodeText(const std::string& text, float width, float height) const
{
    if (!m_font.Get())
        return {};

    const std::vector<std::string> pieces = SplitKeepingSeparators(text, {".", "!", "?", "..."});
    std::string pending;
    std::vector<std::string> result;
    for (size_t i = 0; i < pieces.size();)
    {
        const std::vector<std::string> pages = SplitIntoPages(pending + pieces[i], width, height);
        if (pages.size() <= 1)
        {
            pending += pieces[i];
            ++i;
        }
        else if (!pending.empty())
        {
            // The sentences so far fill a page; the same piece is tried again on a fresh one.
            result.push_back(pending);
            pending.clear();
        }
        else
        {
            result.push_back(pages.front());
            pending = JoinWithBlanks(pages.begin() + 1, pages.end());
            ++i;
        }
    }
    if (!pending.empty())
    {
        for (const std::string& page : SplitIntoPages(pending, width, height))
            result.push_back(page);
    }
    return result;
}

std::vector<std::string> CTextEntity::SplitIntoPages(const std::string& text, float width, float height) const
{
    const orbFont* font = m_font.Get();
    const std::vector<std::string> words = ExplodeString(" ", text);
    // The font's own spacing: the entity's spacing does not take part in paging.
    const float lineHeight =
        GetScrScale() * font->GetScale() * font->GetHeight() * font->GetSpacing() * m_textScale;

    std::vector<std::string> lines;
    std::vector<std::string> pages;
    for (size_t i = 0; i < words.size();)
    {
        std::string line;
        const size_t first = i;
        while (i < words.size() && GetWidth(line + " " + words[i]) < width)
        {
            if (!line.empty())
                line += ' ';
            line += words[i];
            ++i;
        }
        // A word wider than the page gets a line of its own; otherwise it would never be taken
        // and the split would not end.
        if (i == first)
            line = words[i++];
        if (static_cast<float>(lines.size()) * lineHeight >= height)
        {
            pages.push_back(JoinWithBlanks(lines.begin(), lines.end()));
            lines.clear();
        }
        lines.push_back(line);
    }
    pages.push_back(JoinWithBlanks(lines.begin(), lines.end()));
    return pages;
}

} // namespace Brackwen
