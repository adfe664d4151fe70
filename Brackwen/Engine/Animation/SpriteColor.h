// Colour texts of sprites and animations: "0x" and eight hexadecimal digits, or a decimal number.
#pragma once

#include <cstdint>
#include <string>

class orbSprite;

namespace Brackwen {

// "0x..." is read as ParseHexUInt reads it (only the last eight digits count,
// the prefix's x counts 15 when fewer follow); anything else as an unsigned
// decimal number, 0 when the text does not start with one.
std::uint32_t StringToColor(const std::string& text);

// All four corners. A null sprite is left alone.
void SetSpriteColor(orbSprite* sprite, const std::string& text);
// Corner 0 as "0x" and eight upper-case digits; "" for a null sprite.
std::string GetSpriteColorStr(orbSprite* sprite);

} // namespace Brackwen
