#pragma once
// Letters the user fixes in the grid's cells, and takes out again, at a
// pointer position in screen pixels.
#include <cstdint>

// Fixes letter code c in the letter cell under the pointer, in every slot
// through it; placed slots that showed another letter there are emptied and
// wait for the next fill run.
void set_letter_at(int px, int py, uint8_t c);
// Empties the letter cell under the pointer, fixed or placed, in every slot
// through it, and draws the cells it frees empty.
void erase_letter_at(int px, int py);
