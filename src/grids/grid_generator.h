#pragma once
// The grid generator of the grid menu: asks a size, makes symmetric grids, writes NET.
void generate_grids();
