// Listing one section from a chosen word on, or the whole dictionary.
#include "data/dictionary_operation_texts.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/number_answer.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"

namespace {
constexpr int START_ROW = 320;
}

// Here first counts from 0. Nothing to list gives 0 just as Esc does, so callers can treat 0 as no
// page left to wait on.
int list_section(int s, int y, int32_t first) {
    if (dictionary.sections[s].word_count <= first) return 0;
    for (int32_t k = first; k < dictionary.sections[s].word_count; ++k) {
        y = show_word_line(s, k, y);
        if (y == 0) return 0;
    }
    return y;
}

void list_dictionary() {
    const char* answer = input_line(LISTING_PROMPT, false);
    if (!answer) {
        clear_status_line();
        return;
    }
    const char* p = answer;
    const int32_t n = read_decimal(p);
    int y = START_ROW;
    if (n >= MIN_WORD_LENGTH && n <= MAX_WORD_LENGTH) {
        const int32_t k = read_decimal(p);
        const int s = n - MIN_WORD_LENGTH;
        // Said rather than shown as nothing at all.
        if (dictionary.sections[s].word_count <= 0) show_message(SECTION_EMPTY, n);
        // The user counts words from 1, the section from 0: 5 starts at index 4, while 0 and 1
        // both start at index 0.
        y = list_section(s, START_ROW, k > 1 ? k - 1 : 0);
    } else {
        bool any = false;
        // The row is handed from section to section, so a short one is followed on the same page;
        // a 0 from Esc ends the whole listing.
        for (int s = 0; s < SECTION_COUNT && y != 0; ++s) {
            if (dictionary.sections[s].word_count <= 0) continue;
            any = true;
            y = list_section(s, y, 0);
        }
        if (!any) {
            show_message(DICTIONARY_EMPTY);
            // The message replaces the list, so the final key wait is skipped.
            y = 0;
        }
    }
    clear_status_line();
    if (y != 0) wait_key();
}
