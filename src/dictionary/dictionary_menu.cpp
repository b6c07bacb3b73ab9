// The dictionary menu and adding words.
#include <cstring>

#include "data/dictionary_texts.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_hooks.h"
#include "dictionary/dictionary_operations.h"
#include "shell/line_input.h"
#include "shell/menu.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/exit.h"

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
        const char* typed = input_word(WORD_PROMPT, false);
        if (!typed || std::strlen(typed) < static_cast<size_t>(MIN_WORD_LENGTH)) {
            clear_status_line();
            return;
        }
        char word[MAX_WORD_LENGTH + 1];
        std::strncpy(word, typed, MAX_WORD_LENGTH);
        word[MAX_WORD_LENGTH] = 0;
        const int length = static_cast<int>(std::strlen(word));
        const int s = length - MIN_WORD_LENGTH;
        if (section_full(s)) {
            show_message(SECTION_FULL, length);
            continue;
        }
        DictionarySection& sec = dictionary.sections[s];
        write_word(word, s, sec.word_count);
        if (y > LAST_ROW) {
            y = FIRST_ROW;
            clear_work_area();
        }
        set_colour(14);
        print_at(10, y, "%s", word);
        falling_sweep();
        ++sec.word_count;
        sec.change_date = today;
        if (dictionary.has_clues) {
            const char* text;
            do {
                text = input_text(CLUE_PROMPT);
            } while (!text || !*text);
            write_clue(text, s, sec.word_count - 1);
            set_colour(14);
            print_at(114, y, clue_format, text);
            falling_sweep();
        }
        y += ROW_STEP;
        save_catalogue();
    }
}
