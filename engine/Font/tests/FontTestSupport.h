// Shared pieces of the font tests: an engine stand-in that loads page
// textures by name, descriptor files in a scratch folder, and reading back
// which glyphs were drawn where.
#pragma once

#include "engine/Font/orbFont.h"
#include "engine/testing/RecordingORB.h"

#include <set>
#include <string>
#include <vector>

// Every Texture_Load of a name not listed in `missing` gives a new texture of
// the page size; the names asked for and the textures freed are kept. A ".png"
// file not listed in `missing` reads as a few bytes, so that a font finds the
// page files its descriptor names.
class FontTestORB : public RecordingORB
{
public:
    HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool bMipmap = false) override;
    void* Resource_Load(const char* filename, std::uint32_t* size = nullptr, std::size_t limit = 0) override;
    void Texture_Free(HTEXTURE tex) override;

    bool Logged(const std::string& part) const;  // a log line contains it

    int pageWidth = 256, pageHeight = 256;
    std::set<std::string> missing;
    std::vector<std::string> loadedNames;
    std::vector<bool> loadedMipmaps;
    std::vector<HTEXTURE> freed;
};

// A folder of its own in the test's scratch folder, emptied first.
std::string FontScratch(const std::string& name);
std::string WriteFontFile(const std::string& folder, const std::string& name, const std::string& bytes);

// One drawn glyph: where its quad's top-left corner went, its texture
// rectangle in texels, its colour and size on screen.
struct SDrawnGlyph
{
    float x, y, w, h;
    float tx, ty;
    std::uint32_t color;
    HTEXTURE tex;
};
std::vector<SDrawnGlyph> DrawnGlyphs(RecordingORB& orb);

// An "[ORBFONT]" descriptor for a 1024 x 256 page (set the stand-in's page
// size to match) where every printable ASCII
// character (and "?") is 10 pixels wide and 20 high at x = (code - 32) * 10,
// with pre and post 0; the text box tests read lines back from it.
std::string GridFontDescriptor();
// The lines of text drawn with the grid font, split where y changes.
std::vector<std::string> DrawnLines(RecordingORB& orb);
