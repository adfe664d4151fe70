// Build tool: rasterizes the built-in "SystemFont" from a TrueType font into a
// 512 x 512 glyph page and writes it, as PNG bytes, and its "[ORBFONT]"
// description into a C++ source.
//
//   MakeSystemFont FONT.ttf OUTPUT.cpp
#include "engine/Font/generator/GlyphPage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The page layout the font's description promises: codes 32 to 255, cells 32
// pixels high and 10 to 32 wide, one-pixel gaps between cells and rows. Each
// cell has a one-pixel margin on both sides, which the description takes back
// with pre and post of -1.
const int kPageSize = 512;
const int kCellHeight = 32;
const int kMinCellWidth = 10;
const int kMaxCellWidth = 32;
const int kFirstCode = 32;
const int kLastCode = 255;
const int kPixelSize = 24;

struct SCell
{
    int code, x, y, width;
};

bool Fail(const std::string& message)
{
    return GeneratorFailed("MakeSystemFont", message);
}

bool Rasterize(const char* fontPath, std::vector<std::uint8_t>& alpha, std::vector<SCell>& cells)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library))
        return Fail("cannot start FreeType");
    if (FT_New_Face(library, fontPath, 0, &face))
        return Fail(std::string("cannot open ") + fontPath);
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int descender = static_cast<int>(-face->size->metrics.descender >> 6);
    int baseline = 1 + ascender + (kCellHeight - 2 - ascender - descender) / 2;

    alpha.assign(kPageSize * kPageSize, 0);
    int x = 1, y = 1;
    for (int code = kFirstCode; code <= kLastCode; ++code)
    {
        // Codes the font has no glyph for (the C1 controls) get an empty cell.
        bool drawn = FT_Get_Char_Index(face, code) != 0 && FT_Load_Char(face, code, FT_LOAD_RENDER) == 0;
        int advance = drawn ? static_cast<int>((face->glyph->advance.x + 32) >> 6) : 0;
        int width = std::clamp(advance + 2, kMinCellWidth, kMaxCellWidth);
        if (x + width > kPageSize - 1)
        {
            x = 1;
            y += kCellHeight + 1;
        }
        if (y + kCellHeight > kPageSize)
            return Fail("the glyphs do not fit on the page");
        if (drawn)
        {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            int left = x + 1 + face->glyph->bitmap_left + (width - 2 - advance) / 2;
            int top = y + baseline - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                {
                    int px = left + static_cast<int>(column), py = top + static_cast<int>(row);
                    // Clipped to the cell, so that a wide glyph never bleeds into its neighbour.
                    if (px < x || px >= x + width || py < y || py >= y + kCellHeight)
                        continue;
                    alpha[py * kPageSize + px] = bitmap.buffer[row * bitmap.pitch + column];
                }
        }
        cells.push_back({code, x, y, width});
        x += width + 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool WriteSource(const char* path, const char* fontPath, const std::vector<unsigned char>& png,
                 const std::vector<SCell>& cells)
{
    std::string fontName = fontPath;
    fontName = fontName.substr(fontName.find_last_of('/') + 1);
    std::ofstream out(path, std::ios::binary);
    out << "// Made at build time by MakeSystemFont from " << fontName << ".\n"
        << "#include \"engine/Font/SystemFont.h\"\n\nnamespace {\n\nconst unsigned char kImage[" << png.size()
        << "] = {";
    for (size_t i = 0; i < png.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(png[i]) << ",";
    out << "\n};\n\nconst char kDescription[] =\n    \"[ORBFONT]\\n\"\n";
    char line[96];
    for (const SCell& cell : cells)
    {
        std::snprintf(line, sizeof line, "    \"Char=%X,%d,%d,%d,%d,-1,-1\\n\"\n", cell.code, cell.x, cell.y,
                      cell.width, kCellHeight);
        out << line;
    }
    out << "    ;\n\n} // namespace\n\n"
        << "SSystemFontImage GetSystemFontImage()\n{\n    return {kImage, sizeof kImage};\n}\n\n"
        << "const char* GetSystemFontDescription()\n{\n    return kDescription;\n}\n";
    out.close();
    return out ? true : Fail(std::string("cannot write ") + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: MakeSystemFont FONT.ttf OUTPUT.cpp"), 2;
    std::vector<std::uint8_t> alpha;
    std::vector<SCell> cells;
    std::vector<unsigned char> png;
    if (!Rasterize(argv[1], alpha, cells) || !EncodeGlyphPage(alpha, kPageSize, kPageSize, png) ||
        !WriteSource(argv[2], argv[1], png, cells))
        return 1;
    return 0;
}
