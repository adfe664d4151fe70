// FitToWidth: the longest run of whole characters that fits beside the ellipsis.
#include "engine/Font/TextFit.h"

#include "engine/Font/Utf16.h"
#include "engine/Font/orbFont.h"

#include <utf8cpp/utf8.h>

#include <iterator>
#include <string_view>

namespace {

constexpr char16_t kEllipsis = 0x2026;

std::string Utf8(std::u16string_view text)
{
    std::string bytes;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(bytes));
    return bytes;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::string FitToWidth(orbFont& font, const std::string& text, float width, ETextCut cut)
{
    const std::u16string_view wide = font.ToWide(text);
    if (font.GetStringWidth(wide, false) <= width)
        return text;
    const std::u16string ellipsis = font.FindChar(kEllipsis) ? std::u16string(1, kEllipsis) : u"...";
    const float room = width - font.GetStringWidth(ellipsis, false);

    // Grows the kept part a whole character at a time while it fits.
    size_t kept = 0;
    if (cut == ETextCut::End)
    {
        for (size_t next = 0; next < wide.size();)
        {
            next += DecodeUtf16(wide, next).length;
            if (font.GetStringWidth(wide.substr(0, next), false) > room)
                break;
            kept = next;
        }
        while (kept > 0 && IsSpace(wide[kept - 1]))
            --kept;
        return Utf8(wide.substr(0, kept)) + Utf8(ellipsis);
    }
    for (size_t start = wide.size(); start > 0;)
    {
        --start;
        // The second half of a surrogate pair moves on to its first.
        if (start > 0 && DecodeUtf16(wide, start - 1).length == 2)
            --start;
        if (font.GetStringWidth(wide.substr(start), false) > room)
            break;
        kept = wide.size() - start;
    }
    while (kept > 0 && IsSpace(wide[wide.size() - kept]))
        --kept;
    return Utf8(ellipsis) + Utf8(wide.substr(wide.size() - kept));
}
