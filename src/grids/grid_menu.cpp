/*
 * Runs the grid menu in a loop, handing each result to the next run_menu call, until a result
 * other than 0, 1 or 2 ends it.
 */
#include "grids/grid_menu.h"

#include <cstdint>

#include "data/grid_texts.h"
#include "grids/grid_generator.h"
#include "grids/library.h"
#include "shell/menu.h"

void grid_menu() {
    static int16_t current = 0;
    for (;;) {
        current = run_menu(current, GRID_MENU_X, GRID_MENU_Y, GRID_MENU_FRAME, GRID_MENU_TEXT,
                           GRID_MENU_FILL, 4, GRID_MENU_HOT_KEYS, GRID_MENU_ITEMS);
        switch (current) {
        case 0: generate_grids(); break;
        case 1: browse_library(); break;
        case 2: list_library(); break;
        default: return;
        }
    }
}
