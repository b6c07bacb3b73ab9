#pragma once
// Masks of word searches: a letter code matches itself, FREE_MARK any
// letter, START_MARK any letter that may begin a word. Е and Ё count as one
// letter here, as in crosswords: a user types either for the other.
#include "data/pattern_marks.h"

inline constexpr char LETTER_E = 'T', LETTER_YO = '?';

inline bool same_letter(char a, char b) {
    if (a == LETTER_YO) a = LETTER_E;
    if (b == LETTER_YO) b = LETTER_E;
    return a == b;
}

// Two words of letter codes, NUL-ended, alike but for Е and Ё.
inline bool same_word(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (!same_letter(*a, *b)) return false;
    return *a == *b;
}

inline bool word_fits_mask(const char* mask, const char* word, int length) {
    for (int i = 0; i < length; ++i) {
        const char m = mask[i], w = word[i];
        if (m == FREE_MARK) continue;
        if (m == START_MARK) {
            if (forbidden_at_start(w)) return false;
            continue;
        }
        if (!same_letter(m, w)) return false;
    }
    return true;
}
