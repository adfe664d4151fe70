// Colour texts of sprites and animations.
#include "Brackwen/Engine/Animation/SpriteColor.h"

#include "Brackwen/Core/StringHelpers.h"
#include "engine/Sprite/orbSprite.h"

#include <locale>
#include <sstream>

namespace Brackwen {

std::uint32_t StringToColor(const std::string& text)
{
    // Only a lower-case "0x" counts as the prefix. "0XFF00FF00" takes the decimal path and reads
    // 0, because the read stops at the X.
    if (text.compare(0, 2, "0x") == 0)
        return ParseHexUInt(text);
    std::istringstream stream(text);
    // The classic locale keeps the decimal read the same whatever global locale the program has
    // set.
    stream.imbue(std::locale::classic());
    std::uint32_t color = 0;
    // Leading blanks are skipped and reading stops at the first non-digit, so "  4278255360 and
    // more" still reads the number. Text that does not start with a number leaves 0.
    stream >> color;
    return color;
}

void SetSpriteColor(orbSprite* sprite, const std::string& text)
{
    if (sprite)
        sprite->SetColor(StringToColor(text));
}

std::string GetSpriteColorStr(orbSprite* sprite)
{
    return sprite ? FormatHexUInt(sprite->GetColor(0)) : std::string();
}

} // namespace Brackwen
