/*
 * Shows the names of the crossword files page by page, waiting for a key after each page.
 * list_crosswords moves a row and column cursor and calls begin_page whenever the cursor stands at
 * a page's first place. The installed glyph table is shared state: names need the ROM font and
 * hints the program's own, so each switch must come before the text it serves.
 */
#include "crossword/catalogue.h"

#include <string>
#include <vector>

#include "data/crossword_texts.h"
#include "devices/screen.h"
#include "platform/files.h"
#include "shell/keys.h"
#include "shell/messages.h"

namespace {

void begin_page() {
    clear_work_area();
    set_colour(1);
    fill_rect(5, 5, 634, 22);
    set_colour(15);
    set_text_background(0, 1);
    print_at(CRS_CATALOGUE_HEADING_X, CRS_CATALOGUE_HEADING_Y, "%s", CRS_CATALOGUE_HEADING);
    set_text_background(0, 0);
    // File names are typed in Latin letters and shown so.
    install_glyph_table(rom_font_8, 8, 0);
}

// The bar and hint at the foot of a full page; false for Esc.
bool next_page_wanted() {
    set_colour(1);
    fill_rect(5, 310, 634, 327);
    set_colour(15);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", CRS_ESC_KEY_NAME);
    // The key name above still uses the ROM font from begin_page. This table also stays installed
    // when Esc ends the listing.
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(CRS_PAGE_END_HINT_X, STATUS_TEXT_Y, "%s", CRS_PAGE_END_HINT);
    const KeyCode key = wait_key();
    clear_status_line();
    return key != KEY_ESCAPE;
}

} // namespace

void list_crosswords() {
    const std::vector<std::string> names = find_files(CROSSWORD_PATTERN);
    if (names.empty()) {
        show_message("%s", NO_CROSSWORDS_TEXT);
        clear_status_line();
        return;
    }
    int r = CRS_CATALOGUE_FIRST_ROW, x = CRS_CATALOGUE_FIRST_X;
    for (const std::string& name : names) {
        // Tested only when another name is waiting, so a list that exactly fills a page does not
        // offer an empty one.
        if (r == CRS_CATALOGUE_END_ROW) {
            if (!next_page_wanted()) return;
            r = CRS_CATALOGUE_FIRST_ROW;
            x = CRS_CATALOGUE_FIRST_X;
        }
        if (r == CRS_CATALOGUE_FIRST_ROW && x == CRS_CATALOGUE_FIRST_X) begin_page();
        // Without a dot find gives npos, and substr then keeps the whole name.
        const std::string shown = name.substr(0, name.find('.'));
        print_at(x, 10 * r, "%10s", shown.c_str());
        x += CRS_CATALOGUE_COLUMN_STEP;
        if (x > CRS_CATALOGUE_LAST_X) {
            ++r;
            x = CRS_CATALOGUE_FIRST_X;
        }
    }
    // A partly filled row is still in use, so the bar goes below it. After a full row r has
    // already moved on.
    if (x != CRS_CATALOGUE_FIRST_X) ++r;
    set_colour(1);
    fill_rect(5, static_cast<uint16_t>(10 * r), 634, static_cast<uint16_t>(10 * r + 17));
    set_colour(15);
    install_glyph_table(own_glyph_table, 8, 32);
    wait_key();
}
