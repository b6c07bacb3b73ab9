#pragma once
#include <cstdint>

// Shows a framed menu at (x, y) and returns the index of the item chosen by
// Enter or its hot key; the bar starts on item current.
int16_t run_menu(int16_t current, int16_t x, int16_t y, uint8_t frame_colour, uint8_t text_colour,
                 uint8_t fill_colour, int16_t count, const char* hot_keys,
                 const char* const* items);
