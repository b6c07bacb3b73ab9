#pragma once
#include "data/word_limits.h"

// Asks for a word (or, with mask, a mask) on the status line and copies it
// out of the editor's buffer, which later reads reuse. False, with the status
// line cleared, when the answer is empty or shorter than a word.
bool ask_word(const char* prompt, bool mask, char (&out)[MAX_WORD_LENGTH + 1]);
