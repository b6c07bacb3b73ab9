#pragma once
#include <cstdint>

// Glyph images used by the screen layer. Each glyph is `rows` bytes, top row
// first, bit 7 the leftmost pixel.

// The program's own 8 x 8 table for codes 32..126: each code shows the Russian
// letter or sign printed on that key of a Russian (JCUKEN) keyboard.
inline constexpr int OWN_GLYPH_COUNT = 95;
inline constexpr int OWN_GLYPH_FIRST = 32;
extern const uint8_t own_glyph_data[OWN_GLYPH_COUNT * 8];

// Fonts in the IBM PC character set (code page 437 order, 256 glyphs, first
// code 0), standing in for the display adapter's ROM fonts.
extern const uint8_t pc_font_8x8[256 * 8];
extern const uint8_t pc_font_8x14[256 * 14];
