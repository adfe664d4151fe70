// Build tool: rasterizes the printable ASCII characters of a TrueType font as
// a BMFont text descriptor with its page PNG beside it (the demo's font).
//
//   MakeBMFont FONT.ttf PIXELS OUTPUT.fnt        (writes OUTPUT.png too)
#include "engine/Font/generator/GlyphPage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kFirstCode = 32;
const int kLastCode = 126;
const int kPageWidth = 512;
const int kMaxPageHeight = 1024;
// Between glyphs, so that filtered sampling never reaches a neighbour.
const int kGap = 2;

struct SGlyph
{
    int code, x, y, width, height, xoffset, yoffset, xadvance;
};

struct SFont
{
    std::string face;
    int size = 0, lineHeight = 0, base = 0, pageHeight = 0;
    std::vector<SGlyph> glyphs;
    std::vector<std::uint8_t> coverage;  // kPageWidth x pageHeight
};

bool Fail(const std::string& message)
{
    return GeneratorFailed("MakeBMFont", message);
}

int PowerOfTwoAtLeast(int size)
{
    int power = 1;
    while (power < size)
        power *= 2;
    return power;
}

// Packs the glyphs in rows from the top left, in code order.
bool Rasterize(const char* fontPath, int pixelSize, SFont& font)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library))
        return Fail("cannot start FreeType");
    if (FT_New_Face(library, fontPath, 0, &face))
        return Fail(std::string("cannot open ") + fontPath);
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    font.face = std::string(face->family_name) + " " + face->style_name;
    font.size = pixelSize;
    font.base = static_cast<int>(face->size->metrics.ascender >> 6);
    font.lineHeight = static_cast<int>(face->size->metrics.height >> 6);
    font.coverage.assign(kPageWidth * kMaxPageHeight, 0);

    int x = kGap, y = kGap, rowHeight = 0;
    for (int code = kFirstCode; code <= kLastCode; ++code)
    {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER))
            return Fail("cannot render character " + std::to_string(code));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
        if (x + width + kGap > kPageWidth)
        {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (y + height + kGap > kMaxPageHeight)
            return Fail("the glyphs do not fit on the page");
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                font.coverage[(y + row) * kPageWidth + x + column] = bitmap.buffer[row * bitmap.pitch + column];
        font.glyphs.push_back({code, x, y, width, height, slot->bitmap_left, font.base - slot->bitmap_top,
                               static_cast<int>((slot->advance.x + 32) >> 6)});
        x += width + kGap;
        rowHeight = std::max(rowHeight, height);
    }
    font.pageHeight = PowerOfTwoAtLeast(y + rowHeight + kGap);
    font.coverage.resize(kPageWidth * font.pageHeight);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    out.close();
    return out ? true : Fail("cannot write " + path);
}

bool WriteDescriptor(const std::string& path, const std::string& pageName, const SFont& font)
{
    std::string text = "info face=\"" + font.face + "\" size=" + std::to_string(font.size) + " outline=0\n" +
                       "common lineHeight=" + std::to_string(font.lineHeight) + " base=" + std::to_string(font.base) +
                       " scaleW=" + std::to_string(kPageWidth) + " scaleH=" + std::to_string(font.pageHeight) +
                       " pages=1 packed=0\n" + "page id=0 file=\"" + pageName + "\"\n" +
                       "chars count=" + std::to_string(font.glyphs.size()) + "\n";
    for (const SGlyph& g : font.glyphs)
        text += "char id=" + std::to_string(g.code) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
                " width=" + std::to_string(g.width) + " height=" + std::to_string(g.height) +
                " xoffset=" + std::to_string(g.xoffset) + " yoffset=" + std::to_string(g.yoffset) +
                " xadvance=" + std::to_string(g.xadvance) + " page=0 chnl=15\n";
    return WriteFile(path, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::atoi(argv[2]) < 4)
        return Fail("usage: MakeBMFont FONT.ttf PIXELS OUTPUT.fnt"), 2;
    const std::string descriptor = argv[3];
    const std::string pagePath = descriptor.substr(0, descriptor.find_last_of('.')) + ".png";
    const std::string pageName = pagePath.substr(pagePath.find_last_of('/') + 1);
    SFont font;
    std::vector<unsigned char> png;
    if (!Rasterize(argv[1], std::atoi(argv[2]), font) ||
        !EncodeGlyphPage(font.coverage, kPageWidth, font.pageHeight, png) ||
        !WriteFile(pagePath, std::string(png.begin(), png.end())) || !WriteDescriptor(descriptor, pageName, font))
        return 1;
    return 0;
}
