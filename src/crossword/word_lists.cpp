/*
 * Shows the across and down lists of clues or answers as justified text, page by page, and prints
 * the pages too when the printer is on. Entries are appended to one line buffer; once it holds a
 * full line, that line is cut off, widened and drawn, and the rest moves to the front. The
 * vertical position travels by reference through the line functions, and a page change resets it.
 * A result of false or 0 means that the output ended early, and callers pass it up without drawing
 * more.
 */
#include "crossword/word_lists.h"

#include <cstdio>
#include <cstring>

#include "crossword/grid_output.h"
#include "crossword/hardcopy.h"
#include "crossword/justification.h"
#include "data/crossword_texts.h"
#include "devices/screen.h"
#include "dictionary/dictionary_access.h"
#include "grids/clue_of_slot.h"
#include "grids/grid.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/messages.h"

namespace {

constexpr int TEXT_X = 16, LETTER_STEP = 8, LINE_STEP = 20, LAST_LINE_Y = 315;
constexpr int PAGE_TOP = 8, HEADING_X = 8;
constexpr int NEW_PAGE_BELOW = 280, LIST_GAP = 32;
constexpr uint8_t LIST_COLOUR = 14;

// The text collected and not yet shown: at most 75 characters and one entry.
char line_buffer[160];
int line_length = 0;

int16_t slots_in_table() {
    return slot_table.slot_count > MAX_SLOTS ? MAX_SLOTS : slot_table.slot_count;
}

// The key name is drawn with the ROM font and the hint with the program's own glyphs; the second
// install also leaves the own table active for the text that follows.
void show_page_end_hint() {
    install_glyph_table(rom_font_8, 8, 0);
    set_colour(15);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", CRS_ESC_KEY_NAME);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(CRS_PAGE_END_HINT_X, STATUS_TEXT_Y, "%s", CRS_PAGE_END_HINT);
}

// Prints the page when the printer is on, waits at the page end; false when
// the output ends here (Esc, or the printer failed).
bool end_page() {
    // Printing comes before the hint is drawn, so the hint does not get onto the paper.
    if (output_to_printer && !print_screen()) return false;
    show_page_end_hint();
    const KeyCode key = wait_key();
    clear_status_line();
    return key != KEY_ESCAPE;
}

// Moves y one line down, beginning a new page when it would run off this one.
bool next_line(int& y) {
    y += LINE_STEP;
    if (y <= LAST_LINE_Y) return true;
    if (!end_page()) return false;
    clear_work_area();
    y = PAGE_TOP;
    set_colour(LIST_COLOUR);
    return true;
}

void print_char(int x, int y, char c) {
    print_at(x, y, "%c", c);
}

bool emit_justified_line(int& y) {
    const int k = line_break(line_buffer, line_length);
    // A break on a blank swallows the blank; a break elsewhere keeps the character at k for the
    // next line.
    const int carry_from = line_buffer[k] == ' ' ? k + 1 : k;
    const BlankWidening w = widen_blanks(line_buffer, k);
    if (!next_line(y)) return false;
    int x = TEXT_X - LETTER_STEP, blanks = 0, extra = w.extra;
    for (int i = 0; i < k; ++i) {
        x += LETTER_STEP;
        print_char(x, y, line_buffer[i]);
        if (line_buffer[i] != ' ') continue;
        // From blank number w.t on, a blank gets one step more: with extra 1 and t 3, blanks 1 and
        // 2 gain one step and later ones two.
        if (++blanks == w.t) ++extra;
        for (int e = 0; e < extra; ++e) {
            x += LETTER_STEP;
            print_char(x, y, ' ');
        }
    }
    line_length -= carry_from;
    std::memmove(line_buffer, line_buffer + carry_from, static_cast<size_t>(line_length));
    line_buffer[line_length] = 0;
    return true;
}

bool emit_full_lines(int& y) {
    while (line_length >= LIST_LINE_WIDTH)
        if (!emit_justified_line(y)) return false;
    return true;
}

void append_entry(int16_t s, int number, ListEntry kind) {
    char* out = line_buffer + line_length;
    const size_t room = sizeof line_buffer - static_cast<size_t>(line_length);
    int n = 0;
    if (kind == ListEntry::CLUE) {
        n = std::snprintf(out, room, "%d& %.63s ", number, clue_of_slot(s));
    } else {
        char word[MAX_WORD_LENGTH + 1];
        int16_t len = slot_table.length[s];
        if (len > MAX_WORD_LENGTH) len = MAX_WORD_LENGTH;
        for (int16_t k = 0; k < len; ++k) word[k] = static_cast<char>(slot_table.pattern[k][s]);
        word[len < 0 ? 0 : len] = 0;
        n = std::snprintf(out, room, "%d& %s& ", number, word);
    }
    // snprintf returns the length the full text would have had, so after a truncation the room - 1
    // characters really stored are counted instead.
    if (n > 0) line_length += n < static_cast<int>(room) ? n : static_cast<int>(room) - 1;
}

void output_lists(ListEntry kind, const char* across_heading, const char* down_heading) {
    uint8_t numbers[MAX_SLOTS];
    number_slots(numbers);
    clear_work_area();
    set_colour(15);
    print_at(HEADING_X, PAGE_TOP, across_heading);
    int y = write_numbered_list(ACROSS, numbers, kind, PAGE_TOP);
    if (y == 0) return;
    if (y > NEW_PAGE_BELOW) {
        if (!end_page()) return;
        clear_work_area();
        print_at(HEADING_X, PAGE_TOP, down_heading);
        y = PAGE_TOP;
    } else {
        y += LIST_GAP;
        print_at(HEADING_X, y, down_heading);
    }
    y = write_numbered_list(DOWN, numbers, kind, y);
    if (y == 0) return;
    if (!output_to_printer) wait_key();
}

} // namespace

// Returns the y of the last line drawn, or 0 when the output ended. The first line lands 24 below
// the given y, 4 from here and 20 from next_line, unless a new page begins: a heading at 8 puts it
// at 32.
int write_numbered_list(uint8_t direction, const uint8_t* numbers, ListEntry kind, int y) {
    y += 4;
    line_length = 0;
    line_buffer[0] = 0;
    set_colour(LIST_COLOUR);
    const int16_t slots = slots_in_table();
    for (int16_t s = 0; s < slots; ++s) {
        if (slot_table.direction[s] != direction) continue;
        // Flushing before the append keeps the leftover text below LIST_LINE_WIDTH, which leaves
        // room in the buffer for the next entry.
        if (!emit_full_lines(y)) return 0;
        append_entry(s, numbers[s], kind);
    }
    if (!emit_full_lines(y)) return 0;
    if (!next_line(y)) return 0;
    print_at(TEXT_X, y, "%s", line_buffer);
    // The across list is not printed here, since the down list may still join its page; otherwise
    // end_page prints it.
    if (output_to_printer && direction == DOWN && !print_screen()) return 0;
    set_colour(15);
    return y;
}

void output_clue_lists() {
    if (!grid_in_memory()) return;
    if (!dictionary_has_clues()) {
        show_message("%s", CRS_NO_CLUE_TEXTS_TEXT);
        clear_status_line();
        return;
    }
    output_lists(ListEntry::CLUE, CLUES_ACROSS_HEADING, CLUES_DOWN_HEADING);
}

void output_answer_lists() {
    if (!grid_in_memory()) return;
    output_lists(ListEntry::ANSWER, ANSWERS_ACROSS_HEADING, ANSWERS_DOWN_HEADING);
}
