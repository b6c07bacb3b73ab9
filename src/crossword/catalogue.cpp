#include "crossword/catalogue.h"

#include <algorithm>
#include <cctype>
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
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(CRS_PAGE_END_HINT_X, STATUS_TEXT_Y, "%s", CRS_PAGE_END_HINT);
    const KeyCode key = wait_key();
    clear_status_line();
    return key != KEY_ESCAPE;
}

std::string folded(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Case does not decide the order ("apple" before "ZIMA", as a user reads
// them); names that differ only in case keep the byte order.
bool listed_before(const std::string& a, const std::string& b) {
    const std::string fa = folded(a), fb = folded(b);
    return fa != fb ? fa < fb : a < b;
}

} // namespace

std::string catalogue_name(const std::string& file_name) {
    constexpr size_t CELLS = 10;
    std::string shown;
    size_t characters = 0;
    for (size_t i = 0; i < file_name.size() && file_name[i] != '.'; ++i) {
        const unsigned char c = static_cast<unsigned char>(file_name[i]);
        // The ROM font has no letters beyond ASCII: one '?' for each
        // character of another script (a UTF-8 lead byte and what follows).
        if ((c & 0xC0) == 0x80) continue;
        shown += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
        ++characters;
    }
    // A longer name would run into the column to its left.
    if (characters > CELLS) shown = shown.substr(0, CELLS - 1) + "~";
    return shown;
}

void list_crosswords() {
    std::vector<std::string> names = find_files(CROSSWORD_PATTERN);
    std::sort(names.begin(), names.end(), listed_before);
    if (names.empty()) {
        show_message("%s", NO_CROSSWORDS_TEXT);
        clear_status_line();
        return;
    }
    int r = CRS_CATALOGUE_FIRST_ROW, x = CRS_CATALOGUE_FIRST_X;
    for (const std::string& name : names) {
        if (r == CRS_CATALOGUE_END_ROW) {
            if (!next_page_wanted()) return;
            r = CRS_CATALOGUE_FIRST_ROW;
            x = CRS_CATALOGUE_FIRST_X;
        }
        if (r == CRS_CATALOGUE_FIRST_ROW && x == CRS_CATALOGUE_FIRST_X) begin_page();
        const std::string shown = catalogue_name(name);
        print_at(x, 10 * r, "%10s", shown.c_str());
        x += CRS_CATALOGUE_COLUMN_STEP;
        if (x > CRS_CATALOGUE_LAST_X) {
            ++r;
            x = CRS_CATALOGUE_FIRST_X;
        }
    }
    if (x != CRS_CATALOGUE_FIRST_X) ++r;
    set_colour(1);
    fill_rect(5, static_cast<uint16_t>(10 * r), 634, static_cast<uint16_t>(10 * r + 17));
    set_colour(15);
    install_glyph_table(own_glyph_table, 8, 32);
    wait_key();
}
