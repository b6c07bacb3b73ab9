#pragma once
// The text file a generated grid is written to: the grid library's entry
// layout with two letters in place of the number and no closing line.

// Writes the Grid's area of width x height cells to the file name (replacing
// it through a new file, never over a dictionary or a crossword); false when
// it cannot be created or written.
bool write_net_file(const char* name, int width, int height);
