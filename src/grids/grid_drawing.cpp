/*
 * Paints the grid in memory on the screen, turning cell positions into pixels from the grid's
 * origin. The full drawing works in layers: cells with their numbers first, then the letters from
 * the slot table's patterns, then the fixed letters, so a later layer covers an earlier one.
 * Because the letters come from the slot table, it has to match the cells before draw_grid is
 * called. Nothing here changes the grid or the slots.
 */
#include "grids/grid_drawing.h"

#include <cstdio>

#include "devices/screen.h"
#include "grids/slots.h"
#include "shell/messages.h"

bool show_letters = true;

namespace {

// With the origin at 234, column 3 starts at pixel 234 + 18 * 3 = 288.
uint16_t cell_px(int16_t x) {
    return static_cast<uint16_t>(grid.origin_x + CELL_WIDTH * x);
}
uint16_t cell_py(int16_t y) {
    return static_cast<uint16_t>(grid.origin_y + CELL_HEIGHT * y);
}

void draw_transparent_text(uint16_t x, uint16_t y, const char* text) {
    set_text_background(0, 1);
    move_to(x, y);
    draw_text(text);
    set_text_background(0, 0);
}

} // namespace

void draw_cell(int16_t x, int16_t y, uint8_t colour) {
    const uint16_t px = cell_px(x), py = cell_py(y);
    set_colour(colour);
    // The fill stays inside the frame, whose right line at px + 18 is also the left line of the
    // next cell.
    fill_rect(static_cast<uint16_t>(px + 1), static_cast<uint16_t>(py + 1),
              static_cast<uint16_t>(px + 17), static_cast<uint16_t>(py + 13));
    // Set for every cell, framed or not: the letter and number functions choose no colour
    // themselves.
    set_colour(15);
    if (colour == COLOUR_EMPTY_CELL)
        draw_frame(px, py, static_cast<uint16_t>(px + 18), static_cast<uint16_t>(py + 14));
}

void draw_cell_letter(int16_t x, int16_t y, uint8_t code) {
    const char text[2] = {static_cast<char>(code), 0};
    draw_transparent_text(static_cast<uint16_t>(cell_px(x) + 6),
                          static_cast<uint16_t>(cell_py(y) + 4), text);
}

void draw_cell_number(int16_t x, int16_t y, int16_t n) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", n);
    draw_transparent_text(static_cast<uint16_t>(cell_px(x) + 2),
                          static_cast<uint16_t>(cell_py(y) + 2), text);
}

void draw_grid_cells() {
    int16_t counter = 0;
    const int16_t rows = grid.row_count > MAX_ROWS ? MAX_ROWS : grid.row_count;
    for (int16_t y = 0; y < rows; ++y) {
        const int16_t width = grid.row_width[y] > MAX_COLUMNS ? MAX_COLUMNS : grid.row_width[y];
        for (int16_t x = 0; x < width; ++x) {
            switch (cell_at(x, y)) {
            case CELL_BLOCK: draw_cell(x, y, COLOUR_BLOCK); break;
            case CELL_PLAIN: draw_cell(x, y, COLOUR_EMPTY_CELL); break;
            case CELL_NUMBERED:
                draw_cell(x, y, COLOUR_EMPTY_CELL);
                // Numbers follow reading order, row by row from the left, and only numbered cells
                // raise the counter.
                draw_cell_number(x, y, ++counter);
                break;
            default: break; // other codes leave their box undrawn
            }
        }
    }
}

void draw_grid() {
    clear_work_area();
    draw_grid_cells();
    const int16_t n = slot_table.slot_count > MAX_SLOTS ? MAX_SLOTS : slot_table.slot_count;
    if (show_letters) {
        for (int16_t s = 0; s < n; ++s) {
            for (int16_t k = 0; k < slot_table.length[s] && k < MAX_WORD_LENGTH; ++k) {
                const uint8_t c = slot_table.pattern[k][s];
                // These marks stand for no letter, so the cell keeps its empty box and its number.
                if (c == FREE_MARK || c == START_MARK) continue;
                const CellPos p = slot_cell(s, k);
                // Repainting the box removes the number underneath. A letter at a crossing is
                // drawn once for each of its two slots.
                draw_cell(p.x, p.y, COLOUR_PLACED_LETTER);
                draw_cell_letter(p.x, p.y, c);
            }
        }
    }
    // The user's letters show whatever show_letters says.
    for (int16_t s = 0; s < n; ++s) {
        for (int16_t k = 0; k < slot_table.length[s] && k < MAX_WORD_LENGTH; ++k) {
            const uint8_t c = slot_table.fixed_letters[k][s];
            if (c == 0) continue;
            const CellPos p = slot_cell(s, k);
            draw_cell(p.x, p.y, COLOUR_FIXED_LETTER);
            draw_cell_letter(p.x, p.y, c);
        }
    }
}
