#include "composition/fill_driver.h"

#include <cstdio>
#include <cstring>

#include "composition/backtracking.h"
#include "composition/duplicate_clues.h"
#include "composition/strong_fill.h"
#include "composition/word_search.h"
#include "data/composition_texts.h"
#include "data/tunes.h"
#include "devices/keyboard.h"
#include "devices/music.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "dictionary/dictionary_access.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/program_state.h"

bool step_mode = false;

namespace {

constexpr uint32_t PLACED_BEEP_HZ = 3000, PLACED_BEEP_MS = 5;
constexpr uint32_t UNDONE_BEEP_HZ = 500, UNDONE_BEEP_MS = 8;

FillStepHook step_hook = nullptr;

KeyCode wait_for_key() {
    KeyCode k;
    while ((k = poll_key()) == 0) {
    }
    return k;
}

} // namespace

bool fill_keys_between_steps() {
    switch (poll_key()) {
    case KEY_F2: sound_on = !sound_on; break;
    case KEY_F3: set_step_mode(!step_mode); break;
    case KEY_F1: return wait_for_key() != KEY_ESCAPE; // a pause; its key does nothing else
    case KEY_ESCAPE: return false;
    default: break;
    }
    return true;
}

namespace {

// Step mode: the pointer shows the slot about to be filled until a key comes.
bool step_key(int16_t s) {
    show_pointer(static_cast<uint16_t>(slot_table.column[s] * CELL_WIDTH + grid.origin_x + 12),
                 static_cast<uint16_t>(slot_table.row[s] * CELL_HEIGHT + grid.origin_y + 10));
    const KeyCode k = wait_for_key();
    hide_pointer();
    if (k == KEY_ESCAPE) return false;
    if (k == KEY_F2) sound_on = !sound_on;
    if (k == KEY_F3) set_step_mode(!step_mode);
    return true;
}

void show_key_legend() {
    install_glyph_table(rom_font_8, 8, 0);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", FILL_KEYS_ROM);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(FILL_F1_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F1_LEGEND);
    print_at(FILL_F2_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F2_LEGEND);
    print_at(FILL_F3_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F3_LEGEND);
    print_at(FILL_ESC_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_ESC_LEGEND);
}

enum class PassEnd : uint8_t { DONE, STOPPED };

PassEnd run_pass() {
    if (strong_fill_on)
        return run_strong_pass() == StrongPass::DONE ? PassEnd::DONE : PassEnd::STOPPED;
    order_pending_list();
    for (int16_t i = 0; i < fill_state.pending_count; ++i) {
        const int16_t s = fill_state.pending_list[i];
        if (!fill_keys_between_steps() || (step_mode && !step_key(s))) {
            stop_fill(i);
            return PassEnd::STOPPED;
        }
        const int16_t result = pick_word(i);
        switch (result) {
        case PICK_STOP:
            stop_fill(i);
            if (step_hook) step_hook(result);
            return PassEnd::STOPPED;
        case PICK_FOUND:
            place_word(i);
            clue_memory.clue_stale[s] = 1;
            click(PLACED_BEEP_HZ, PLACED_BEEP_MS);
            break;
        default:
            // The same step again, with the letters backtracking freed.
            backtrack(i);
            --i;
            if (step_mode) click(UNDONE_BEEP_HZ, UNDONE_BEEP_MS);
            break;
        }
        if (step_hook) step_hook(result);
    }
    return PassEnd::DONE;
}

// Blinks the message until a key is waiting, and leaves that key for the menu.
void celebrate_completion() {
    clear_status_line();
    if (sound_on) {
        set_tune_repeats(1);
        play_tune(completion_tune);
    }
    while (key_waiting()) flush_keyboard();
    while (!key_waiting()) {
        print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", COMPLETION_TEXT);
        wait_ms(COMPLETION_SHOWN_MS);
        print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", COMPLETION_BLANKS);
        wait_ms(COMPLETION_HIDDEN_MS);
    }
    if (sound_on) stop_tune();
}

} // namespace

void set_fill_step_hook(FillStepHook hook) {
    step_hook = hook;
}

void set_step_mode(bool on) {
    step_mode = on;
    if (on) set_pointer_colours(0, 14);
}

namespace {

// The progress line as last drawn, and the drawing state it was drawn in:
// drawing the same text the same way again would change no pixel.
struct ProgressShown {
    bool valid = false;
    char text[32] = {};
    ScreenState state;
};
ProgressShown progress_shown;

bool same_drawing(const ScreenState& a, const ScreenState& b) {
    return a.colour == b.colour && a.write_op == b.write_op &&
           a.text_background == b.text_background && a.text_transparent == b.text_transparent &&
           a.glyphs.data == b.glyphs.data && a.glyphs.rows == b.glyphs.rows &&
           a.glyphs.first_code == b.glyphs.first_code && a.glyphs.count == b.glyphs.count;
}

} // namespace

void draw_progress_line() {
    draw_progress_count(fill_state.placed_count);
}

void draw_progress_count(int16_t placed) {
    const int16_t all = slot_table.slot_count;
    // A grid without slots shows 0 of 0.
    const int percent = all > 0 ? placed * 100 / all : 0;
    char text[sizeof progress_shown.text];
    const int n = std::snprintf(text, sizeof text, PROGRESS_FORMAT, percent, placed, all);
    ProgressShown& p = progress_shown;
    if (p.valid && screen_state.write_op == WRITE_REPLACE && same_drawing(p.state, screen_state) &&
        std::strcmp(p.text, text) == 0) {
        // The pen ends where drawing the text would leave it.
        move_to(static_cast<uint16_t>(PROGRESS_X + 8 * n), PROGRESS_Y);
        return;
    }
    print_at(PROGRESS_X, PROGRESS_Y, "%s", text);
    std::memcpy(p.text, text, sizeof text);
    p.state = screen_state;
    p.valid = true;
}

void show_fill_panel() {
    // Reads come from a copy of the word file kept equal to it, so there is no
    // block cache to empty here.
    reset_run_memory();
    set_colour(4);
    print_at(11, 298, "%s", FILL_PANEL_HEADING);
    fill_rect(7, 310, 169, 325);
    set_colour(15);
    draw_frame(3, 3, 637, 327);
    progress_shown.valid = false; // the panel was drawn afresh under it
    move_to(173, 3);
    draw_vline_to(327);
    if (fill_state.placed_count != slot_table.slot_count) show_key_legend();
    draw_progress_line();
}

void fill_grid() {
    std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
    std::memset(search_memory.removed_duplicate, 0, sizeof search_memory.removed_duplicate);
    if (!show_working_grid()) return;
    show_fill_panel();

    // A complete crossword goes straight to the final check.
    bool pass_due = fill_state.pending_count != 0;
    for (;;) {
        if (pass_due && run_pass() == PassEnd::STOPPED) return;
        if (fill_state.placed_count == slot_table.slot_count && dictionary_has_clues() &&
            check_duplicate_clues() == DuplicateCheck::ABORTED) {
            start_next_pass();
            clear_status_line();
            return;
        }
        start_next_pass();
        if (fill_state.pending_count == 0) break;
        pass_due = true;
    }
    celebrate_completion();
}
