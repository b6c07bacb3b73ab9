#pragma once
// Builds the Grid in memory from rows of cell codes, one string per row.
#include <cstring>
#include <initializer_list>
#include <string>

#include "grids/grid.h"

inline void set_grid(std::initializer_list<std::string> rows) {
    clear_grid_cells();
    std::memset(grid.row_width, 0, sizeof grid.row_width);
    int16_t y = 0;
    for (const std::string& r : rows) {
        for (size_t x = 0; x < r.size(); ++x)
            cell_at(static_cast<int>(x), y) = static_cast<uint8_t>(r[x]);
        grid.row_width[y] = static_cast<int16_t>(r.size());
        ++y;
    }
    grid.row_count = y;
}
