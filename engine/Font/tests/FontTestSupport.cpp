// Shared pieces of the font tests.
#include "engine/Font/tests/FontTestSupport.h"

#include "platform/zip/tests/ZipFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

HTEXTURE FontTestORB::Texture_Load(const char* filename, std::uint32_t size, bool bMipmap)
{
    // With a nonzero size the filename points at bytes in memory, so each such load is recorded
    // and checked against `missing` under the single name "<memory>".
    std::string name = size ? std::string("<memory>") : std::string(filename);
    loadedNames.push_back(name);
    loadedMipmaps.push_back(bMipmap);
    if (missing.count(name))
        return 0;
    // Names listed in `missing` are still recorded but give 0; any other name gets a new texture
    // of pageWidth by pageHeight.
    return AddTexture(pageWidth, pageHeight);
}

void* FontTestORB::Resource_Load(const char* filename, std::uint32_t* size, std::size_t limit)
{
    const std::string name = filename ? filename : "";
    // Only names ending in ".png" are answered here; shorter names and all other files go to
    // RecordingORB's loader, and a null filename counts as empty.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
        return RecordingORB::Resource_Load(filename, size, limit);
    if (missing.count(name))
        return nullptr;
    const char standIn[] = "page";
    // The fixed bytes, terminator included, go into a malloc block whose length is reported
    // through size, so a font finds a nonempty page file.
    void* bytes = std::malloc(sizeof standIn);
    std::memcpy(bytes, standIn, sizeof standIn);
    if (size)
        *size = sizeof standIn;
    return bytes;
}

void FontTestORB::Texture_Free(HTEXTURE tex)
{
    freed.push_back(tex);
}

bool FontTestORB::Logged(const std::string& part) const
{
    return std::any_of(logLines.begin(), logLines.end(),
                       [&part](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string FontScratch(const std::string& name)
{
    return zipfixture::ScratchFolder(name);
}

std::string WriteFontFile(const std::string& folder, const std::string& name, const std::string& bytes)
{
    std::string path = folder + "/" + name;
    zipfixture::WriteFile(path, bytes);
    return path;
}

std::vector<SDrawnGlyph> DrawnGlyphs(RecordingORB& orb)
{
    std::vector<SDrawnGlyph> glyphs;
    for (const orbQuad& quad : orb.quads)
    {
        // Texture coordinates are scaled by the texture's size to give texels; a quad with no
        // texture keeps them as they are.
        float texWidth = quad.tex ? float(orb.Texture_GetWidth(quad.tex)) : 1.0f;
        float texHeight = quad.tex ? float(orb.Texture_GetHeight(quad.tex)) : 1.0f;
        // Width is vertex 1 minus vertex 0 in x and height vertex 3 minus vertex 0 in y, so vertex
        // 0 is taken as the top-left corner.
        glyphs.push_back({quad.v[0].x, quad.v[0].y, quad.v[1].x - quad.v[0].x, quad.v[3].y - quad.v[0].y,
                          std::round(quad.v[0].tx * texWidth), std::round(quad.v[0].ty * texHeight), quad.v[0].col,
                          quad.tex});
    }
    return glyphs;
}

std::string GridFontDescriptor()
{
    std::string text = "[ORBFONT]\nBitmap=grid.png\n";
    char line[64];
    for (int code = 32; code < 127; ++code)
    {
        // For 'A' (code 65) this writes "Char=41,330,0,10,20,0,0".
        std::snprintf(line, sizeof line, "Char=%X,%d,0,10,20,0,0\n", code, (code - 32) * 10);
        text += line;
    }
    return text;
}

std::vector<std::string> DrawnLines(RecordingORB& orb)
{
    std::vector<std::string> lines;
    float lastY = NAN;
    for (const SDrawnGlyph& glyph : DrawnGlyphs(orb))
    {
        if (lines.empty() || glyph.y != lastY)
            lines.emplace_back();
        lastY = glyph.y;
        // The character comes back from the texel x: tx 330 gives 32 + 33 = 65, 'A'.
        lines.back() += char(32 + int(glyph.tx) / 10);
    }
    return lines;
}
