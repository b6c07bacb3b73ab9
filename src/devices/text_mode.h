#pragma once
// The 80 x 25 colour text screen: cells of character and attribute, shown
// with the 8 x 14 font in the same 640 x 350 picture.
#include <cstdint>

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;

struct TextCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
};

// Sets the text screen to blanks in light grey on black.
void text_clear();
void text_put(int row, int col, uint8_t ch, uint8_t attr);
TextCell text_get(int row, int col);
// Attribute bit 7: blinking (shown, then hidden, about twice a second) when
// true, a bright background when false.
void text_set_blink(bool blink);

// Draws the cells into the picture when they changed; used by the display.
void render_text_mode(uint8_t* pixels, bool* changed);
