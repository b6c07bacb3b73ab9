#pragma once
// The open dictionary read by section: the words and clues the fill and the
// clue lists look up.
#include <cstdint>

// Words stored in a section (0 for a section that has none or a broken count).
int16_t section_word_count(int section);
// Word index of section, NUL-terminated, in text_buffer until its next use.
const char* section_word(int section, int16_t index);
// Words from index on where they lie in memory (see words_in_place): *first
// points at the letters of word index, the next words follow without gaps;
// returns how many do (never past the section's last word).
int16_t section_words_in_place(int section, int16_t index, const char** first);
// Text record of that word, in text_buffer likewise; only with clue texts.
const char* section_clue(int section, int16_t index);
bool dictionary_has_clues();
