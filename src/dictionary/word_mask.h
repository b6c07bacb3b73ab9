#pragma once
// Masks of word searches: a letter code matches itself, FREE_MARK any
// letter, START_MARK any letter that may begin a word.
#include "data/pattern_marks.h"

inline bool word_fits_mask(const char* mask, const char* word, int length) {
    for (int i = 0; i < length; ++i) {
        const char m = mask[i], w = word[i];
        if (m == FREE_MARK) continue;
        if (m == START_MARK) {
            if (forbidden_at_start(w)) return false;
            continue;
        }
        if (m != w) return false;
    }
    return true;
}
