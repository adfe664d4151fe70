// ZemtaFramework::CListboxEntity: rows of named items, a selection set by clicks, and its listener.
#pragma once

#include "Brackwen/GUI/GUIEntity/GUIEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class orbFont;
class orbSprite;

namespace ZemtaFramework {

class CListboxListener;

struct SListboxItem
{
    std::int32_t id;
    std::string name;
};

// Owned by the entity manager like every entity. It borrows its listener, which must outlive
// it (the screen that holds it); without one, clicks select but tell nobody. A list longer than
// its rows scrolls: by the mouse wheel over it, by scripts, and to keep the selection in view.
// Main thread only.
class CListboxEntity : public CGUIEntity
{
public:
    // The line height comes from the resource font "Main" when the engine's resource script has it.
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    // The GUI entity's mouse tracking; the wheel scrolls the list while the mouse is over it.
    void Update(float dt) override;
    void Render() override;
    // A press selects the row under the mouse (when there is an item) and tells the listener.
    void OnLeftButton(bool down) override;
    // Takes the line height from the font when the resource script has it.
    virtual void SetFont(const std::string& fontName);

    // An empty name adds nothing.
    void AddItem(const std::string& itemName, std::int32_t id);
    void RemoveAllItems();
    // Out of range: nothing. Removing the selected item clears the selection.
    void RemoveItem(int index);
    // Out of range (-1 included): the selection stays. The selected row is scrolled into view.
    void SetSelectedPos(int index);
    int GetSelectedPos() const { return selected; }

    // The item in the top row, and how many rows the rectangle shows (a row is shown while its
    // bottom stays above the rectangle's bottom).
    int GetFirstRow() const { return firstRow; }
    int GetShownRows() const;
    // The top row moves by that many items, never past the first or beyond the last row's place.
    void ScrollBy(int rows);

    // The first index with that name or id; -1 when none (and for an empty name).
    int FindItemByName(const std::string& itemName) const;
    int FindItemById(std::int32_t id) const;
    // Null when out of range or nothing is selected; valid until the items change.
    const SListboxItem* GetItem(int index) const;
    const SListboxItem* GetSelectedItem() const;
    int GetItemCount() const { return static_cast<int>(items.size()); }

    void SetLineHeight(float height) { lineHeight = height; }
    float GetLineHeight() const { return lineHeight; }
    // The rectangle becomes width x height centred on the screen position.
    void SetRectSize(float width, float height);
    void SetSelectionColor(std::uint32_t color) { selectionColor = color; }
    std::uint32_t GetSelectionColor() const { return selectionColor; }
    const std::string& GetFontName() const { return fontName; }

    // The text a press hands to the listener, whatever was selected.
    static constexpr const char* kSelectText = "11111";

protected:
    // Kept clear between a row's text and the list's left and right edges (unscaled).
    static constexpr float kTextMargin = 6.0f;

    // The resource script's font of that name, owned by the resource script; null without one.
    static orbFont* FindResourceFont(const std::string& fontName);
    // The row index under the mouse's y; false when the value leaves the range of an int.
    bool RowAt(float mouseY, int& row) const;
    void ScrollTo(int row);

    // Borrowed: the listener (a screen) may go first.
    CEntityRef<CListboxListener> listener;
    std::vector<SListboxItem> items;
    float lineHeight;
    int selected = -1;
    int firstRow = 0;
    std::unique_ptr<orbSprite> selectionSprite;
    std::string fontName = "Main";
    std::uint32_t selectionColor = 0x64646464;
};

} // namespace ZemtaFramework
