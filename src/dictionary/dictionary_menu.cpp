// The dictionary menu and adding words.
#include <cstring>

#include "data/dictionary_texts.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_hooks.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/word_prompt.h"
#include "platform/crash_point.h"
#include "shell/exit.h"
#include "shell/line_input.h"
#include "shell/menu.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

// Echo and list rows run from 10 to 310; a start above that clears the area first.
constexpr int FIRST_ROW = 10, ROW_STEP = 15, LAST_ROW = 315, START_ROW = 320;

void falling_sweep() {
    if (!sound_on) return;
    for (uint32_t hz = 3999; hz >= 2000; --hz) speaker_tone(hz);
    speaker_off();
}

// Counts and dates reach the file as soon as an operation is done with them,
// so that a crash loses nothing that was confirmed on the screen.
void save_catalogue() {
    if (!save_catalogue_if_changed()) {
        show_message(CATALOGUE_WRITE_FAILED);
        clear_status_line();
    }
}

// After each confirmed word: catalogue written and both files synced.
void commit_words() {
    if (!commit_dictionary()) {
        show_message(CATALOGUE_WRITE_FAILED);
        clear_status_line();
    }
}

} // namespace

void dictionary_menu() {
    int16_t m = 0;
    for (;;) {
        m = run_menu(m, DICTIONARY_MENU_X, DICTIONARY_MENU_Y, DICTIONARY_MENU_FRAME,
                     DICTIONARY_MENU_TEXT, DICTIONARY_MENU_FILL, 10, DICTIONARY_MENU_HOT_KEYS,
                     DICTIONARY_MENU_ITEMS);
        switch (m) {
        case 0: add_words(); break;
        case 1: mask_search(); break;
        case 2: text_search(); break;
        case 3: delete_words(); break;
        case 4: show_statistics(); break;
        case 5: list_dictionary(); break;
        case 6:
            open_dictionary(nullptr);
            if (!dictionary_is_open()) exit_program();
            clear_status_line();
            break;
        case 7: merge_dictionary(); break;
        case 8: sort_sections(); break;
        default: return;
        }
        save_catalogue();
    }
}

void add_words() {
    int y = START_ROW;
    for (;;) {
        char word[MAX_WORD_LENGTH + 1];
        if (!ask_word(WORD_PROMPT, false, word)) return;
        const int length = static_cast<int>(std::strlen(word));
        const int s = length - MIN_WORD_LENGTH;
        if (section_full(s)) {
            show_message(SECTION_FULL, length);
            continue;
        }
        // What the echo shows as stored is on disk first: the word, an
        // empty text in place of whatever the slot held, and the count.
        DictionarySection& sec = dictionary.sections[s];
        const int16_t index = sec.word_count;
        write_word(word, s, index);
        if (dictionary.has_clues) write_clue("", s, index);
        ++sec.word_count;
        sec.change_date = today;
        commit_words();
        if (y > LAST_ROW) {
            y = FIRST_ROW;
            clear_work_area();
        }
        set_colour(14);
        print_at(10, y, "%s", word);
        crash_point("word-echoed");
        falling_sweep();
        if (dictionary.has_clues) {
            const char* text;
            do {
                text = input_text(CLUE_PROMPT);
            } while (!text || !*text);
            write_clue(text, s, index);
            commit_words();
            set_colour(14);
            print_at(114, y, clue_format, text);
            crash_point("text-echoed");
            falling_sweep();
        }
        y += ROW_STEP;
    }
}
