/*
 * Keeps a grid of character cells and paints it into a picture of one byte per pixel. Writers
 * touch only the grid and raise cells_changed; render_text_mode later clears that flag and
 * repaints every cell, so several writes between two renders cost one repaint.
 */
#include "devices/text_mode.h"

#include "data/glyph_tables.h"
#include "platform/machine.h"

namespace {
TextCell cells[TEXT_ROWS][TEXT_COLUMNS];
bool cells_changed = true;
bool blink_enabled = true;
bool blink_phase_shown = true;
} // namespace

void text_clear() {
    for (auto& row : cells)
        for (auto& c : row) c = TextCell{};
    cells_changed = true;
}

void text_put(int row, int col, uint8_t ch, uint8_t attr) {
    if (row < 0 || row >= TEXT_ROWS || col < 0 || col >= TEXT_COLUMNS) return;
    TextCell& c = cells[row][col];
    // Rewriting a cell with what it already holds causes no repaint.
    if (c.ch == ch && c.attr == attr) return;
    c = TextCell{ch, attr};
    cells_changed = true;
}

TextCell text_get(int row, int col) {
    if (row < 0 || row >= TEXT_ROWS || col < 0 || col >= TEXT_COLUMNS) return TextCell{};
    return cells[row][col];
}

void text_set_blink(bool blink) {
    blink_enabled = blink;
    cells_changed = true;
}

void render_text_mode(uint8_t* pixels, bool* changed) {
    // The adapter blinks at about 1.9 Hz: 16 frames shown, 16 hidden.
    bool shown = machine_installed() ? (machine().now_ms() / 267) % 2 == 0 : true;
    if (shown != blink_phase_shown) {
        blink_phase_shown = shown;
        // The phase is tracked even with blinking off, but only forces a repaint when blinking is
        // on.
        if (blink_enabled) cells_changed = true;
    }
    // The caller's flag is left as it was here, never set to false, so the caller has to clear it.
    if (!cells_changed) return;
    cells_changed = false;
    *changed = true;
    for (int r = 0; r < TEXT_ROWS; ++r) {
        for (int c = 0; c < TEXT_COLUMNS; ++c) {
            const TextCell& cell = cells[r][c];
            uint8_t fg = cell.attr & 0x0F;
            // Attribute 0x9E gives colour 14 on 1, blinking, or a steady 14 on 9 when blinking is
            // off.
            uint8_t bg = (cell.attr >> 4) & (blink_enabled ? 0x07 : 0x0F);
            bool hide = blink_enabled && (cell.attr & 0x80) && !blink_phase_shown;
            const uint8_t* glyph = pc_font_8x14 + cell.ch * 14;
            for (int gy = 0; gy < 14; ++gy) {
                uint8_t bits = hide ? 0 : glyph[gy];
                uint8_t* p = pixels + (r * 14 + gy) * 640 + c * 8;
                for (int gx = 0; gx < 8; ++gx) p[gx] = (bits & (0x80 >> gx)) ? fg : bg;
            }
        }
    }
}
