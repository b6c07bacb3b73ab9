/*
 * Turns a pointer position into a grid cell and writes or clears a letter in every slot that
 * passes it. Each slot keeps its own copy of a shared cell in pattern and fixed_letters, so the
 * copies have to change together. A placed slot whose letter changes moves from placed_list to
 * pending_list, and the unfixed letters of its word are freed unless a placed crossing slot still
 * holds them.
 */
#include "grids/cell_letters.h"

#include "data/pattern_marks.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/letters.h"
#include "shell/program_state.h"

namespace {

constexpr int16_t FIXED_WEIGHT = 4; // a fixed letter brings its slots forward in the fill
constexpr uint32_t SET_TICK_HZ = 3000, SET_TICK_MS = 5;
constexpr uint32_t ERASE_TICK_HZ = 500, ERASE_TICK_MS = 8;

// The letter cell under the pointer; false over anything else.
bool cell_under(int px, int py, int16_t& x, int16_t& y) {
    x = static_cast<int16_t>((px - 1 - grid.origin_x) / CELL_WIDTH);
    y = static_cast<int16_t>((py - 1 - grid.origin_y) / CELL_HEIGHT);
    // The row is checked first because it is the index into row_width.
    if (y < 0 || y >= grid.row_count || y >= MAX_ROWS) return false;
    if (x < 0 || x >= grid.row_width[y]) return false;
    return letter_cell_at(x, y);
}

// Position of cell (x, y) in slot s, or -1 when the slot does not pass it.
int16_t position_in(int16_t s, int16_t x, int16_t y) {
    // An across slot from column 3 in row 2 with length 5 passes cell (5, 2) at k = 2; cell (8, 2)
    // gives k = 5, past its end, and so -1.
    const int16_t k =
        slot_table.direction[s] == ACROSS ? x - slot_table.column[s] : y - slot_table.row[s];
    const bool on_line =
        slot_table.direction[s] == ACROSS ? slot_table.row[s] == y : slot_table.column[s] == x;
    return on_line && k >= 0 && k < slot_table.length[s] ? k : -1;
}

bool has_letter(uint8_t pattern_byte) {
    return is_letter_code(static_cast<char>(pattern_byte));
}

bool take_out_of_placed(int16_t s) {
    FillState& f = fill_state;
    for (int16_t p = 0; p < f.placed_count; ++p) {
        if (f.placed_list[p] != s) continue;
        // The last entry fills the gap, so the order of placed_list is not kept.
        f.placed_list[p] = f.placed_list[--f.placed_count];
        return true;
    }
    return false;
}

bool is_placed(int16_t s) {
    for (int16_t p = 0; p < fill_state.placed_count; ++p)
        if (fill_state.placed_list[p] == s) return true;
    return false;
}

void free_position(int16_t s, int16_t k, bool draw) {
    uint8_t& p = slot_table.pattern[k][s];
    if (draw && has_letter(p)) {
        const CellPos c = slot_cell(s, k);
        draw_cell(c.x, c.y, COLOUR_EMPTY_CELL);
    }
    p = FREE_MARK;
}

// Placed slot s gives up its word and waits in pending_list. The letters
// that other placed slots and the user hold stay.
void empty_placed_slot(int16_t s, bool draw) {
    // A slot that is not placed is left alone, so a second call for the same slot does not put it
    // into pending_list again.
    if (!take_out_of_placed(s)) return;
    fill_state.pending_list[fill_state.pending_count++] = s;
    int16_t j = 0;
    for (int16_t k = 0; k < slot_table.length[s]; ++k) {
        // One pass with j finds all crossings only while crossing_position ascends along the slot.
        if (j < slot_table.crossing_count[s] && slot_table.crossing_position[j][s] == k) {
            const int16_t t = slot_table.crossing_slot[j][s];
            ++j;
            if (is_placed(t)) continue;
            const CellPos c = slot_cell(s, k);
            const int16_t m = position_in(t, c.x, c.y);
            // The crossing slot is not placed, so its copy of the cell is freed too, unless the
            // user fixed it.
            if (m >= 0 && slot_table.fixed_letters[m][t] == 0) free_position(t, m, draw);
        }
        if (slot_table.fixed_letters[k][s] == 0) free_position(s, k, draw);
    }
}

void tick(uint32_t hz, uint32_t ms) {
    if (sound_on) speaker_tone(hz);
    // The wait runs with the sound off too, so the pace stays the same.
    wait_ms(ms);
    speaker_off();
}

} // namespace

void set_letter_at(int px, int py, uint8_t c) {
    int16_t x, y;
    if (!cell_under(px, py, x, y)) return;
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        const int16_t k = position_in(s, x, y);
        if (k < 0) continue;
        // Tests the old value, so a letter fixed over a fixed one does not lower the weight twice.
        if (slot_table.fixed_letters[k][s] == 0) slot_table.weight[s] -= FIXED_WEIGHT;
        // Cells freed here keep showing their letters until the grid is drawn again.
        if (slot_table.pattern[k][s] != c) empty_placed_slot(s, false);
        // Stored last, since the tests above need the old letter.
        slot_table.fixed_letters[k][s] = c;
        slot_table.pattern[k][s] = c;
    }
    hide_pointer();
    draw_cell(x, y, COLOUR_FIXED_LETTER);
    draw_cell_letter(x, y, c);
    tick(SET_TICK_HZ, SET_TICK_MS);
}

void erase_letter_at(int px, int py) {
    int16_t x, y;
    if (!cell_under(px, py, x, y)) return;
    hide_pointer();
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        const int16_t k = position_in(s, x, y);
        if (k < 0) continue;
        if (slot_table.fixed_letters[k][s] != 0) slot_table.weight[s] += FIXED_WEIGHT;
        if (has_letter(slot_table.pattern[k][s])) empty_placed_slot(s, true);
        // empty_placed_slot keeps fixed letters, so the erased one has to be cleared here.
        slot_table.pattern[k][s] = FREE_MARK;
        slot_table.fixed_letters[k][s] = 0;
        draw_cell(x, y, COLOUR_EMPTY_CELL);
    }
    draw_cell(x, y, COLOUR_EMPTY_CELL);
    tick(ERASE_TICK_HZ, ERASE_TICK_MS);
}
