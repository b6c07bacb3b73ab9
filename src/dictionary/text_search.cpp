// Finding words by fragments of their texts.
#include <cstring>

#include "data/dictionary_operation_texts.h"
#include "data/dictionary_texts.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/text_query.h"
#include "shell/keys.h"
#include "shell/letters.h"
#include "shell/line_input.h"
#include "shell/messages.h"

namespace {
constexpr int START_ROW = 320;
enum class Ended { NORMALLY, AT_PAGE_END, BY_ESCAPE };
} // namespace

void text_search() {
    if (!dictionary.has_clues) {
        show_message(NO_TEXTS_HERE);
        clear_status_line();
        return;
    }
    for (;;) {
        const char* typed = input_text(QUERY_PROMPT);
        // Null and an empty answer both leave the search; after any other answer the loop comes
        // back to this prompt.
        if (!typed || !*typed) {
            clear_status_line();
            return;
        }
        const TextQuery query = parse_text_query(typed);
        int y = START_ROW;
        bool found = false;
        Ended ended = Ended::NORMALLY;
        // The break in the inner loop leaves one section only; the test of ended keeps the
        // sections behind it from being searched.
        for (int s = 0; s < SECTION_COUNT && ended == Ended::NORMALLY; ++s) {
            for (int32_t k = 0; k < dictionary.sections[s].word_count; ++k) {
                if (poll_key_during_work() == KEY_ESCAPE) {
                    ended = Ended::BY_ESCAPE;
                    break;
                }
                char text[CLUE_RECORD_SIZE];
                // read_clue hands out the shared text_buffer, so the record is copied before
                // normalise_string changes it. The copy takes the whole record size, however short
                // the text is.
                std::memcpy(text, read_clue(s, k), sizeof text);
                if (!text_matches(query, normalise_string(text))) continue;
                found = true;
                y = show_word_line(s, k, y);
                if (y == 0) {
                    ended = Ended::AT_PAGE_END;
                    break;
                }
            }
        }
        // Escape goes straight back to the prompt, without a message or a wait for a key, even
        // when words have been shown.
        if (ended == Ended::BY_ESCAPE) continue;
        if (!found)
            show_message(NO_SUCH_WORDS);
        else if (ended == Ended::NORMALLY)
            wait_key();
    }
}
