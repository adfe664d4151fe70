// The tokens of a resource script: keywords, numbers, strings and the end.
#pragma once

#include <string>

// Token types. The keywords follow their table order, which decides the
// match: the first keyword the text starts with wins.
enum EResToken
{
    RTT_END,
    RTT_NUMBER,
    RTT_STRING,

    RTT_EQUALS,
    RTT_SEPARATOR,  // ":"
    RTT_COMMA,
    RTT_OPENBLOCK,
    RTT_CLOSEBLOCK,
    RTT_BOOL_TRUE,
    RTT_BOOL_FALSE,

    RTT_INCLUDE,

    // The kind keywords, in the order of the kind indices 1 to 12.
    RTT_RES_RESOURCE,
    RTT_RES_TEXTURE,
    RTT_RES_SOUND,
    RTT_RES_MUSIC,
    RTT_RES_STREAM,
    RTT_RES_TARGET,
    RTT_RES_SPRITE,
    RTT_RES_ANIMATION,
    RTT_RES_FONT,
    RTT_RES_PARTICLE,
    RTT_RES_DISTORTION,
    RTT_RES_STRINGTABLE,

    RTT_PAR_FILENAME,
    RTT_PAR_RESGROUP,
    RTT_PAR_MIPMAP,
    RTT_PAR_AMPLIFY,
    RTT_PAR_SIZE,
    RTT_PAR_ZBUFFER,
    RTT_PAR_TEXTURE,
    RTT_PAR_RECT,
    RTT_PAR_HOTSPOT,
    RTT_PAR_BLENDMODE,
    RTT_PAR_COLOR,
    RTT_PAR_ZORDER,
    RTT_PAR_FLIP,
    RTT_PAR_SCALE,
    RTT_PAR_PROPORTION,
    RTT_PAR_ROTATION,
    RTT_PAR_FRAMES,
    RTT_PAR_FPS,
    RTT_PAR_MODE,
    RTT_PAR_TRACKING,
    RTT_PAR_SPACING,
    RTT_PAR_SPRITE,
    RTT_PAR_MESH,

    RTT_VAL_COLORMUL,
    RTT_VAL_COLORADD,
    RTT_VAL_ALPHABLEND,
    RTT_VAL_ALPHAADD,
    RTT_VAL_ZWRITE,
    RTT_VAL_NOZWRITE,
    RTT_VAL_FORWARD,
    RTT_VAL_REVERSE,
    RTT_VAL_PINGPONG,
    RTT_VAL_NOPINGPONG,
    RTT_VAL_LOOP,
    RTT_VAL_NOLOOP,
    RTT_VAL_CIRCLE,
    RTT_VAL_RECT,
    RTT_VAL_ALPHA,
};

inline bool IsKindKeyword(EResToken type)
{
    return type >= RTT_RES_RESOURCE && type <= RTT_RES_STRINGTABLE;
}

inline bool IsParameterKeyword(EResToken type)
{
    return type >= RTT_PAR_FILENAME && type <= RTT_PAR_MESH;
}

struct SResToken
{
    EResToken type = RTT_END;
    std::string text;  // at most kMaxTokenLength characters; longer ones are cut
    int line = 1;      // where the token starts
    bool cut = false;  // the text was longer and has been cut
};

// Splits a zero-terminated script text. Blanks, tabs and line breaks
// separate tokens and ";" comments out the rest of its line. A double quote
// starts a string that ends at the next quote or line break. A token that
// starts with a digit, "." or "-" is a number; hexadecimal letters right
// after it make it a string that runs on over hexadecimal digits, so that
// colours like 80FF8040 stay one token. Otherwise the first keyword the text
// starts with is the token (a prefix, without a word boundary), and failing
// that a bare string up to a blank, line break, ",", ":", "=", "{" or "}".
class ResScriptTokenizer
{
public:
    static const size_t kMaxTokenLength = 127;

    explicit ResScriptTokenizer(const char* text);

    // Reads the next token; after the end every call gives the end again.
    SResToken Next();

private:
    void SkipBlanksAndComments();

    const char* m_pos;
    int m_line = 1;
};
