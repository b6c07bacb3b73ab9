#pragma once
// The one grid in memory: up to 25 columns by 23 rows of one-byte cells.
#include <cstdint>

inline constexpr int16_t MAX_COLUMNS = 25;
inline constexpr int16_t MAX_ROWS = 23;
inline constexpr int16_t CELL_WIDTH = 18;
inline constexpr int16_t CELL_HEIGHT = 14;
inline constexpr int CELL_COUNT = MAX_COLUMNS * MAX_ROWS;

// Cell codes. Any other byte is stored as it is and counts as no letter cell.
inline constexpr uint8_t CELL_NUMBERED = 'N'; // the only kind of cell a slot can start at
inline constexpr uint8_t CELL_PLAIN = 'O';
inline constexpr uint8_t CELL_BLOCK = '.';
inline constexpr uint8_t CELL_OUTSIDE = ' ';

enum GridSource : uint8_t {
    GRID_NONE = 0, // the next edit or fill loads grid_number from the library
    GRID_FROM_LIBRARY = 1,
    GRID_FROM_CROSSWORD = 2, // slot table and fill state came with it
    GRID_FROM_GENERATOR = 3,
};

struct Grid {
    // Column by column: cell (x, y) is cells[x * MAX_ROWS + y]; crossword files keep this order.
    uint8_t cells[CELL_COUNT];
    int16_t row_count;
    int16_t row_width[MAX_ROWS];
    int16_t origin_x, origin_y; // screen pixel of the top-left corner
    int16_t grid_number;        // library grid asked for
    uint8_t grid_source;
};

extern Grid grid;

inline constexpr int cell_index(int x, int y) {
    return x * MAX_ROWS + y;
}
inline uint8_t& cell_at(int x, int y) {
    return grid.cells[cell_index(x, y)];
}
inline constexpr bool is_letter_cell(uint8_t code) {
    return code == CELL_NUMBERED || code == CELL_PLAIN;
}
// Letter cell test that treats anything outside the 25 x 23 field as no letter cell.
inline bool letter_cell_at(int x, int y) {
    return x >= 0 && x < MAX_COLUMNS && y >= 0 && y < MAX_ROWS && is_letter_cell(cell_at(x, y));
}

// Every cell CELL_OUTSIDE, as before any grid is loaded.
void clear_grid_cells();
