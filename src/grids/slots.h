#pragma once
// The slot table (the runs of letter cells that take one word each) and the
// fill bookkeeping that goes with it.
#include <cstdint>

#include "data/pattern_marks.h"
#include "data/word_limits.h"
#include "grids/grid.h"

inline constexpr int16_t MAX_SLOTS = 62;

inline constexpr uint8_t ACROSS = 0; // column grows
inline constexpr uint8_t DOWN = 1;   // row grows

// Each field is its own array of MAX_SLOTS; the two-dimensional ones are
// position-major ([k][s] lies at k * MAX_SLOTS + s), the order crossword files keep.
struct SlotTable {
    int16_t slot_count;
    int16_t length[MAX_SLOTS];
    int16_t row[MAX_SLOTS];
    int16_t column[MAX_SLOTS];
    uint8_t direction[MAX_SLOTS];
    int16_t crossing_count[MAX_SLOTS];
    int16_t crossing_position[MAX_WORD_LENGTH][MAX_SLOTS]; // ascending
    int16_t crossing_slot[MAX_WORD_LENGTH][MAX_SLOTS];
    int16_t weight[MAX_SLOTS]; // lower is filled first
    uint8_t has_adjacent_crossings[MAX_SLOTS];
    uint8_t pattern[MAX_WORD_LENGTH][MAX_SLOTS];
    uint8_t fixed_letters[MAX_WORD_LENGTH][MAX_SLOTS]; // 0 or a letter the user typed
};

extern SlotTable slot_table;

// The three slot lists of the fill; every slot stands in exactly one between passes.
struct FillState {
    int16_t pending_list[MAX_SLOTS];
    int16_t pending_count;
    int16_t set_aside_list[MAX_SLOTS];
    int16_t set_aside_count;
    int16_t placed_list[MAX_SLOTS];
    int16_t placed_count;
};

extern FillState fill_state;

// How often in a row the fill picked the same word for a slot; not saved with
// crosswords, zeroed by each new analysis.
extern uint8_t repeat_count[MAX_SLOTS];

struct CellPos {
    int16_t x, y;
};

// One slot's fields gathered from the table's arrays (a view, not a copy).
struct Slot {
    int16_t s;
    int16_t& length() const { return slot_table.length[s]; }
    int16_t& row() const { return slot_table.row[s]; }
    int16_t& column() const { return slot_table.column[s]; }
    uint8_t& direction() const { return slot_table.direction[s]; }
    int16_t& crossing_count() const { return slot_table.crossing_count[s]; }
    int16_t& crossing_position(int j) const { return slot_table.crossing_position[j][s]; }
    int16_t& crossing_slot(int j) const { return slot_table.crossing_slot[j][s]; }
    int16_t& weight() const { return slot_table.weight[s]; }
    uint8_t& has_adjacent_crossings() const { return slot_table.has_adjacent_crossings[s]; }
    uint8_t& pattern(int k) const { return slot_table.pattern[k][s]; }
    uint8_t& fixed_letters(int k) const { return slot_table.fixed_letters[k][s]; }
};

inline Slot slot(int16_t s) {
    return Slot{s};
}

// Cell of position k of slot s (0 <= k < length).
CellPos slot_cell(int16_t s, int16_t k);

// pending_list = 0 .. slot_count - 1, the other lists empty, every repeat_count 0.
void reset_fill_state();

// Places a word (the slot's length of letter codes) in slot s: its letters,
// the same letters in the crossing slots' cells, s at the end of the placed
// list. The fill and the tools place every word through it.
void write_slot_word(int16_t s, const uint8_t* word);

enum class SlotAnalysis : uint8_t {
    OK,
    BAD_LENGTH, // a run from a numbered cell shorter than 3 or longer than 13
};

// The analysis without the fatal exit, for callers and tests that handle it:
// clears patterns and fixed letters, finds the slots, their crossings and
// weights, and resets the fill state. On BAD_LENGTH the table is unusable.
SlotAnalysis try_analyse_slots();

// try_analyse_slots; a run of a length no word can have ends the program with its message.
void analyse_slots();
// The numbers of the slots: those of their start cells, counted row by row
// over the numbered cells, as the grid is drawn (MAX_SLOTS entries; 0 for a
// slot whose first cell carries no number).
void number_slots(uint8_t* numbers);

// The steps of the analysis, for the generator and tests that need one of them.
void clear_slot_table();
// Finds the slots of the grid into the cleared table; stops silently at MAX_SLOTS.
SlotAnalysis search_slots();
void find_crossings();
void weigh_slots();
