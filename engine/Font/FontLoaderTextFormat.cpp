// BMFont text descriptors: a line name followed by key=value pairs.
#include "engine/Font/FontLoaderTextFormat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string>

namespace acGraphics {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class CLineTokens
{
public:
    explicit CLineTokens(std::string_view line) : m_line(line) {}

    // The next token: up to white space or "=", or a quoted text with both
    // quotes (to the line's end when the closing one is missing).
    std::string_view Next()
    {
        SkipSpaces();
        size_t start = m_pos;
        if (m_pos < m_line.size() && m_line[m_pos] == '"')
        {
            size_t close = m_line.find('"', m_pos + 1);
            m_pos = close == std::string_view::npos ? m_line.size() : close + 1;
        }
        else
            while (m_pos < m_line.size() && !IsSpace(m_line[m_pos]) && m_line[m_pos] != '=')
                ++m_pos;
        return m_line.substr(start, m_pos - start);
    }

    bool TakeEquals()
    {
        SkipSpaces();
        if (m_pos >= m_line.size() || m_line[m_pos] != '=')
            return false;
        ++m_pos;
        return true;
    }

private:
    void SkipSpaces()
    {
        while (m_pos < m_line.size() && IsSpace(m_line[m_pos]))
            ++m_pos;
    }

    std::string_view m_line;
    size_t m_pos = 0;
};

// Decimal up to the first character that is not part of the number; 0 when
// there is none. Out-of-range values are held at the ends of int.
int ToInt(std::string_view text)
{
    // strtol reads a terminated text; a number's token fits the buffer.
    char buffer[32];
    std::string longer;
    const char* start = buffer;
    if (text.size() < sizeof buffer)
    {
        // A key not given has no text at all: no bytes to copy.
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
    }
    else
    {
        longer.assign(text);
        start = longer.c_str();
    }
    long value = std::strtol(start, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string_view Unquoted(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    if (!text.empty() && text.front() == '"')
        return text.substr(1);
    return text;
}

// The keys the font reads from "common", "page" and "char" lines.
enum EKey { kLineHeight, kPages, kId, kFile, kX, kY, kWidth, kHeight, kXOffset, kYOffset, kXAdvance, kPage, kKeys };
constexpr std::array<std::string_view, kKeys> kKeyNames = {"lineHeight", "pages",   "id",      "file",
                                                          "x",          "y",       "width",   "height",
                                                          "xoffset",    "yoffset", "xadvance", "page"};

} // namespace

int CFontLoaderTextFormat::Load()
{
    const std::string_view bytes(m_bytes);
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        ReadLine(bytes.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

void CFontLoaderTextFormat::ReadLine(std::string_view line)
{
    CLineTokens tokens(line);
    const std::string_view kind = tokens.Next();
    // "info" and "kerning" lines carry nothing the font uses.
    if (kind != "common" && kind != "page" && kind != "char")
        return;

    // A key given twice keeps its last value; one not given is empty, which reads as 0 (an empty
    // file name).
    std::array<std::string_view, kKeys> values{};
    for (;;)
    {
        const std::string_view key = tokens.Next();
        if (key.empty() || !tokens.TakeEquals())
            break;
        const std::string_view value = tokens.Next();
        const auto known = std::find(kKeyNames.begin(), kKeyNames.end(), key);
        if (known != kKeyNames.end())
            values[static_cast<size_t>(known - kKeyNames.begin())] = value;
    }
    auto number = [&values](EKey key) { return ToInt(values[key]); };

    if (kind == "common")
        SetCommonInfo(number(kLineHeight), number(kPages));
    else if (kind == "page")
        AddPage(number(kId), std::string(Unquoted(values[kFile])));
    else
    {
        SCharDescriptor descriptor;
        descriptor.x = number(kX);
        descriptor.y = number(kY);
        descriptor.width = number(kWidth);
        descriptor.height = number(kHeight);
        descriptor.xOffset = number(kXOffset);
        descriptor.yOffset = number(kYOffset);
        descriptor.xAdvance = number(kXAdvance);
        descriptor.page = number(kPage);
        AddChar(number(kId), descriptor);
    }
}

} // namespace acGraphics
