/*
 * Finds where a line breaks and how its blanks make up the missing columns; the text itself is not
 * changed.
 */
#include "crossword/justification.h"

int line_break(const char* text, int len, int width) {
    for (int k = width < len ? width : len - 1; k >= 0; --k)
        if (text[k] == ' ') return k;
    return width;
}

BlankWidening widen_blanks(const char* text, int k, int width) {
    int blanks = 0;
    for (int i = 0; i < k; ++i)
        if (text[i] == ' ') ++blanks;
    const int missing = width - k;
    if (blanks == 0 || missing <= 0) return {};
    // With width 76, k = 70 and 4 blanks, 6 columns are missing: extra is 1 and t is 3, so blanks
    // 3 and 4 get one more.
    return {missing / blanks, blanks - missing % blanks + 1};
}
