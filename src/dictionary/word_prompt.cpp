/*
 * Reads an answer through input_word, refuses null and anything under MIN_WORD_LENGTH, and cuts
 * longer answers to MAX_WORD_LENGTH.
 */
#include "dictionary/word_prompt.h"

#include <cstring>

#include "shell/line_input.h"
#include "shell/messages.h"

bool ask_word(const char* prompt, bool mask, char (&out)[MAX_WORD_LENGTH + 1]) {
    const char* typed = input_word(prompt, mask);
    if (!typed || std::strlen(typed) < static_cast<size_t>(MIN_WORD_LENGTH)) {
        clear_status_line();
        return false;
    }
    std::strncpy(out, typed, MAX_WORD_LENGTH);
    // strncpy writes no NUL behind an answer that fills the limit.
    out[MAX_WORD_LENGTH] = 0;
    return true;
}
