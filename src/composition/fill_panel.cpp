/*
 * Draws the fill screen's left panel and handles the keys that pause, stop or change a running
 * fill. Between steps a key is only polled, while step mode waits for one at each slot. The
 * progress line is remembered with the drawing state it was printed in, so that frequent calls
 * during a search can skip printing. show_fill_panel discards that memory because it redraws what
 * lies beneath.
 */
#include "composition/fill_panel.h"

#include <cstdio>
#include <cstring>

#include "data/composition_texts.h"
#include "devices/keyboard.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/program_state.h"

bool step_mode = false;

namespace {

// Polls without pause until a key other than 0 comes, 0 being no key.
KeyCode wait_for_key() {
    KeyCode k;
    while ((k = poll_key()) == 0) {
    }
    return k;
}

// Each glyph table must be installed before the text printed with it. own_glyph_table comes last
// and stays installed on return.
void show_key_legend() {
    install_glyph_table(rom_font_8, 8, 0);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", FILL_KEYS_ROM);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(FILL_F1_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F1_LEGEND);
    print_at(FILL_F2_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F2_LEGEND);
    print_at(FILL_F3_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_F3_LEGEND);
    print_at(FILL_ESC_LEGEND_X, STATUS_TEXT_Y, "%s", FILL_ESC_LEGEND);
}

// The progress line as last drawn, and the drawing state it was drawn in:
// drawing the same text the same way again would change no pixel.
struct ProgressShown {
    bool valid = false;
    char text[32] = {};
    ScreenState state;
};
ProgressShown progress_shown;

// Position is not compared, because the progress line is printed at fixed coordinates.
bool same_drawing(const ScreenState& a, const ScreenState& b) {
    return a.colour == b.colour && a.write_op == b.write_op &&
           a.text_background == b.text_background && a.text_transparent == b.text_transparent &&
           a.glyphs.data == b.glyphs.data && a.glyphs.rows == b.glyphs.rows &&
           a.glyphs.first_code == b.glyphs.first_code && a.glyphs.count == b.glyphs.count;
}

} // namespace

// Step mode is switched through here so that the pointer has its colours before step_key shows it.
// Switching off leaves them as they are.
void set_step_mode(bool on) {
    step_mode = on;
    if (on) set_pointer_colours(0, 14);
}

bool fill_keys_between_steps() {
    // At most one key is handled per call, and without one the fill goes on.
    switch (poll_key_during_work()) {
    case KEY_F2: sound_on = !sound_on; break;
    case KEY_F3: set_step_mode(!step_mode); break;
    case KEY_F1: return wait_for_key() != KEY_ESCAPE; // a pause; its key does nothing else
    case KEY_ESCAPE: return false;
    default: break;
    }
    return true;
}

bool step_key(int16_t s) {
    show_pointer(static_cast<uint16_t>(slot_table.column[s] * CELL_WIDTH + grid.origin_x + 12),
                 static_cast<uint16_t>(slot_table.row[s] * CELL_HEIGHT + grid.origin_y + 10));
    const KeyCode k = wait_for_key();
    // Hidden before the key is looked at, so that the Esc return leaves no pointer on the grid
    // either.
    hide_pointer();
    if (k == KEY_ESCAPE) return false;
    if (k == KEY_F2) sound_on = !sound_on;
    // Switching step mode off still lets the present step go ahead; only later ones no longer
    // wait.
    if (k == KEY_F3) set_step_mode(!step_mode);
    return true;
}

void draw_progress_line() {
    draw_progress_count(fill_state.placed_count);
}

void draw_progress_count(int16_t placed) {
    // The percentage is rounded down: 199 of 200 gives 99, so 100 appears only when all slots are
    // counted.
    const int16_t all = slot_table.slot_count;
    // A grid without slots shows 0 of 0.
    const int percent = all > 0 ? placed * 100 / all : 0;
    char text[sizeof progress_shown.text];
    // n is the text's length, needed for the pen when printing is skipped: 18 characters put it
    // 144 pixels right of PROGRESS_X.
    const int n = std::snprintf(text, sizeof text, PROGRESS_FORMAT, percent, placed, all);
    ProgressShown& p = progress_shown;
    // Only in replace mode does a second drawing leave the pixels alone; an exclusive-or drawing
    // would wipe the text out, so other modes are printed.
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
    set_colour(4);
    print_at(11, 298, "%s", FILL_PANEL_HEADING);
    fill_rect(7, 310, 169, 325);
    set_colour(15);
    draw_frame(3, 3, 637, 327);
    progress_shown.valid = false; // the panel was drawn afresh under it
    move_to(173, 3);
    draw_vline_to(327);
    if (fill_state.placed_count != slot_table.slot_count) show_key_legend();
    // Must follow the reset of progress_shown.valid, or an unchanged text would be skipped and the
    // fresh panel would lack its line.
    draw_progress_line();
}
