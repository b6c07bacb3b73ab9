#pragma once
// The numbered across and down lists of the crossword in memory: the word
// texts (clues) and the answers, as justified running text, page by page.
#include <cstdint>

enum class ListEntry : uint8_t { CLUE, ANSWER };

void output_clue_lists();
void output_answer_lists();

// One direction's list below y; numbers holds each slot's number. Returns
// the y of its last line, or 0 when the output ended (Esc at a page end, or
// the printer failed).
int write_numbered_list(uint8_t direction, const uint8_t* numbers, ListEntry kind, int y);

