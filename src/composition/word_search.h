#pragma once
// One step of the fill: finding a word for a slot of the pending list, and
// writing it into the slot and its crossings.
#include <cstdint>

#include "grids/slots.h"

inline constexpr int CANDIDATE_LIMIT = 5;
inline constexpr int DEAD_PATTERN_RING = 16;
inline constexpr int REPEAT_LIMIT = 4;
inline constexpr int LOG_LINES = 30;
inline constexpr uint16_t LOG_COUNT_LIMIT = 65530;
inline constexpr int WORD_BUFFER = MAX_WORD_LENGTH + 1;

// What the search remembers between steps; not saved with crosswords.
struct SearchMemory {
    char last_word[MAX_SLOTS][WORD_BUFFER]; // kept across grids and runs
    // Patterns of a slot for which the dictionary has no word, in a ring.
    char dead_patterns[MAX_SLOTS][DEAD_PATTERN_RING][WORD_BUFFER];
    int16_t dead_next[MAX_SLOTS];
    int16_t dead_count[MAX_SLOTS];
    // The last failure came from the dead patterns or the repeat rule.
    uint8_t stuck;
    // The word the duplicate-clue check removed last.
    char removed_duplicate[WORD_BUFFER];
    uint16_t log_count;
    int16_t log_y;
};

extern SearchMemory search_memory;

enum PickResult : int16_t {
    PICK_BACKTRACK = 0, // letters from crossing words are in the way
    PICK_FOUND = 1,     // the word is in text_buffer for place_word
    PICK_STOP = 2,      // a dead end the user must resolve
};

// Looks for a word for slot pending_list[i].
int16_t pick_word(int16_t i);
// Told of every scan of pick_word: the section, the slot's pattern, the
// index it began at and how many words it compared (for the benchmark that
// weighs the fill's steps against the scans alone).
using PickObserver = void (*)(int section, const char* pattern, int16_t start, int16_t visited);
void set_pick_observer(PickObserver observer);

// Puts the word in text_buffer into slot pending_list[i] and its crossings,
// and shows it.
void place_word(int16_t i);
// Draws the word just placed in slot s, and the progress line.
void show_placed_word(int16_t s);

// The log of patterns without a word, in the left panel of the fill screen.
void log_unmatched_pattern(int16_t s);
void mark_log_line(int16_t y);

// What the search forgets when a fill run starts: the log, the dead patterns.
void reset_run_memory();

// Whether word (at least the slot's length) fits the slot's pattern.
bool pattern_fits(int16_t s, const char* word);
// Whether the slot holds a letter that a crossing word put there.
bool holds_unfixed_letter(int16_t s);
