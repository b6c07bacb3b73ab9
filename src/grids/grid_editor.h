#pragma once
// The grid editor of the composition menu: letters typed under the pointer
// are fixed in the grid, F1 erases a cell, Esc leaves.
void edit_grid();
