// Build tool: rasterizes a TrueType font's letters of the European scripts as
// a BMFont text descriptor with its one page PNG beside it (the demo's fonts).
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

// What players type and the game's texts use: the Latin letters with their
// accents and modifier marks, Greek, Cyrillic, the punctuation and currency
// signs. Scripts written right to left or with joined letters are left out:
// drawn letter by letter from the left they would read as other words, so
// they show as the stand-in glyph, as do the scripts of the face that few
// players of the game would type (they would double the larger pages).
const struct
{
    char32_t first, last;
} kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x24F},    {0x2B0, 0x36F},   {0x370, 0x3FF},   {0x400, 0x52F},
    {0x2010, 0x205E}, {0x20A0, 0x20CF}, {0xFFFD, 0xFFFD},
};
// Drawn for every character the font lacks; a face without it gives its
// "no glyph" box instead.
const char32_t kStandIn = 0xFFFD;
// One page: the narrowest power-of-two width whose rows fit no taller than wide.
const int kMaxPageSize = 4096;
// Between glyphs, so that filtered sampling never reaches a neighbour.
const int kGap = 2;

struct SGlyph
{
    int code, x, y, width, height, xoffset, yoffset, xadvance;
    std::vector<std::uint8_t> coverage;  // width x height
};

struct SFont
{
    std::string face;
    int size = 0, lineHeight = 0, base = 0, pageWidth = 0, pageHeight = 0;
    std::vector<SGlyph> glyphs;
    std::vector<std::uint8_t> coverage;  // pageWidth x pageHeight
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

bool RenderGlyphs(FT_Face face, SFont& font)
{
    for (const auto& range : kRanges)
        for (char32_t code = range.first; code <= range.last; ++code)
        {
            FT_UInt index = FT_Get_Char_Index(face, code);
            if (index == 0 && code != kStandIn)
            {
                if (code < 0x7F)
                    return Fail("the face has no glyph for character " + std::to_string(code));
                continue;
            }
            if (FT_Load_Glyph(face, index, FT_LOAD_RENDER))
                return Fail("cannot render character " + std::to_string(code));
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            SGlyph glyph{static_cast<int>(code), 0, 0, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                         slot->bitmap_left, font.base - slot->bitmap_top,
                         static_cast<int>((slot->advance.x + 32) >> 6), {}};
            glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
            for (int row = 0; row < glyph.height; ++row)
                std::copy_n(bitmap.buffer + row * bitmap.pitch, glyph.width, glyph.coverage.begin() + row * glyph.width);
            font.glyphs.push_back(std::move(glyph));
        }
    return true;
}

// Rows from the top left, tallest glyphs first; the height the rows need on a
// page of that width.
int PackRows(std::vector<SGlyph*>& byHeight, int pageWidth)
{
    int x = kGap, y = kGap, rowHeight = 0;
    for (SGlyph* glyph : byHeight)
    {
        if (x + glyph->width + kGap > pageWidth)
        {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        glyph->x = x;
        glyph->y = y;
        x += glyph->width + kGap;
        rowHeight = std::max(rowHeight, glyph->height);
    }
    return y + rowHeight + kGap;
}

bool Pack(SFont& font)
{
    std::vector<SGlyph*> byHeight;
    for (SGlyph& glyph : font.glyphs)
        byHeight.push_back(&glyph);
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const SGlyph* a, const SGlyph* b) { return a->height > b->height; });
    for (int width = 256; width <= kMaxPageSize; width *= 2)
    {
        const int height = PowerOfTwoAtLeast(PackRows(byHeight, width));
        if (height <= width)
        {
            font.pageWidth = width;
            font.pageHeight = height;
            font.coverage.assign(static_cast<size_t>(width) * height, 0);
            for (const SGlyph& glyph : font.glyphs)
                for (int row = 0; row < glyph.height; ++row)
                    std::copy_n(glyph.coverage.begin() + row * glyph.width, glyph.width,
                                font.coverage.begin() + (glyph.y + row) * width + glyph.x);
            return true;
        }
    }
    return Fail("the glyphs do not fit on one page");
}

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
    const bool rendered = RenderGlyphs(face, font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rendered && Pack(font);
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
                       " scaleW=" + std::to_string(font.pageWidth) + " scaleH=" + std::to_string(font.pageHeight) +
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
        !EncodeGlyphPage(font.coverage, font.pageWidth, font.pageHeight, png) ||
        !WriteFile(pagePath, std::string(png.begin(), png.end())) || !WriteDescriptor(descriptor, pageName, font))
        return 1;
    return 0;
}
