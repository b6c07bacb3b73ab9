#pragma once
// Drawing the grid in memory: cells of 18 x 14 pixels from the grid's origin.
#include <cstdint>

// Cell colours.
inline constexpr uint8_t COLOUR_EMPTY_CELL = 1; // the only colour drawn with a white frame
inline constexpr uint8_t COLOUR_PLACED_LETTER = 4;
inline constexpr uint8_t COLOUR_FIXED_LETTER = 5;
inline constexpr uint8_t COLOUR_BLOCK = 8;

// Letters placed by the fill are drawn into the grid (switched in the composition menu).
extern bool show_letters;

void draw_cell(int16_t x, int16_t y, uint8_t colour);
void draw_cell_letter(int16_t x, int16_t y, uint8_t code);
void draw_cell_number(int16_t x, int16_t y, int16_t n);
// The cells of the grid in memory with their numbers, no letters.
void draw_grid_cells();
// Clears the work area and draws the whole grid with its numbers and letters.
void draw_grid();
