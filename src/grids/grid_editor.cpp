/*
 * Lets the user move a pointer over the grid and change single letters until Esc. Each turn of the
 * loop takes at most one key, moves the pointer by the motion read, and then applies the key at
 * the new position. The position is kept in pixels, and the letter functions get it in that form
 * rather than as a cell. A grid must be in memory first, which show_working_grid sees to.
 */
#include "grids/grid_editor.h"

#include <algorithm>

#include "data/grid_texts.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "grids/cell_letters.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/letters.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

struct PointerLimits {
    int left, top, right, bottom;
};

// The rectangle of the widest row and all rows.
PointerLimits grid_limits() {
    int16_t widest = 0;
    const int16_t rows = std::min<int16_t>(grid.row_count, MAX_ROWS);
    for (int16_t y = 0; y < rows; ++y) widest = std::max(widest, grid.row_width[y]);
    return {grid.origin_x, grid.origin_y, grid.origin_x + CELL_WIDTH * widest,
            grid.origin_y + CELL_HEIGHT * grid.row_count};
}

// The key names need the ROM font and the legends the program's own glyphs, so the own table goes
// back in before the legends are printed.
void show_key_legend() {
    install_glyph_table(rom_font_8, 8, 0);
    print_at(EDITOR_KEYS_X, STATUS_TEXT_Y, "%s", EDITOR_KEYS_ROM);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", EDITOR_LETTERS_LEGEND);
    print_at(EDITOR_F1_LEGEND_X, STATUS_TEXT_Y, "%s", EDITOR_F1_LEGEND);
    print_at(EDITOR_ESC_LEGEND_X, STATUS_TEXT_Y, "%s", EDITOR_ESC_LEGEND);
}

// The pointer takes unsigned coordinates, where -5 would turn into 65531.
uint16_t screen_coordinate(int v) {
    return static_cast<uint16_t>(std::max(v, 0));
}

} // namespace

void edit_grid() {
    if (!show_working_grid()) return;
    const PointerLimits lim = grid_limits();
    const int16_t middle = static_cast<int16_t>(grid.row_count / 2);
    const int16_t middle_width = middle < MAX_ROWS ? grid.row_width[middle] : 0;
    // Starts in the centre of the middle cell: with 15 rows of 15 cells that is column 7, row 7,
    // plus half a cell of 9 and 7 pixels.
    int px = grid.origin_x + CELL_WIDTH * (middle_width / 2) + 9;
    int py = grid.origin_y + CELL_HEIGHT * middle + 7;
    show_key_legend();
    // A black arrow with yellow lines, unlike the composition screens.
    set_pointer_colours(14, 0);
    show_pointer(screen_coordinate(px), screen_coordinate(py));
    for (;;) {
        const KeyCode k = poll_key();
        if (k == KEY_ESCAPE) {
            hide_pointer();
            clear_status_line();
            return;
        }
        int16_t dx, dy;
        read_pointer_motion(&dx, &dy);
        px = std::clamp(px + dx, lim.left, lim.right);
        py = std::clamp(py + dy, lim.top, lim.bottom);
        show_pointer(screen_coordinate(px), screen_coordinate(py));
        if (k == KEY_F1) {
            erase_letter_at(px, py);
        } else if (k == KEY_F2) {
            sound_on = !sound_on;
        } else if (k != 0) {
            // The low byte of an extended key is its scan code: F4 types '>',
            // F5 '?', F7 to F10 'A' to 'D'.
            const char c = normalise_letter(k & 0xFF, false);
            if (c != 0) set_letter_at(px, py, static_cast<uint8_t>(c));
        }
    }
}
