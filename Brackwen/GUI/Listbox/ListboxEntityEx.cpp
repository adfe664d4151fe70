// CListboxEntityEx: the cached-font drawing of the scripts' list box.
#include "Brackwen/GUI/Listbox/ListboxEntityEx.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Font/TextFit.h"
#include "engine/Font/orbFont.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>

namespace Brackwen {

namespace {

// The colour with its alpha byte multiplied by the opacity, truncated.
std::uint32_t WithAlphaTimes(std::uint32_t color, float opacity)
{
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (alpha << 24) | (color & 0x00FFFFFF);
}

// Sets a shared font's colour and scale for one drawing and puts them back afterwards, since
// every other user of the same font file draws with the same object.
class CFontSettings
{
public:
    CFontSettings(orbFont& font, std::uint32_t color, float scale)
        : font(font), savedColor(font.GetColor()), savedScale(font.GetScale())
    {
        font.SetColor(color);
        font.SetScale(scale);
    }
    ~CFontSettings()
    {
        font.SetColor(savedColor);
        font.SetScale(savedScale);
    }
    CFontSettings(const CFontSettings&) = delete;
    CFontSettings& operator=(const CFontSettings&) = delete;

private:
    orbFont& font;
    std::uint32_t savedColor;
    float savedScale;
};

} // namespace

CListboxEntityEx::CListboxEntityEx(const std::string& name, ZemtaFramework::CListboxListener* listener)
    : CListboxEntity(name, listener)
{
    // Here the selection colour tints the selection sprite, which keeps its own colours at white.
    SetSelectionColor(0xFFFFFFFF);
}

CListboxEntityEx::~CListboxEntityEx() = default;

void CListboxEntityEx::SetFont(const std::string& newFontName)
{
    fontName = newFontName;
    selectFontName = newFontName;
}

void CListboxEntityEx::SetSelectSprite(const orbSprite& sprite)
{
    selectSprite = std::make_unique<orbSprite>(sprite);
}

std::string CListboxEntityEx::GetSelectedName() const
{
    const ZemtaFramework::SListboxItem* item = GetSelectedItem();
    return item ? item->name : std::string();
}

void CListboxEntityEx::SetColor(const std::string& hexColor)
{
    color = ParseHexUInt(hexColor);
}

void CListboxEntityEx::Render()
{
    if (items.empty())
        return;
    // The cache looks fonts up by file name; a name it cannot load leaves nothing to draw with.
    CResourceManager::FontPointer mainHandle = GetResourceManager()->GetFont(fontName, true);
    orbFont* mainFont = mainHandle.Get();
    if (!mainFont)
        return;

    const float height = rect.y2 - rect.y1;
    const float x = GetScrX();
    const float y = GetScrY();
    const float opacity = GetScrOpacity();
    const float top = y - height * 0.5f;
    const float scale = GetScale();
    const float rowHeight = lineHeight * scale;
    // A name wider than the list gives way with an ellipsis inside it.
    const float room = std::max(0.0f, (rect.x2 - rect.x1 - 2.0f * kTextMargin) * scale);

    CFontSettings mainSettings(*mainFont, WithAlphaTimes(color, opacity), scale);
    for (int r = 0; firstRow + r < GetItemCount() && static_cast<float>(r + 1) < height / rowHeight; ++r)
    {
        const float rowTop = top + static_cast<float>(r) * rowHeight;
        const float textY = rowTop + scale * textOffsetY;
        const std::string& name = items[firstRow + r].name;
        if (firstRow + r != selected)
        {
            mainFont->Render(x, textY, ORBTEXT_CENTER, FitToWidth(*mainFont, name, room));
            continue;
        }
        CResourceManager::FontPointer selectHandle =
            GetResourceManager()->GetFont(selectFontName.empty() ? fontName : selectFontName, true);
        orbFont* selectFont = selectHandle.Get();
        if (!selectFont)
            continue;
        CFontSettings selectSettings(*selectFont, WithAlphaTimes(0xFFFFFFFF, opacity), scale);
        const std::string shown = FitToWidth(*selectFont, name, room);
        if (!selectionUnderText)
            selectFont->Render(x, textY, ORBTEXT_CENTER, shown);
        if (selectSprite)
        {
            selectSprite->SetColor(WithAlphaTimes(selectionColor, opacity));
            selectSprite->RenderEx(x, top + (static_cast<float>(r) + 0.5f) * rowHeight, 0.0f, 1.0f, scale);
        }
        if (selectionUnderText)
            selectFont->Render(x, textY, ORBTEXT_CENTER, shown);
    }
}

CListboxEntityEx* CreateListBoxEntityEx(const std::string& name, ZemtaFramework::CListboxListener* listener)
{
    auto* listbox = new CListboxEntityEx(name, listener);
    if (CEntityManager* owner = listbox->GetManager())
        owner->AddEntity(listbox);
    else
        GetGameLog()->Error("A list box was created without an entity manager; nobody owns it.");
    return listbox;
}

} // namespace Brackwen
