#pragma once
// The check that no two placed words of a complete crossword share a clue,
// or have clues that say the same thing.
#include <cstdint>

#include "grids/slots.h"

inline constexpr int CLUE_TEXT_SIZE = 64;

// Per fill run: the clue of each slot's word, read again only when stale.
struct ClueMemory {
    uint8_t clue_stale[MAX_SLOTS];
    char clue_text[MAX_SLOTS][CLUE_TEXT_SIZE];
};

extern ClueMemory clue_memory;

enum class DuplicateCheck : uint8_t { DONE, ABORTED };

// Called with every slot placed and clue texts at hand. After DONE the next
// pass holds the emptied slot, if any; ABORTED is Esc while reading the clues.
DuplicateCheck check_duplicate_clues();

// 1 when the first word of a longer than 3 bytes and free of the skip
// fragments, and every longer word of a before it, occur in b followed by a
// blank, and that word holds no veto fragment. 0 when a runs out of words.
int clues_similar(const char* a, const char* b);

// Flashes a slot's cells (exclusive-or, so twice restores them).
void toggle_slot_highlight(int16_t s);
