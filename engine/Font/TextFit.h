// Shortening a line of text with an ellipsis to the width a control has for it.
#pragma once

#include <string>

class orbFont;

// Which end of a text that is too wide gives way: its end (a name in a list), or its start (a
// field being typed into, whose last letters must stay in sight).
enum class ETextCut
{
    End,
    Start,
};

// The text unchanged when its first line fits `width` (scaled pixels, as the font draws now);
// else as much of it as fits with an ellipsis ("…", or "..." in a font without that glyph) where
// it was cut, never parting a character. Just the ellipsis when not even one character fits.
std::string FitToWidth(orbFont& font, const std::string& text, float width, ETextCut cut = ETextCut::End);
