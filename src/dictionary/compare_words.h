#pragma once
// Words in the program's alphabetical order.
#include <cstdint>

// -1, 0 or 1 as a sorts before, equal to or after b. The end of a word
// ranks after every letter; bytes that are no letter code rank after the
// letters, by byte value, so that two different words never compare equal.
int compare_words(const char* a, const char* b);

// The same order as plain bytes: a word's sort key compares with memcmp as
// the words compare. Bytes from the word's end on are KEY_END.
inline constexpr int SORT_KEY_SIZE = 16;
inline constexpr uint8_t KEY_END = 255;
struct SortKey {
    uint8_t rank[SORT_KEY_SIZE];
};
SortKey sort_key(const char* word, int length);
// The word of a key (length letters and a NUL).
void key_word(const SortKey& key, int length, char* out);
