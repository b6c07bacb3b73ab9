#pragma once
// The grid generator of the grid menu: asks a size, makes symmetric grids,
// writes each to NET; returns when the size prompt is left with Esc.
void generate_grids();
