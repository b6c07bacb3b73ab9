#pragma once
// The order in which a pass fills its slots, and the undoing of words when a
// slot finds none: a crossing slot is emptied and set aside for the next pass.
#include <cstdint>

// Sorts the pending slots by weight, longer slots first among equal weights
// (with some chance, so equal slots do not always come in the same order).
void order_pending_list();

// After pick_word(i) failed: empties a crossing slot of the failing one. With
// every slot placed (the duplicate-clue check), i is the slot to empty.
void backtrack(int16_t i);
// The placed crossing slot of f to empty; -1 when f has none.
int16_t choose_slot_to_undo(int16_t f);
// Empties slot u, keeping the letters that the user or other placed words hold,
// and sets it aside.
void unplace_slot(int16_t u);
// Shows slot u's letters as they are now, and the progress line.
void redraw_slot(int16_t u);

// A run stops at step i: the rest of the pass and the set-aside slots wait
// for the next run.
void stop_fill(int16_t i);
// The set-aside slots become the next pass.
void start_next_pass();

// Place of a letter code in the order rule B prefers; 33 for other bytes.
int16_t letter_place(uint8_t code);
bool in_placed_list(int16_t s);
// Whether some position of the slot is free (either mark).
bool has_free_position(int16_t s);
