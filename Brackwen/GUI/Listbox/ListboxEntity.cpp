// CListboxEntity: item list, selection by click, listener notification and the plain drawing.
#include "Brackwen/GUI/Listbox/ListboxEntity.h"

#include "Brackwen/GUI/Listbox/ListboxListener.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Font/TextFit.h"
#include "engine/Font/orbFont.h"
#include "engine/ORB.h"
#include "engine/Resource/ResDesc.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZemtaFramework {

namespace {

// Used when the font named by fontName cannot be found at construction.
constexpr float kDefaultLineHeight = 35.0f;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

float LineHeightOf(const orbFont& font)
{
    // For example, a font 40 high gives 40 * 0.5 + 15 = 35, the same as the default.
    return font.GetHeight() * 0.5f + 15.0f;
}

// The colour with its alpha multiplied by the opacity, truncated.
std::uint32_t WithOpacity(std::uint32_t color, float opacity)
{
    // For example, alpha 0xFF at opacity 0.5 gives 127.5, truncated to 127; the colour bytes below
    // are kept.
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (alpha << 24) | (color & 0x00FFFFFF);
}

} // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener)
    : selectionSprite(std::make_unique<orbSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f))
{
    // The cast finds the entity part of the listener and is null when the listener is null or is
    // not an entity.
    this->listener.ResetPart(listener, dynamic_cast<const CEntity*>(listener));
    SetName(name);
    // This sets the default selection colour now; Render retints the sprite with the opacity on
    // each frame.
    selectionSprite->SetColor(selectionColor);
    const orbFont* font = FindResourceFont(fontName);
    // This relies on fontName already holding its initialiser "Main", which member initialisation
    // sets before the body runs.
    lineHeight = font ? LineHeightOf(*font) : kDefaultLineHeight;
}

CListboxEntity::~CListboxEntity() = default;

orbFont* CListboxEntity::FindResourceFont(const std::string& fontName)
{
    CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    ResDesc* desc = resources ? resources->FindRes(RES_FONT, fontName) : nullptr;
    return desc ? reinterpret_cast<orbFont*>(desc->Get(*resources)) : nullptr;
}

void CListboxEntity::Update(float)
{
    // HandleMouse comes first, so the hover test below sees this frame's mouse.
    HandleMouse();
    CEngine* engine = GetEngine();
    ORB* orb = engine ? engine->GetORB() : nullptr;
    // The wheel value is negated, so a positive wheel value moves toward the first row.
    if (hover && orb)
        ScrollBy(-orb->Input_GetMouseWheel());
}

void CListboxEntity::SetFont(const std::string& newFontName)
{
    fontName = newFontName;
    // Without that font the line height has nothing to come from, so it stays.
    if (const orbFont* font = FindResourceFont(fontName))
        lineHeight = LineHeightOf(*font);
}

void CListboxEntity::AddItem(const std::string& itemName, std::int32_t id)
{
    // Duplicate names and ids are kept; the find methods answer the first.
    if (!itemName.empty())
        items.push_back({id, itemName});
}

void CListboxEntity::RemoveAllItems()
{
    items.clear();
    // No index stays valid, so the selection and the scroll go back to their start.
    selected = -1;
    firstRow = 0;
}

void CListboxEntity::RemoveItem(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    // This clamps the top row again for the shorter list: with 10 items, 5 shown and firstRow 5,
    // the removal leaves 9 items and a top row of 4.
    ScrollTo(firstRow);
}

void CListboxEntity::SetSelectedPos(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    selected = index;
    const int shown = GetShownRows();
    // It scrolls only when the row is out of view: above, it becomes the top row; below, it
    // becomes the bottom row. For example, with 4 shown and firstRow 0, index 6 gives ScrollTo(3),
    // which shows rows 3 to 6.
    if (index < firstRow)
        ScrollTo(index);
    else if (shown > 0 && index >= firstRow + shown)
        ScrollTo(index - shown + 1);
}

int CListboxEntity::GetShownRows() const
{
    // Row r is shown while r + 1 < rows, so ceil(rows) - 1 of them.
    const float rows = (rect.y2 - rect.y1) / (lineHeight * GetScale());
    // A zero line height or scale gives an infinity or NaN here, and a rectangle of one line or
    // less shows no rows.
    if (!std::isfinite(rows) || rows <= 1.0f)
        return 0;
    // More room than items caps the count at the item count.
    if (rows > static_cast<float>(GetItemCount()) + 1.0f)
        return GetItemCount();
    // For example, rows 4.3 gives ceil 5 - 1 = 4, while rows 4.0 gives 3, because row 3's bottom
    // would meet the rectangle's bottom.
    return static_cast<int>(std::ceil(rows)) - 1;
}

void CListboxEntity::ScrollTo(int row)
{
    // The largest top row is the item count minus the shown rows; the max keeps 0 when the list is
    // empty.
    firstRow = std::max(0, std::min(row, GetItemCount() - GetShownRows()));
}

void CListboxEntity::ScrollBy(int rows)
{
    // Summed wide: the mouse wheel or a script may scroll by as much as an int holds.
    const long long row = static_cast<long long>(firstRow) + rows;
    // Clamped to 0..INT_MAX before the narrowing cast; ScrollTo then applies the real upper limit.
    ScrollTo(static_cast<int>(std::clamp<long long>(row, 0, std::numeric_limits<int>::max())));
}

int CListboxEntity::FindItemByName(const std::string& itemName) const
{
    if (itemName.empty())
        return -1;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (items[i].name == itemName)
            return i;
    }
    return -1;
}

int CListboxEntity::FindItemById(std::int32_t id) const
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (items[i].id == id)
            return i;
    }
    return -1;
}

const SListboxItem* CListboxEntity::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? &items[index] : nullptr;
}

const SListboxItem* CListboxEntity::GetSelectedItem() const
{
    return GetItem(selected);
}

void CListboxEntity::SetRectSize(float width, float height)
{
    rect.x1 = GetScrX() - width / 2.0f;
    rect.x2 = rect.x1 + width;
    rect.y1 = GetScrY() - height / 2.0f;
    rect.y2 = rect.y1 + height;
}

bool CListboxEntity::RowAt(float mouseY, int& row) const
{
    // The scale enters because a row's height on screen is lineHeight times the scale.
    const float value = (mouseY - rect.y1) / (lineHeight * GetScale());
    // A line height of 0 or a far-off mouse gives a value no int holds: no row at all.
    if (!std::isfinite(value) || value <= static_cast<float>(std::numeric_limits<int>::min()) ||
        value >= static_cast<float>(std::numeric_limits<int>::max()))
        return false;
    // This truncates, so a value of 2.7 is row 2.
    row = static_cast<int>(value);
    return true;
}

void CListboxEntity::OnLeftButton(bool down)
{
    if (!down)
        return;
    CEngine* engine = GetEngine();
    int row = -1;
    // A row past the last item leaves the selection as it was, because SetSelectedPos ignores it.
    if (engine && RowAt(engine->GetMouseY(), row))
        SetSelectedPos(firstRow + row);
    // The listener is told on every press, even when no row was selected.
    if (CListboxListener* told = listener.Get())
        told->OnListboxSelect(GetName(), kSelectText);
}

void CListboxEntity::Render()
{
    // An empty list draws nothing at all, not even the selection.
    if (items.empty())
        return;
    const float width = rect.x2 - rect.x1;
    const float height = rect.y2 - rect.y1;
    const float x = GetScrX();
    const float y = GetScrY();
    const float opacity = GetScrOpacity();
    // Without the font the rows have no text, but the selection bar still shows.
    orbFont* font = FindResourceFont(fontName);
    if (font)
        font->SetColor(WithOpacity(kWhite, opacity));
    // This is the rule GetShownRows uses, r + 1 < rows, but here with the unscaled line height.
    // For example, height 100 and line height 35 give 2.86, so rows 0 and 1 are drawn.
    for (int r = 0; firstRow + r < GetItemCount() && static_cast<float>(r + 1) < height / lineHeight; ++r)
    {
        const float top = y - height / 2.0f;
        const SListboxItem& item = items[firstRow + r];
        if (firstRow + r == selected)
        {
            selectionSprite->SetColor(WithOpacity(selectionColor, opacity));
            // The selection bar is stretched over the row's full width and height.
            selectionSprite->RenderStretch(x - width / 2.0f, top + static_cast<float>(r) * lineHeight, x + width / 2.0f,
                                           top + static_cast<float>(r + 1) * lineHeight);
        }
        // A name wider than the list gives way with an ellipsis inside it.
        if (font)
            font->Render(x, top - 7.0f + static_cast<float>(r) * lineHeight + 3.0f, ORBTEXT_CENTER,
                         FitToWidth(*font, item.name, std::max(0.0f, width - 2.0f * kTextMargin)));
    }
    // This leaves the shared font white, whatever colour it had before this drawing.
    if (font)
        font->SetColor(kWhite);
}

} // namespace ZemtaFramework
