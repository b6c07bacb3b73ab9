/*
 * Shows the crossword menu again and again and passes each choice to the dialogue or output behind
 * it, until a value without a case of its own, such as BACK, ends the loop. The output device is
 * switched here: toggle_device flips output_to_printer and rewrites the label inside the menu's
 * own text, so flag and label have to change together.
 */
#include "crossword/crossword_menu.h"

#include <cstring>

#include "crossword/catalogue.h"
#include "crossword/crossword_dialogues.h"
#include "crossword/grid_output.h"
#include "crossword/hardcopy.h"
#include "crossword/word_lists.h"
#include "data/crossword_texts.h"
#include "shell/menu.h"

namespace {

// The menu's own copies of its texts: the device label is written into them,
// and it keeps its state for the whole run.
char item_text[CROSSWORD_MENU_COUNT][CROSSWORD_ITEM_LENGTH + 1];
const char* item_pointers[CROSSWORD_MENU_COUNT];

// The values serve both as indexes into the item texts and as cases of the switch, so their order
// must be that of CROSSWORD_MENU_ITEMS.
enum Entry : int16_t {
    LOAD,
    SAVE,
    DELETE,
    CATALOGUE,
    DEVICE,
    EMPTY_GRID,
    FILLED_GRID,
    CLUES,
    ANSWERS,
    BACK
};

// Copies only once: a later copy would bring back the first device label while output_to_printer
// kept its value.
void set_up_texts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int e = 0; e < CROSSWORD_MENU_COUNT; ++e) {
        std::memcpy(item_text[e], CROSSWORD_MENU_ITEMS[e], CROSSWORD_ITEM_LENGTH + 1);
        item_pointers[e] = item_text[e];
    }
}

void toggle_device() {
    output_to_printer = !output_to_printer;
    const char* label = output_to_printer ? DEVICE_PRINTER_LABEL : DEVICE_SCREEN_LABEL;
    // Copied without its terminating null, so whatever follows the label in the item stays.
    std::memcpy(item_text[DEVICE] + DEVICE_LABEL_COLUMN, label, std::strlen(label));
}

} // namespace

void crossword_menu() {
    set_up_texts();
    int16_t current = 0;
    for (;;) {
        // The last choice goes back in, so the menu reopens on the entry just used.
        current = run_menu(current, CROSSWORD_MENU_X, CROSSWORD_MENU_Y, CROSSWORD_MENU_FRAME,
                           CROSSWORD_MENU_TEXT, CROSSWORD_MENU_FILL, CROSSWORD_MENU_COUNT,
                           CROSSWORD_MENU_HOT_KEYS, item_pointers);
        switch (current) {
        case LOAD: load_crossword_file(CrosswordFileMode::LOAD); break;
        case SAVE: save_crossword(); break;
        case DELETE: load_crossword_file(CrosswordFileMode::DELETE); break;
        case CATALOGUE: list_crosswords(); break;
        case DEVICE: toggle_device(); break;
        case EMPTY_GRID: output_empty_grid(); break;
        case FILLED_GRID: output_filled_grid(); break;
        case CLUES: output_clue_lists(); break;
        case ANSWERS: output_answer_lists(); break;
        default: return;
        }
    }
}
