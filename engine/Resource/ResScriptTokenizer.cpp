// Splitting resource scripts into tokens.
#include "engine/Resource/ResScriptTokenizer.h"

#include <cstring>

namespace {

// Each keyword pairs its exact spelling with its token type. Next compares the spelling
// case-sensitively as a prefix of the remaining text, so "Texture" and "texture" are different
// tokens.
struct SKeyword
{
    const char* text;
    EResToken type;
};

// The order decides the match because the first prefix that fits wins. "ALPHA" has to stay after
// "ALPHABLEND" and "ALPHAADD": placed earlier, "ALPHABLEND" would come out as ALPHA followed by
// the bare string "BLEND". With no word boundary, "falsehood" gives false and then "hood".
const SKeyword kKeywords[] = {
    {"=", RTT_EQUALS},
    {":", RTT_SEPARATOR},
    {",", RTT_COMMA},
    {"{", RTT_OPENBLOCK},
    {"}", RTT_CLOSEBLOCK},
    {"true", RTT_BOOL_TRUE},
    {"false", RTT_BOOL_FALSE},
    {"Include", RTT_INCLUDE},
    {"Resource", RTT_RES_RESOURCE},
    {"Texture", RTT_RES_TEXTURE},
    {"Sound", RTT_RES_SOUND},
    {"Music", RTT_RES_MUSIC},
    {"Stream", RTT_RES_STREAM},
    {"Target", RTT_RES_TARGET},
    {"Sprite", RTT_RES_SPRITE},
    {"Animation", RTT_RES_ANIMATION},
    {"Font", RTT_RES_FONT},
    {"Particle", RTT_RES_PARTICLE},
    {"Distortion", RTT_RES_DISTORTION},
    {"StringTable", RTT_RES_STRINGTABLE},
    {"filename", RTT_PAR_FILENAME},
    {"resgroup", RTT_PAR_RESGROUP},
    {"mipmap", RTT_PAR_MIPMAP},
    {"amplify", RTT_PAR_AMPLIFY},
    {"size", RTT_PAR_SIZE},
    {"zbuffer", RTT_PAR_ZBUFFER},
    {"texture", RTT_PAR_TEXTURE},
    {"rect", RTT_PAR_RECT},
    {"hotspot", RTT_PAR_HOTSPOT},
    {"blendmode", RTT_PAR_BLENDMODE},
    {"color", RTT_PAR_COLOR},
    {"zorder", RTT_PAR_ZORDER},
    {"flip", RTT_PAR_FLIP},
    {"scale", RTT_PAR_SCALE},
    {"proportion", RTT_PAR_PROPORTION},
    {"rotation", RTT_PAR_ROTATION},
    {"frames", RTT_PAR_FRAMES},
    {"fps", RTT_PAR_FPS},
    {"mode", RTT_PAR_MODE},
    {"tracking", RTT_PAR_TRACKING},
    {"spacing", RTT_PAR_SPACING},
    {"sprite", RTT_PAR_SPRITE},
    {"mesh", RTT_PAR_MESH},
    {"COLORMUL", RTT_VAL_COLORMUL},
    {"COLORADD", RTT_VAL_COLORADD},
    {"ALPHABLEND", RTT_VAL_ALPHABLEND},
    {"ALPHAADD", RTT_VAL_ALPHAADD},
    {"ZWRITE", RTT_VAL_ZWRITE},
    {"NOZWRITE", RTT_VAL_NOZWRITE},
    {"FORWARD", RTT_VAL_FORWARD},
    {"REVERSE", RTT_VAL_REVERSE},
    {"PINGPONG", RTT_VAL_PINGPONG},
    {"NOPINGPONG", RTT_VAL_NOPINGPONG},
    {"LOOP", RTT_VAL_LOOP},
    {"NOLOOP", RTT_VAL_NOLOOP},
    {"CIRCLE", RTT_VAL_CIRCLE},
    {"RECT", RTT_VAL_RECT},
    {"ALPHA", RTT_VAL_ALPHA},
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexLetter(char c)
{
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// ";" is not in the set, so "abc;x" stays one bare string and no comment starts inside it.
bool EndsBareString(char c)
{
    return std::strchr(" \t\r\n,:={}", c) != nullptr;  // the terminating zero is found too
}

} // namespace

ResScriptTokenizer::ResScriptTokenizer(const char* text) : m_pos(text)
{
}

// A ";" comment stops in front of its line break, so the next pass of the loop counts that break
// like any other.
void ResScriptTokenizer::SkipBlanksAndComments()
{
    for (;;)
    {
        char c = *m_pos;
        if (c == '\n')
            ++m_line;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++m_pos;
        else if (c == ';')
            while (*m_pos && *m_pos != '\n')
                ++m_pos;
        else
            return;
    }
}

// Blanks and comments are skipped before the line is recorded, so token.line is the line where the
// token itself starts.
SResToken ResScriptTokenizer::Next()
{
    SkipBlanksAndComments();
    SResToken token;
    token.line = m_line;
    const char* start = m_pos;
    char c = *m_pos;

    if (c == 0)
    {
        token.type = RTT_END;
    }
    else if (c == '"')
    {
        ++m_pos;
        start = m_pos;
        while (*m_pos && *m_pos != '"' && *m_pos != '\r' && *m_pos != '\n')
            ++m_pos;
        token.text.assign(start, m_pos);
        token.type = RTT_STRING;
        if (*m_pos == '\n')
            ++m_line;
        if (*m_pos)
            ++m_pos;
    }
    else if (IsDigit(c) || c == '.' || c == '-')
    {
        // Digits, "." and "-" are taken in any order, so "3.5.1" and "-" alone are number tokens.
        // Their meaning is left to the reader.
        while (IsDigit(*m_pos) || *m_pos == '.' || *m_pos == '-')
            ++m_pos;
        token.type = RTT_NUMBER;
        if (IsHexLetter(*m_pos))
        {
            // After the switch to a string only digits and hex letters continue, so "1e-5" splits
            // into "1e" and the number "-5". "-1e40" stays one string.
            while (IsDigit(*m_pos) || IsHexLetter(*m_pos))
                ++m_pos;
            token.type = RTT_STRING;
        }
        token.text.assign(start, m_pos);
    }
    else
    {
        bool matched = false;
        for (const SKeyword& keyword : kKeywords)
        {
            size_t length = std::strlen(keyword.text);
            if (std::strncmp(m_pos, keyword.text, length) == 0)
            {
                m_pos += length;
                token.type = keyword.type;
                token.text = keyword.text;
                matched = true;
                break;
            }
        }
        if (!matched)
        {
            // A ",", ":", "=", "{" or "}" here is always caught as a keyword and blanks were
            // skipped, so a bare string always has at least one character. Bytes above 127 end up
            // here too.
            while (!EndsBareString(*m_pos))
                ++m_pos;
            token.type = RTT_STRING;
            token.text.assign(start, m_pos);
        }
    }

    // The cut happens after the whole text was scanned, so the rest of an overlong token is not
    // read as a new token. A 200-character name gives 127 characters and cut set.
    if (token.text.size() > kMaxTokenLength)
    {
        token.text.resize(kMaxTokenLength);
        token.cut = true;
    }
    return token;
}
