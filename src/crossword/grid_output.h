#pragma once
// The two grid outputs of the crossword menu: the puzzle (numbers only) and
// the solution (letters), on the screen and, with the printer selected, on paper.

// Whether there is a grid to output; if not, says so.
bool grid_in_memory();

void output_empty_grid();
void output_filled_grid();
// With Tab typed ahead, a small mark and a notice with the year at the foot
// of the grid; any other key waiting is swallowed.
void draw_maker_mark();
