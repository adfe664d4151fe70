// orbFont: a bitmap font drawing UTF-16 text with colour markup, alignment,
// justification and word-wrapped boxes.
#pragma once

#include "engine/ORB.h"
#include "engine/Sprite/orbEngineReference.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class orbSprite;

namespace platform::image {
class PicturesAhead;
}

// Alignment flags: bits 0-1 horizontal, bits 2-3 vertical (text boxes only).
#define ORBTEXT_LEFT 0
#define ORBTEXT_RIGHT 1
#define ORBTEXT_CENTER 2
#define ORBTEXT_HORZMASK 0x3
#define ORBTEXT_TOP 0
#define ORBTEXT_BOTTOM 4
#define ORBTEXT_MIDDLE 8
#define ORBTEXT_VERTMASK 0xC

// Glyphs are sprites on the font's page textures, which the font owns. Text
// is drawn as given: "%" is an ordinary character, and callers that need
// formatting format first. Inside text, "<color:RRGGBB>" switches the colour
// (keeping the base colour's alpha) and "</color>" returns to the base
// colour; markup is never drawn. A character without a glyph is drawn as the
// font's replacement character (U+FFFD), or as a box when it has none.
//
// Main thread only.
class orbFont
{
public:
    struct CharData
    {
        std::shared_ptr<orbSprite> sprite;
        float pre = 0.0f, post = 0.0f;                          // "[ORBFONT]" descriptors
        float xOffset = 0.0f, yOffset = 0.0f, xAdvance = 0.0f;  // BMFont descriptors
        // The descriptor's page the sprite draws from once that page is made; -1 for a glyph
        // whose sprite has its texture from the start.
        int page = -1;
    };

    // Reads an "[ORBFONT]" descriptor (from disk or a resource pack) or a
    // BMFont descriptor in binary, XML or text form (from disk). The mipmap
    // flag applies to an "[ORBFONT]" descriptor's page. A descriptor that fails
    // leaves a usable font with whatever was read, and says why in the log.
    orbFont(const char* path, bool mipmap = false);
    // The built-in "SystemFont" on its glyph page (GetSystemFontImage),
    // which the font then owns.
    explicit orbFont(HTEXTURE systemFontTexture);
    virtual ~orbFont();
    orbFont(const orbFont&) = delete;
    orbFont& operator=(const orbFont&) = delete;

    // (x, y) is the top-left of the first line; `align` is ORBTEXT_LEFT,
    // ORBTEXT_RIGHT or ORBTEXT_CENTER, each line aligned by its own width.
    virtual void Render(float x, float y, int align, const std::string& text);
    virtual void Render(float x, float y, int align, std::u16string_view text);
    // The first line's width, or the widest line's when multi-line; in
    // scaled pixels. With a justify width larger than that, the justify width
    // when multi-line or when the text has a line feed.
    virtual float GetStringWidth(std::u16string_view text, bool multiline);
    // The widest line's width, without the justify rule.
    float GetStringWidth(const std::string& text);

    void RenderText(float x, float y, int align, const std::string& text);
    // Word-wrapped to the width w, aligned in the box by both alignments.
    void RenderTextBox(float x, float y, float w, float h, int align, const std::string& text);
    // The lines the text takes wrapped to the width w at spaces.
    int CountLines(float w, const std::string& text);

    const std::string& GetName() const { return m_name; }
    float GetHeight() const { return m_height; }  // unscaled line height
    bool IsBMFont() const { return m_bmfont; }
    float GetCharSpacing() const { return m_charSpacing; }
    float GetLineGap() const { return m_lineGap; }

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetProportion(float proportion) { m_proportion = proportion; }
    float GetProportion() const { return m_proportion; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    float GetRotation() const { return m_rotation; }
    void SetTracking(float tracking) { m_tracking = tracking; }
    float GetTracking() const { return m_tracking; }
    void SetSpacing(float lineSpacing) { m_lineSpacing = lineSpacing; }
    float GetSpacing() const { return m_lineSpacing; }
    void SetJustifyWidth(float width) { m_justifyWidth = width; }
    float GetJustifyWidth() const { return m_justifyWidth; }

    // Sets both the current colour and the base colour that markup returns to.
    void SetColor(std::uint32_t color);
    std::uint32_t GetColor() const { return m_color; }
    std::uint32_t GetBaseColor() const { return m_baseColor; }
    void SetZ(float z);
    float GetZ() const { return m_z; }
    void SetBlendMode(int blend);
    int GetBlendMode() const { return m_blend; }

    std::shared_ptr<CharData> FindChar(char32_t code) const;
    void SetChar(char32_t code, std::shared_ptr<CharData> glyph);
    // Texture 0 is ignored. The font frees every page texture it was given
    // when it is destroyed, replaced ones included.
    void SetPageTexture(int page, HTEXTURE texture);
    // A page a BMFont descriptor names is made here when it is not made yet.
    HTEXTURE GetPageTexture(int page);
    // Makes every page no glyph has been drawn from yet, where a long step (a level's load) can
    // take what the first drawing of its texts would cost a frame.
    void MakePages();

    // The UTF-16 form of a UTF-8 text, converted once and kept. Bytes that
    // are not UTF-8 become U+FFFD.
    const std::u16string& ToWide(const std::string& text);

    // Reads an XML BMFont descriptor; true when it and all its pages were read.
    bool LoadBMFontXML(const std::string& path);

private:
    void SetDefaults();
    void LoadDescriptor(const std::string& path);
    void LoadOrbFont(const std::string& text, HTEXTURE given);
    void ReadOrbFontChar(const std::string& line, HTEXTURE texture, int lineNumber);
    void LoadBMFontBinaryOrText(const std::string& bytes, bool binary);
    // Reads a BMFont page's file and keeps its bytes in `files` for decoding ahead; false when
    // it cannot be read.
    bool AddPageFile(int page, const std::string& path, std::vector<std::vector<std::uint8_t>>& files);
    // Makes the page's texture where the descriptor named it and it is not made yet, and gives
    // it to the glyphs on that page; false when the page cannot be made.
    bool ReadyPage(int page);
    // Whether a BMFont descriptor named the page and its file was read.
    bool NamesPage(int page) const
    {
        return page >= 0 && page < static_cast<int>(m_pendingPages.size()) && !m_pendingPages[page].path.empty();
    }
    void Log(const std::string& message) const;
    // Calls f with every glyph the font has.
    template <class F>
    void ForEachGlyph(F f) const
    {
        for (const auto& block : m_glyphBlocks)
            if (block)
                for (const auto& glyph : *block)
                    if (glyph)
                        f(*glyph);
        for (const auto& [code, glyph] : m_glyphMap)
            if (glyph)
                f(*glyph);
    }

    // Drawing and measuring.
    // "<" starts markup where the font has a glyph for it or for "?"; in a font with neither it
    // is a character like any other.
    bool OpensMarkup(char32_t code) const;
    // A character the font lacks is drawn as the font's replacement character (U+FFFD), or
    // without one as the placeholder, never as a character that means something else. Null only
    // for a font that read nothing.
    const CharData* GlyphOrStandIn(char32_t code) const;
    // An untextured box of about a letter's size in the font's colour, so that text never loses
    // a character unseen. Null for a font without a line height (one that read nothing).
    const CharData* Placeholder() const;
    float RawWidth(std::u16string_view text, bool multiline) const;
    float LineStartX(float x, int align, std::u16string_view rest);
    float JustifyExtra(std::u16string_view rest) const;
    size_t ApplyMarkup(std::u16string_view text, size_t at);
    float LineAdvance() const;

    orbEngineReference m_orb;
    std::string m_name;
    bool m_mipmap = false;
    std::vector<HTEXTURE> m_pages;
    std::vector<HTEXTURE> m_replacedPages;
    // A BMFont descriptor's pages are made when a glyph on them is first drawn: a font's pages
    // are large, and the first screens draw a few of the fonts the game loads. Their files are
    // decoded on worker threads once the program's first frame is shown (at once for a font
    // loaded later), so that drawing finds them decoded.
    struct SPendingPage
    {
        std::string path;  // empty once made, and for pages not named
        bool failed = false;
    };
    std::vector<SPendingPage> m_pendingPages;
    std::unique_ptr<platform::image::PicturesAhead> m_pagesAhead;
    // Codes below 65535 in blocks of 256 codes, made for the blocks that hold a glyph: a font's
    // characters lie in a few runs, and a table as long as its highest code (the replacement
    // character's, near the end) would be mostly empty and cost every font a megabyte.
    static constexpr size_t kGlyphBlockSize = 256;
    using GlyphBlock = std::array<std::shared_ptr<CharData>, kGlyphBlockSize>;
    std::vector<std::unique_ptr<GlyphBlock>> m_glyphBlocks;
    std::map<char32_t, std::shared_ptr<CharData>> m_glyphMap;  // the others

    float m_height = 0.0f;
    mutable std::shared_ptr<CharData> m_placeholder;  // made on first use
    float m_scale = 1.0f;
    float m_proportion = 1.0f;
    float m_rotation = 0.0f;
    float m_tracking = 0.0f;
    float m_lineSpacing = 1.0f;
    float m_justifyWidth = 0.0f;
    float m_charSpacing = 0.0f;
    float m_lineGap = 0.0f;
    std::uint32_t m_color = 0xFFFFFFFF;
    std::uint32_t m_baseColor = 0xFFFFFFFF;
    float m_z = 0.5f;
    int m_blend = BLEND_DEFAULT;
    bool m_bmfont = false;

    std::map<std::string, std::u16string> m_textCache;
};
