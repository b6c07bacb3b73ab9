#include "grids/grid.h"

#include <cstring>

namespace {

// Every cell outside the grid and grid 1 asked for, before anything is loaded.
constexpr Grid initial_grid() {
    Grid g{};
    for (uint8_t& c : g.cells) c = CELL_OUTSIDE;
    g.grid_number = 1;
    g.grid_source = GRID_NONE;
    return g;
}

} // namespace

Grid grid = initial_grid();

void clear_grid_cells() {
    std::memset(grid.cells, CELL_OUTSIDE, sizeof grid.cells);
}
