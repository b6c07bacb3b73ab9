/*
 * Finds the runs of letter cells that take words, records where they cross and weighs how early
 * each should be filled, all in the shared slot_table and fill_state. try_analyse_slots shows the
 * order the steps need: clear, search, crossings, weights, reset, as the later ones read what the
 * earlier ones stored. write_slot_word then relies on the crossing lists to keep the patterns of
 * crossing slots in step as words are placed.
 */
#include "grids/slots.h"

#include <cstring>
#include <initializer_list>

#include "data/grid_texts.h"
#include "shell/exit.h"
#include "shell/messages.h"

SlotTable slot_table;
FillState fill_state;
uint8_t repeat_count[MAX_SLOTS];

namespace {

// The limits of the field, whatever the row counts say.
int16_t rows_in_use() {
    return grid.row_count < 0 ? 0 : (grid.row_count > MAX_ROWS ? MAX_ROWS : grid.row_count);
}
int16_t width_of_row(int y) {
    int16_t w = grid.row_width[y];
    return w < 0 ? 0 : (w > MAX_COLUMNS ? MAX_COLUMNS : w);
}

// Length of the run from (x, y) and START_MARKs for its later numbered cells.
int16_t measure_run(int16_t s, int x, int y, uint8_t direction, int limit) {
    int16_t n = 0;
    int cx = x, cy = y;
    while ((direction == ACROSS ? cx : cy) < limit && letter_cell_at(cx, cy)) {
        // The run's own first cell gets no mark. An overlong run is still counted to its end so
        // that search_slots can reject it, and the length test keeps the marks inside pattern
        // meanwhile.
        if (n > 0 && n < MAX_WORD_LENGTH && cell_at(cx, cy) == CELL_NUMBERED)
            slot_table.pattern[n][s] = START_MARK;
        ++n;
        if (direction == ACROSS)
            ++cx;
        else
            ++cy;
    }
    return n;
}

} // namespace

CellPos slot_cell(int16_t s, int16_t k) {
    if (slot_table.direction[s] == ACROSS)
        return {static_cast<int16_t>(slot_table.column[s] + k), slot_table.row[s]};
    return {slot_table.column[s], static_cast<int16_t>(slot_table.row[s] + k)};
}

void reset_fill_state() {
    const int16_t n = slot_table.slot_count;
    // The unused tail is filled with 0: five slots give 0 1 2 3 4 0 0 and so on.
    for (int16_t s = 0; s < MAX_SLOTS; ++s) fill_state.pending_list[s] = s < n ? s : 0;
    std::memset(fill_state.set_aside_list, 0, sizeof fill_state.set_aside_list);
    std::memset(fill_state.placed_list, 0, sizeof fill_state.placed_list);
    fill_state.pending_count = n;
    fill_state.set_aside_count = 0;
    fill_state.placed_count = 0;
    std::memset(repeat_count, 0, sizeof repeat_count);
}

void write_slot_word(int16_t s, const uint8_t* word) {
    for (int16_t k = 0; k < slot_table.length[s]; ++k) slot_table.pattern[k][s] = word[k];
    // Only placed_list changes here; the pending and set-aside lists and their counts are left to
    // the caller.
    fill_state.placed_list[fill_state.placed_count++] = s;
    for (int16_t j = 0; j < slot_table.crossing_count[s]; ++j) {
        const int16_t t = slot_table.crossing_slot[j][s];
        // j is the crossing as s lists it, e the same crossing as t lists it. If position 2 of s
        // meets position 4 of t, pattern[4][t] takes the letter of pattern[2][s]. Two runs at
        // right angles share at most one cell, so the first match ends the search.
        for (int16_t e = 0; e < slot_table.crossing_count[t]; ++e) {
            if (slot_table.crossing_slot[e][t] != s) continue;
            slot_table.pattern[slot_table.crossing_position[e][t]][t] =
                slot_table.pattern[slot_table.crossing_position[j][s]][s];
            break;
        }
    }
}

void clear_slot_table() {
    // These arrays are later written only in places, so old marks would survive without the
    // clearing. Length, row, column and direction need none, since search_slots sets them for each
    // slot it finds.
    std::memset(slot_table.pattern, FREE_MARK, sizeof slot_table.pattern);
    std::memset(slot_table.fixed_letters, 0, sizeof slot_table.fixed_letters);
    std::memset(slot_table.has_adjacent_crossings, 0, sizeof slot_table.has_adjacent_crossings);
    std::memset(repeat_count, 0, sizeof repeat_count);
    slot_table.slot_count = 0;
}

SlotAnalysis search_slots() {
    const int16_t rows = rows_in_use();
    for (int16_t y = 0; y < rows; ++y) {
        const int16_t width = width_of_row(y);
        for (int16_t x = 0; x < width; ++x) {
            if (cell_at(x, y) != CELL_NUMBERED) continue;
            // Across before down, so a shared start cell gives the across slot the lower number.
            for (uint8_t d : {ACROSS, DOWN}) {
                // A run starts where the next cell in its direction is a letter cell and the
                // previous one is not, or lies outside the grid. A numbered cell in the middle of
                // an across run can therefore still start a down run.
                const bool starts = d == ACROSS ? x != width - 1 && letter_cell_at(x + 1, y) &&
                                                      (x == 0 || !letter_cell_at(x - 1, y))
                                                : y != rows - 1 && letter_cell_at(x, y + 1) &&
                                                      (y == 0 || !letter_cell_at(x, y - 1));
                if (!starts) continue;
                const int16_t s = slot_table.slot_count;
                const int16_t n = measure_run(s, x, y, d, d == ACROSS ? width : rows);
                // One bad run ends the whole search: two letter cells in a row from a numbered
                // cell give n = 2 and BAD_LENGTH. The slot is not counted then, though marks for
                // it may already be written.
                if (n < MIN_WORD_LENGTH || n > MAX_WORD_LENGTH) return SlotAnalysis::BAD_LENGTH;
                slot_table.length[s] = n;
                slot_table.row[s] = y;
                slot_table.column[s] = x;
                slot_table.direction[s] = d;
                // Runs past the 62nd do not exist for the program.
                if (++slot_table.slot_count == MAX_SLOTS) return SlotAnalysis::OK;
            }
        }
    }
    return SlotAnalysis::OK;
}

// Works in three passes over one map of cells: across slots enter their numbers, down slots read
// these and put their own in place, and across slots then read what replaced theirs. For a cell
// shared by across slot 0 and down slot 3, slot 3 lists 0 and slot 0 lists 3. As k rises in each
// pass, the crossing positions come out ascending, which weigh_slots needs.
void find_crossings() {
    constexpr int16_t NO_SLOT = MAX_SLOTS;
    int16_t map[CELL_COUNT];
    for (int16_t& m : map) m = NO_SLOT;
    const int16_t n = slot_table.slot_count;
    for (int16_t s = 0; s < n; ++s) {
        // Zeroed before the direction test, because append counts up from here for down slots as
        // well.
        slot_table.crossing_count[s] = 0;
        if (slot_table.direction[s] != ACROSS) continue;
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            CellPos c = slot_cell(s, k);
            map[cell_index(c.x, c.y)] = s;
        }
    }
    auto append = [](int16_t s, int16_t k, int16_t other) {
        int16_t& count = slot_table.crossing_count[s];
        slot_table.crossing_position[count][s] = k;
        slot_table.crossing_slot[count][s] = other;
        ++count;
    };
    for (int16_t s = 0; s < n; ++s) {
        if (slot_table.direction[s] != DOWN) continue;
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            CellPos c = slot_cell(s, k);
            int16_t& m = map[cell_index(c.x, c.y)];
            if (m != NO_SLOT) append(s, k, m);
            m = s;
        }
    }
    for (int16_t s = 0; s < n; ++s) {
        if (slot_table.direction[s] != ACROSS) continue;
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            CellPos c = slot_cell(s, k);
            const int16_t m = map[cell_index(c.x, c.y)];
            // A cell that still holds s was not taken over by a down slot, so nothing crosses
            // there.
            if (m != s) append(s, k, m);
        }
    }
}

void weigh_slots() {
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        const int16_t count = slot_table.crossing_count[s];
        if (count == 0) {
            // A crossed slot reaches at most 36 (length 6, one crossing), so slots without
            // crossings weigh more than all others.
            slot_table.weight[s] = 100;
            continue;
        }
        const int16_t len = slot_table.length[s];
        // 16-bit arithmetic; C++ division truncates towards zero, as the weights expect.
        int16_t w = static_cast<int16_t>(static_cast<int16_t>(len * (12 - len)) / count);
        // Each pair of crossings in neighbouring cells takes 3 off. Length 7 with crossings at 0,
        // 2 and 3 gives 35 / 3 = 11, then 8 for the pair 2 and 3.
        for (int16_t j = 1; j < count; ++j) {
            if (slot_table.crossing_position[j][s] - slot_table.crossing_position[j - 1][s] < 2) {
                w = static_cast<int16_t>(w - 3);
                slot_table.has_adjacent_crossings[s] = 1;
            }
        }
        slot_table.weight[s] = w;
    }
}

SlotAnalysis try_analyse_slots() {
    clear_slot_table();
    // Leaving here keeps the crossing lists, weights and slot lists of the previous analysis,
    // which do not match the new slots.
    if (search_slots() != SlotAnalysis::OK) return SlotAnalysis::BAD_LENGTH;
    find_crossings();
    weigh_slots();
    reset_fill_state();
    return SlotAnalysis::OK;
}

void analyse_slots() {
    if (try_analyse_slots() == SlotAnalysis::OK) return;
    show_message("%s", BAD_SLOT_LENGTH_TEXT);
    exit_program();
}

void number_slots(uint8_t* numbers) {
    std::memset(numbers, 0, MAX_SLOTS);
    const int16_t slots = slot_table.slot_count > MAX_SLOTS ? MAX_SLOTS : slot_table.slot_count;
    int n = 0;
    const int16_t rows = grid.row_count > MAX_ROWS ? MAX_ROWS : grid.row_count;
    for (int16_t y = 0; y < rows; ++y) {
        const int16_t width = grid.row_width[y] > MAX_COLUMNS ? MAX_COLUMNS : grid.row_width[y];
        for (int16_t x = 0; x < width; ++x) {
            if (cell_at(x, y) != CELL_NUMBERED) continue;
            // Counts each numbered cell even if no slot starts there, so the slots' numbers may
            // have gaps. An across and a down slot with the same start cell share one number.
            ++n;
            for (int16_t s = 0; s < slots; ++s)
                if (slot_table.column[s] == x && slot_table.row[s] == y)
                    numbers[s] = static_cast<uint8_t>(n);
        }
    }
}
