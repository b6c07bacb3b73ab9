/*
 * Draws the grid in memory as a puzzle or as a solution and then leaves the rest to finish_output,
 * which adds the mark and either prints the screen or waits for a key. Both outputs begin with
 * grid_in_memory and draw nothing when it returns false.
 */
#include "crossword/grid_output.h"

#include "crossword/hardcopy.h"
#include "data/crossword_texts.h"
#include "devices/screen.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

constexpr KeyCode KEY_TAB = 9;

void finish_output() {
    // The mark comes before the hardcopy so that the printout shows it too.
    draw_maker_mark();
    if (output_to_printer)
        print_screen();
    else
        wait_key();
}

} // namespace

void output_empty_grid() {
    if (!grid_in_memory()) return;
    clear_work_area();
    draw_grid_cells();
    // A fixed letter is only tinted: the puzzle must not give it away.
    const int16_t slots = slot_table.slot_count > MAX_SLOTS ? MAX_SLOTS : slot_table.slot_count;
    for (int16_t s = 0; s < slots; ++s) {
        for (int16_t k = 0; k < slot_table.length[s] && k < MAX_WORD_LENGTH; ++k) {
            if (slot_table.fixed_letters[k][s] == 0) continue;
            const CellPos p = slot_cell(s, k);
            // The tint is combined with what the cell already shows; replace mode is back before
            // anything else is drawn.
            set_write_op(WRITE_OR);
            draw_cell(p.x, p.y, COLOUR_PLACED_LETTER);
            set_write_op(WRITE_REPLACE);
        }
    }
    finish_output();
}

void output_filled_grid() {
    if (!grid_in_memory()) return;
    // The letters are forced on for this one drawing, and the user's setting is back before the
    // print or the wait.
    const bool letters = show_letters;
    show_letters = true;
    draw_grid();
    show_letters = letters;
    finish_output();
}

void draw_maker_mark() {
    if (poll_key_during_work() != KEY_TAB) return; // only a Tab typed ahead
    // A little framed box, 9 x 7 pixels: its 28 edge points.
    for (uint16_t dx = 0; dx < 9; ++dx)
        for (uint16_t dy = 0; dy < 7; ++dy)
            if (dx == 0 || dx == 8 || dy == 0 || dy == 6)
                put_pixel(static_cast<uint16_t>(MAKER_MARK_X + dx),
                          static_cast<uint16_t>(MAKER_MARK_Y + dy), 14);
    set_colour(14);
    print_at(MAKER_NOTICE_X, MAKER_NOTICE_Y, MAKER_NOTICE_FORMAT, today.year);
    set_colour(15);
}

bool grid_in_memory() {
    if (grid.grid_source != GRID_NONE) return true;
    show_message("%s", CRS_NOTHING_TO_OUTPUT_TEXT);
    clear_status_line();
    return false;
}
