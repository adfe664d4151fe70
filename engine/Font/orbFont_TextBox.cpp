// orbFont text boxes: word wrap with the line-break rules, box alignment, and
// the line count of a wrap at spaces.
#include "engine/Font/orbFont.h"

#include "engine/Font/LineBreak.h"
#include "engine/Font/Utf16.h"

void orbFont::RenderTextBox(float x, float y, float w, float h, int align, const std::string& utf8)
{
    const std::u16string_view text = ToWide(utf8);
    const std::vector<bool> breaks = MarkBreakPoints(text);
    // A word runs up to the next break point or line feed, which ends it.
    auto wordEnd = [&](size_t from) {
        while (from < text.size() && !breaks[from] && text[from] != u'\n')
            from += DecodeUtf16(text, from).length;
        return from;
    };

    std::u16string out;
    size_t lineStart = 0;
    int lines = 0;
    for (size_t i = 0; i < text.size();)
    {
        size_t end = wordEnd(i);
        out.append(text.substr(i, end - i));
        if (end >= text.size())
            break;
        size_t next = end + DecodeUtf16(text, end).length;
        size_t endAt = out.size();
        out.append(text.substr(end, next - end));

        // Would the next word, with the character that ends it, still fit?
        size_t nextEnd = wordEnd(next);
        size_t cut = nextEnd < text.size() ? nextEnd + DecodeUtf16(text, nextEnd).length : text.size();
        std::u16string line = out.substr(lineStart);
        line.append(text.substr(next, cut - next));
        if (GetStringWidth(line, true) > w)
        {
            // A space gives way to the line feed; a CJK character stays on its line.
            if (text[end] == u' ' || text[end] == u'\n')
                out[endAt] = u'\n';
            else
                out.push_back(u'\n');
            lineStart = out.size();
            ++lines;
        }
        else if (text[end] == u'\n')
        {
            lineStart = out.size();
            ++lines;
        }
        i = next;
    }
    if (GetStringWidth(std::u16string_view(out).substr(lineStart), true) > w)
    {
        out.push_back(u'\n');
        ++lines;
    }

    float textHeight = LineAdvance() * float(lines + 1);
    if ((align & ORBTEXT_HORZMASK) == ORBTEXT_RIGHT)
        x += w;
    else if ((align & ORBTEXT_HORZMASK) == ORBTEXT_CENTER)
        x += w * 0.5f;
    if (align & ORBTEXT_BOTTOM)
        y += h - textHeight;
    else if (align & ORBTEXT_MIDDLE)
        y += (h - textHeight) * 0.5f;
    Render(x, y, align, std::u16string_view(out));
}

int orbFont::CountLines(float w, const std::string& utf8)
{
    std::u16string text = ToWide(utf8);  // a copy: the wrap writes line feeds into it
    int count = 0;
    size_t lineStart = 0;
    bool firstWord = true;
    for (size_t i = 0;;)
    {
        size_t end = text.find_first_of(u" \n", i);
        if (end == std::u16string::npos)
            end = text.size();
        bool wrappedAfter = false;
        if (GetStringWidth(std::u16string_view(text).substr(lineStart, end - lineStart), true) > w)
        {
            if (firstWord)
            {
                if (end < text.size())
                {
                    text[end] = u'\n';
                    lineStart = end + 1;
                    wrappedAfter = true;
                }
            }
            else
            {
                text[i - 1] = u'\n';
                lineStart = i;
            }
            ++count;
        }
        if (end >= text.size())
            break;
        if (wrappedAfter)
            firstWord = true;
        else if (text[end] == u'\n')
        {
            ++count;
            lineStart = end + 1;
            firstWord = true;
        }
        else
            firstWord = false;
        i = end + 1;
    }
    return count + 1;
}
