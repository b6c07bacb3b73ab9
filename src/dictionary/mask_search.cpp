// Finding words by mask, and the paged list of words with their texts.
#include <cstring>

#include "data/dictionary_texts.h"
#include "devices/screen.h"
#include "dictionary/dictionary_file.h"
#include "dictionary/dictionary_operations.h"
#include "dictionary/word_prompt.h"
#include "dictionary/word_mask.h"
#include "shell/keys.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {
constexpr int FIRST_ROW = 10, ROW_STEP = 15, LAST_ROW = 315, START_ROW = 320;
}

// The length of the mask picks the section, so it is compared with words of its own length and no
// others.
void mask_search() {
    for (;;) {
        char mask[MAX_WORD_LENGTH + 1];
        if (!ask_word(MASK_PROMPT, true, mask)) return;
        const int length = static_cast<int>(std::strlen(mask));
        const int s = length - MIN_WORD_LENGTH;
        // Lies beyond LAST_ROW, so the first match clears the area; without a match the screen
        // keeps what it showed.
        int y = START_ROW;
        bool found = false;
        const int32_t count = dictionary.sections[s].word_count;
        for (int32_t k = 0; k < count && y != 0; ++k) {
            if (!word_fits_mask(mask, read_word(s, k), length)) continue;
            found = true;
            y = show_word_line(s, k, y);
        }
        if (!found)
            show_message(NO_SUCH_WORDS);
        else if (y != 0)
            wait_key();
    }
}

int show_word_line(int s, int32_t k, int y) {
    if (y > LAST_ROW) {
        y = FIRST_ROW;
        clear_work_area();
    }
    set_colour(14);
    print_at(10, y, "%s", read_word(s, k));
    if (dictionary.has_clues) print_at(114, y, clue_format, read_clue(s, k));
    y += ROW_STEP;
    // Rows run 10, 25 and so on to 310, 21 to a page. After row 310 y is 325, which stops here for
    // a key and, handed to the next call, makes it clear the area first.
    if (y > LAST_ROW) {
        // The key name is drawn from the ROM font; the program's own glyphs must be back before
        // the hint is printed.
        install_glyph_table(rom_font_8, 8, 0);
        set_colour(15);
        print_at(10, 336, "%s", PAGE_END_KEY);
        install_glyph_table(own_glyph_table, 8, 32);
        print_at(42, 336, "%s", PAGE_END_HINT);
        if (wait_key() == KEY_ESCAPE) return 0;
        clear_status_line();
    }
    return y;
}
