// Placeholder until the grid library lands.
#include "grids/grid_menu.h"

void grid_menu() {}
