/*
 * Brings the program up, runs the main menu and hands over what must be closed at the end.
 * start_up registers the cleanup and quit handlers before it opens devices and files, shows the
 * title, switches to the graphics screen and opens the dictionary; main_loop then sends each menu
 * choice to its submenu. The two share the global program state, such as sound_on and
 * library_file, and main_loop relies on the screen that start_up leaves.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/quit_question.h"
#include "composition/composition_menu.h"
#include "crossword/crossword_menu.h"
#include "data/shell_texts.h"
#include "data/tunes.h"
#include "devices/keyboard.h"
#include "devices/music.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/timer.h"
#include "dictionary/dictionary_hooks.h"
#include "grids/grid_menu.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shell/exit.h"
#include "shell/keys.h"
#include "shell/menu.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/random.h"
#include "title/title_screen.h"

namespace {

// Writes LONGEST_CLUE as the two-digit precision after "%." in the pattern; a limit of 57 would
// give '5' and '7'. The pattern must hold "%." with two places after it, and the limit must stay
// below 100.
void build_clue_format() {
    std::strcpy(clue_format, CLUE_FORMAT_PATTERN);
    char* blank = std::strstr(clue_format, "%.") + 2;
    blank[0] = static_cast<char>('0' + LONGEST_CLUE / 10);
    blank[1] = static_cast<char>('0' + LONGEST_CLUE % 10);
}

void read_today() {
    CalendarDate d = machine().date();
    today.year = static_cast<uint16_t>(d.year);
    today.day = static_cast<uint8_t>(d.day);
    today.month = static_cast<uint8_t>(d.month);
}

void show_f2_legend() {
    install_glyph_table(rom_font_8, 8, 0);
    print_at(10, 336, "%s", F2_KEY_NAME);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(34, 336, "%s", F2_LEGEND);
}

void close_program() {
    close_dictionary();
    close_pointing_devices();
    leave_graphics();
    stop_tune();
    // The library may have failed to open, so the pointer can be null here. Clearing it keeps a
    // second call from closing the file twice.
    if (library_file) std::fclose(library_file);
    library_file = nullptr;
}

} // namespace

void start_up(const char* dictionary_name) {
    set_exit_cleanup(close_program);
    start_timer_chain();
    set_quit_handler(exit_program);
    set_close_handler(may_quit);
    open_pointing_devices(0);
    read_today();
    build_clue_format();
    seed_random_from_clock();
    library_file = open_file(LIBRARY_FILE_NAME, "r");
    library_present = library_file != nullptr;

    // F2 held ready in the keyboard at this point starts the program silent.
    if (poll_key() == KEY_F2) {
        sound_on = false;
    } else {
        set_tune_repeats(1000);
        play_tune(title_tune);
    }
    show_title_screen();

    set_graphics_mode(1);
    // show_f2_legend prints with this font, so it must be found before the legend is drawn.
    find_rom_font(8, 0, &rom_font_8);
    flush_keyboard();
    set_colour(7);
    set_text_background(0, 0);
    draw_frame(0, 0, 639, 349);
    draw_frame(0, 330, 639, 349);
    install_glyph_table(own_glyph_table, 8, 32);

    open_dictionary(dictionary_name ? dictionary_name : DEFAULT_DICTIONARY);
    if (!dictionary_is_open()) exit_program();
    clear_status_line();

    if (sound_on) {
        stop_tune();
        set_tune_repeats(1);
        play_tune(greeting_tune);
    }
    show_f2_legend();
}

void main_loop() {
    // m keeps the last choice and is passed back to run_menu. Values other than 0 to 3 ask to
    // quit, and a refused quit returns to the menu.
    int16_t m = 0;
    for (;;) {
        m = run_menu(m, MAIN_MENU_X, MAIN_MENU_Y, MAIN_MENU_FRAME, MAIN_MENU_TEXT, MAIN_MENU_FILL,
                     5, MAIN_MENU_HOT_KEYS, MAIN_MENU_ITEMS);
        switch (m) {
        case 0: dictionary_menu(); break;
        case 1: composition_menu(); break;
        case 2: grid_menu(); break;
        case 3: crossword_menu(); break;
        default:
            if (may_quit()) exit_program();
        }
    }
}

void run_program(const char* dictionary_name) {
    start_up(dictionary_name);
    main_loop();
}
