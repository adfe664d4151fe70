// Brackwen::CListboxEntityEx: the scripts' list box, drawn with cached fonts and scaled rows.
#pragma once

#include "Brackwen/GUI/Listbox/ListboxEntity.h"

#include <cstdint>
#include <memory>
#include <string>

class orbSprite;

namespace Brackwen {

// Made by "CreateListBoxEntityEx" and owned by the entity manager. Keeps the list box's items,
// clicks and listener; rows are drawn with fonts of the texture and font cache by file name,
// the selected row with its own font and an optional selection sprite, all at the list box's scale.
class CListboxEntityEx : public ZemtaFramework::CListboxEntity
{
public:
    CListboxEntityEx(const std::string& name, ZemtaFramework::CListboxListener* listener);
    ~CListboxEntityEx() override;

    void Render() override;
    // Sets both the font and the selection font; the line height stays.
    void SetFont(const std::string& fontName) override;

    void SetSelectFont(const std::string& fontName) { selectFontName = fontName; }
    // Keeps a copy of the sprite with all its settings.
    void SetSelectSprite(const orbSprite& sprite);
    // The selected item's name; empty without a selection.
    std::string GetSelectedName() const;
    void SetDisplaySelectionUnderText(bool under) { selectionUnderText = under; }
    void SetTextOffsetY(float offset) { textOffsetY = offset; }
    // Hexadecimal AARRGGBB text.
    void SetColor(const std::string& hexColor);
    std::uint32_t GetColor() const { return color; }
    const std::string& GetSelectFontName() const { return selectFontName; }

private:
    std::unique_ptr<orbSprite> selectSprite;
    std::string selectFontName;
    bool selectionUnderText = false;
    std::uint32_t color = 0xFFFFFFFF;
    float textOffsetY = 0.0f;
};

// A new extended list box handed to the current entity manager; the caller borrows it.
CListboxEntityEx* CreateListBoxEntityEx(const std::string& name, ZemtaFramework::CListboxListener* listener);

} // namespace Brackwen
