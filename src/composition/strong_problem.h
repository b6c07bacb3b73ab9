#pragma once
// The grid in memory as a problem for the strong search: every slot not yet
// placed is a variable; its candidates are the words that fit its pattern
// (fixed letters, letters of placed crossings, the marks where words start)
// and are not placed elsewhere; crossings between two such slots are the
// constraints. Screenless, so that tools use it as the program does.
#include <cstdint>
#include <string>
#include <vector>

#include "composition/strong_search.h"
#include "composition/word_index.h"

// A word that one slot must not take again (one the duplicate-clue check removed).
struct BannedWord {
    int16_t slot;
    std::string letters;
};

void build_strong_problem(const WordIndex& index, const std::vector<BannedWord>& banned,
                          StrongProblem& out);

// A filled result checked on its own: every word one of its variable's
// candidates, the letters of every crossing the same, no word twice.
bool strong_result_holds(const StrongProblem& problem, const StrongResult& result);

// Places the words of a filled result one slot at a time, in variable order,
// as the classic fill places a word (write_slot_word); placed, when given, is
// told of each slot as soon as its word stands (the program draws it there).
// The pending and set-aside lists are emptied.
using StrongSlotPlaced = void (*)(int16_t slot);
void write_strong_result(const StrongProblem& problem, const StrongResult& result,
                         StrongSlotPlaced placed = nullptr);

// The number the grid shows at the slot's first cell (numbered cells counted
// row by row, as the grid is drawn).
int16_t slot_grid_number(int16_t s);

// The pattern of a slot as it stands ("-" free, "=" a word starts there).
std::string slot_pattern(int16_t s);
