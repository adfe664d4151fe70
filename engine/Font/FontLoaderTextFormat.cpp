// BMFont text descriptors: a line name followed by key=value pairs.
#include "engine/Font/FontLoaderTextFormat.h"

#include <climits>
#include <cstdlib>
#include <map>

namespace acGraphics {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class CLineTokens
{
public:
    explicit CLineTokens(const std::string& line) : m_line(line) {}

    // The next token: up to white space or "=", or a quoted text with both
    // quotes (to the line's end when the closing one is missing).
    std::string Next()
    {
        SkipSpaces();
        size_t start = m_pos;
        if (m_pos < m_line.size() && m_line[m_pos] == '"')
        {
            size_t close = m_line.find('"', m_pos + 1);
            m_pos = close == std::string::npos ? m_line.size() : close + 1;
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

    const std::string& m_line;
    size_t m_pos = 0;
};

// Decimal up to the first character that is not part of the number; 0 when
// there is none. Out-of-range values are held at the ends of int.
int ToInt(const std::string& text)
{
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string Unquoted(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    if (!text.empty() && text.front() == '"')
        return text.substr(1);
    return text;
}

} // namespace

int CFontLoaderTextFormat::Load()
{
    size_t start = 0;
    while (start < m_bytes.size())
    {
        size_t end = m_bytes.find('\n', start);
        if (end == std::string::npos)
            end = m_bytes.size();
        ReadLine(m_bytes.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

void CFontLoaderTextFormat::ReadLine(const std::string& line)
{
    CLineTokens tokens(line);
    std::string kind = tokens.Next();
    // "info" and "kerning" lines carry nothing the font uses.
    if (kind != "common" && kind != "page" && kind != "char")
        return;

    std::map<std::string, std::string> values;
    for (;;)
    {
        std::string key = tokens.Next();
        if (key.empty() || !tokens.TakeEquals())
            break;
        values[key] = tokens.Next();
    }
    auto number = [&values](const char* key) {
        auto found = values.find(key);
        return found == values.end() ? 0 : ToInt(found->second);
    };

    if (kind == "common")
        SetCommonInfo(number("lineHeight"), number("pages"));
    else if (kind == "page")
        AddPage(number("id"), Unquoted(values["file"]));
    else
    {
        SCharDescriptor descriptor;
        descriptor.x = number("x");
        descriptor.y = number("y");
        descriptor.width = number("width");
        descriptor.height = number("height");
        descriptor.xOffset = number("xoffset");
        descriptor.yOffset = number("yoffset");
        descriptor.xAdvance = number("xadvance");
        descriptor.page = number("page");
        AddChar(number("id"), descriptor);
    }
}

} // namespace acGraphics
