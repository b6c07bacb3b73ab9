// Placeholder until the generator lands: the menu entry returns at once.
#include "grids/grid_generator.h"

void generate_grids() {}
