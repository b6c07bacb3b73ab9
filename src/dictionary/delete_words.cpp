// Deleting words: the section's last word, with its text, moves into the gap.
#include <cstring>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "devices/speaker.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_journal.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/word_mask.h"
#include "dictionary/word_prompt.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

void rising_sweep() {
    if (!sound_on) return;
    for (uint32_t hz = 2001; hz <= 4000; ++hz) speaker_tone(hz);
    speaker_off();
}

// Index of the last occurrence of word in section s (Е and Ё as one), or -1.
int32_t last_occurrence(int s, const char* word) {
    for (int32_t k = dictionary.sections[s].word_count - 1; k >= 0; --k)
        if (same_word(read_word(s, k), word)) return k;
    return -1;
}

} // namespace

void delete_words() {
    for (;;) {
        char word[MAX_WORD_LENGTH + 1];
        if (!ask_word(WORD_PROMPT, false, word)) return;
        const int s = static_cast<int>(std::strlen(word)) - MIN_WORD_LENGTH;
        const int32_t last = dictionary.sections[s].word_count - 1;
        const int32_t k = last >= 0 ? last_occurrence(s, word) : -1;
        if (k < 0) {
            show_message(WORD_NOT_FOUND, word);
            continue;
        }
        // The move and the lower count reach the files together, so that a
        // crash can neither lose the last word nor give it another text.
        DictionaryChange change;
        if (k != last) {
            char moved[MAX_WORD_LENGTH + 1];
            std::strncpy(moved, read_word(s, last), MAX_WORD_LENGTH);
            moved[MAX_WORD_LENGTH] = 0;
            change.set_word(s, k, moved);
            if (dictionary.has_clues) change.set_clue(s, k, read_clue(s, last));
        }
        change.sections[s].word_count = static_cast<int16_t>(last);
        change.sections[s].change_date = today;
        if (!commit_change(change)) {
            show_change_failure();
            continue;
        }
        rising_sweep();
    }
}
