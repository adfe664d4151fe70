// The picture generators' shared end: pixels or a glyph page's coverage
// encoded as a PNG image, and their error report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Prints "TOOL: message" to the standard error; false.
bool GeneratorFailed(const char* tool, const std::string& message);

// An RGBA PNG of the pixels (0xAARRGGBB, width x height, rows from the top).
bool EncodePng(const std::vector<std::uint32_t>& pixels, int width, int height, std::vector<unsigned char>& png);

// A grey-and-alpha PNG of white glyphs whose alpha is the coverage (width x height
// bytes, rows from the top), so that the font's colour multiplies them.
bool EncodeGlyphPage(const std::vector<std::uint8_t>& coverage, int width, int height, std::vector<unsigned char>& png);
