#pragma once

#include <functional>

// A 5 x 7 capital-letter font for the stand-in pictures: A-Z, 0-9, space and a few
// signs. Unknown characters draw as a filled box so that a typo shows.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Width in pixels of a text drawn with glyphs scaled by scale and gap pixels between them.
int BlockTextWidth(const char* text, int scale, int gap);

// Calls plot(x, y) for every set pixel of the text, its top-left corner at (x, y).
void DrawBlockText(const char* text, int x, int y, int scale, int gap,
                   const std::function<void(int, int)>& plot);
