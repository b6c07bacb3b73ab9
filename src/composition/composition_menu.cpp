/*
 * Runs the composition menu: it picks the grid, toggles the letter display and step mode, and
 * starts the grid editor or a fill. The menu lines are copied once into writable buffers, and the
 * label and switch functions overwrite fixed columns in them, so the next run_menu call receives
 * the new text through the same pointers. Choosing a grid number only records it and marks the
 * grid as not loaded.
 */
#include "composition/composition_menu.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "data/composition_texts.h"
#include "grids/grid.h"
#include "grids/grid_drawing.h"
#include "grids/grid_editor.h"
#include "shell/line_input.h"
#include "shell/menu.h"
#include "shell/messages.h"

namespace {

// The menu's own copies of its texts: labels and switches are written into them.
char item_text[COMPOSITION_MENU_COUNT][COMPOSITION_ITEM_LENGTH + 1];
const char* item_pointers[COMPOSITION_MENU_COUNT];
// Kept between visits, so the menu is entered again with the last choice.
int16_t current = 0;

// The order must match COMPOSITION_MENU_ITEMS, because these values index item_text and are
// compared with what run_menu returns.
enum Entry : int16_t { GRID_NUMBER, SHOW_LETTERS, STEP_MODE, EDIT_GRID, FILL, BACK };

void set_up_texts() {
    static bool done = false;
    // A second copy would wipe the switch states already written into the texts.
    if (done) return;
    done = true;
    for (int e = 0; e < COMPOSITION_MENU_COUNT; ++e) {
        std::memcpy(item_text[e], COMPOSITION_MENU_ITEMS[e], COMPOSITION_ITEM_LENGTH + 1);
        item_pointers[e] = item_text[e];
    }
}

void write_label() {
    char* t = item_text[GRID_NUMBER];
    // The whole field is blanked first, so that a shorter label leaves nothing of a longer one
    // behind.
    std::memset(t + GRID_LABEL_FIRST, ' ', GRID_LABEL_LAST - GRID_LABEL_FIRST + 1);
    t[GRID_LABEL_LAST + 1] = 0;
    if (grid.grid_source == GRID_FROM_GENERATOR) {
        std::memcpy(t + GRID_LABEL_FIRST, GENERATOR_LABEL, std::strlen(GENERATOR_LABEL));
    } else if (grid.grid_source == GRID_FROM_CROSSWORD) {
        std::memcpy(t + CROSSWORD_LABEL_COLUMN, CROSSWORD_LABEL, std::strlen(CROSSWORD_LABEL));
    } else {
        char digits[8];
        const int n = std::snprintf(digits, sizeof digits, "%d", grid.grid_number);
        // Right-aligned so that the last digit lands in column GRID_LABEL_LAST: the two digits of
        // 12 start one column before it.
        std::memcpy(t + GRID_LABEL_LAST + 1 - n, digits, static_cast<size_t>(n));
    }
}

void write_switch(int16_t entry, bool on) {
    std::memcpy(item_text[entry] + SWITCH_COLUMN, on ? SWITCH_ON : SWITCH_OFF, 2);
}

// What atoi gives, for numbers a grid number can hold; 0 for anything else.
int16_t typed_number(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Tested after each digit, so value cannot overflow however long the input is. 40000
        // passes 32767 at its fifth digit and gives 0, which the caller does not accept as a grid
        // number.
        if (value > INT16_MAX) return 0;
    }
    return static_cast<int16_t>(negative ? -value : value);
}

void ask_grid_number() {
    const char* answer = input_line(GRID_NUMBER_PROMPT, false);
    if (answer) {
        if (answer[0] == 0) {
            // An empty answer steps to the next grid and stops at LAST_STEPPED_GRID; a typed
            // number is not held to that limit.
            if (grid.grid_number < LAST_STEPPED_GRID) ++grid.grid_number;
        } else {
            const int16_t n = typed_number(answer);
            if (n >= 1) grid.grid_number = n;
        }
        // The next edit or fill loads this grid from the library.
        grid.grid_source = GRID_NONE;
        write_label();
    }
    clear_status_line();
}

} // namespace

void composition_menu() {
    set_up_texts();
    // Written on each entry because the source of the grid may have changed since the last visit.
    write_label();
    for (;;) {
        current = run_menu(current, COMPOSITION_MENU_X, COMPOSITION_MENU_Y, COMPOSITION_MENU_FRAME,
                           COMPOSITION_MENU_TEXT, COMPOSITION_MENU_FILL, COMPOSITION_MENU_COUNT,
                           COMPOSITION_MENU_HOT_KEYS, item_pointers);
        switch (current) {
        case GRID_NUMBER: ask_grid_number(); break;
        case SHOW_LETTERS:
            show_letters = !show_letters;
            write_switch(SHOW_LETTERS, show_letters);
            break;
        case STEP_MODE:
            set_step_mode(!step_mode);
            write_switch(STEP_MODE, step_mode);
            break;
        case EDIT_GRID: edit_grid(); break;
        case FILL:
            fill_grid();
            // F3 may have switched step mode during the run.
            write_switch(STEP_MODE, step_mode);
            break;
        default: return;
        }
    }
}
