/*
 * Detects unsaved work by comparing whole encodings: the bytes kept at the last save or load
 * against a fresh encoding of the crossword in memory.
 */
#include "crossword/saved_state.h"

#include <vector>

#include "crossword/crossword_file.h"

namespace {
std::vector<uint8_t> saved_bytes;

bool holds_work() {
    if (grid.grid_source == GRID_NONE) return false;
    if (fill_state.placed_count > 0) return true;
    for (int s = 0; s < slot_table.slot_count && s < MAX_SLOTS; ++s)
        for (int k = 0; k < slot_table.length[s] && k < MAX_WORD_LENGTH; ++k)
            if (slot_table.fixed_letters[k][s] != 0) return true;
    return false;
}
} // namespace

void remember_saved_crossword() {
    saved_bytes = encode_crossword(current_crossword());
}

// The work test runs first, so a grid without words or fixed letters is not even encoded.
bool crossword_has_unsaved_changes() {
    return holds_work() && encode_crossword(current_crossword()) != saved_bytes;
}
