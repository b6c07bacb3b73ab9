/*
 * Turns the picture on the screen into printer bytes, eight pixel rows to a band, with a black
 * frame around it. The bytes gather in pending through send_printer_byte, and flush_printer passes
 * them on a printed line at a time and tells whether the job still holds. print_screen keeps the
 * order: setup, top border, bands, reset, end of job.
 */
#include "crossword/hardcopy.h"

#include <vector>

#include "data/crossword_texts.h"
#include "devices/screen.h"
#include "platform/machine.h"
#include "shell/keys.h"
#include "shell/messages.h"

bool output_to_printer = false;

namespace {

constexpr uint8_t ESC = 0x1B, LF = 0x0A;
constexpr int PRINTED_COLUMNS = 638;
constexpr int LAST_ROW = 328;                                // the bottom border, forced black
// 0x80 + 0x02 * 256 = 640: the 638 printed columns and one border byte on each side.
constexpr uint8_t LINE_HEADER[] = {ESC, '*', 6, 0x80, 0x02}; // 640 columns of mode 6

std::vector<uint8_t> pending;

// Sends what was collected; false when the printer target failed.
bool flush_printer() {
    if (!pending.empty()) machine().printer_write(pending.data(), pending.size());
    pending.clear();
    return machine().printer_job_ok();
}

void send_bytes(const uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) send_printer_byte(bytes[i]);
}

// The top row of a band is bit 0x80, and rows below LAST_ROW stay white. The last band starts at
// y0 = 328, so only r = 0 counts and the byte is 0x80.
uint8_t border_byte(int y0) {
    if (y0 + 7 <= LAST_ROW) return 0xFF;
    uint8_t b = 0;
    for (int r = 0; y0 + r <= LAST_ROW; ++r) b |= static_cast<uint8_t>(0x80 >> r);
    return b;
}

void send_band(int y0) {
    send_bytes(LINE_HEADER, sizeof LINE_HEADER);
    const uint8_t border = border_byte(y0);
    send_printer_byte(border);
    for (int x = 0; x < PRINTED_COLUMNS; ++x) {
        uint8_t b = 0;
        for (int r = 0; r < 8; ++r) {
            const int y = y0 + r;
            if (y > LAST_ROW) break;
            // LAST_ROW is black without a look at the screen; the + 1 is there because the printed
            // area begins at screen column 1 and row 1.
            if (y == LAST_ROW || is_ink_colour(get_pixel(static_cast<uint16_t>(x + 1),
                                                         static_cast<uint16_t>(y + 1))))
                b |= static_cast<uint8_t>(0x80 >> r);
        }
        send_printer_byte(b);
    }
    send_printer_byte(border);
    send_printer_byte(LF);
}

void show_printing_legend() {
    install_glyph_table(rom_font_8, 8, 0);
    set_colour(15);
    print_at(CRS_PRINTING_ESC_X, STATUS_TEXT_Y, "%s", CRS_ESC_KEY_NAME);
    install_glyph_table(own_glyph_table, 8, 32);
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", CRS_PRINTING_TEXT);
    print_at(CRS_PRINTING_ESC_LEGEND_X, STATUS_TEXT_Y, "%s", CRS_PRINTING_ESC_LEGEND);
}

} // namespace

void send_printer_byte(uint8_t b) {
    pending.push_back(b);
}

bool print_screen() {
    show_printing_legend();
    const uint8_t setup[] = {ESC, '@', ESC, 'A', 8, ESC, 'U', 1};
    send_bytes(setup, sizeof setup);
    send_bytes(LINE_HEADER, sizeof LINE_HEADER);
    // 0x01 sets only the lowest dot, so the top border lies right against the first band.
    for (int i = 0; i < PRINTED_COLUMNS + 2; ++i) send_printer_byte(0x01);
    send_printer_byte(LF);
    bool ok = flush_printer();
    for (int y0 = 0; ok && y0 <= LAST_ROW; y0 += 8) {
        if (poll_key_during_work() == KEY_ESCAPE) break;
        send_band(y0);
        ok = flush_printer();
    }
    // Esc leaves ok true, so the printer is reset as after a full picture; after a failure no
    // reset is sent.
    if (ok) {
        send_printer_byte(ESC);
        send_printer_byte('@');
        ok = flush_printer();
    }
    pending.clear();
    // printer_end_job stands first so that it runs even when ok is already false.
    ok = machine().printer_end_job() && ok;
    clear_status_line();
    if (!ok) {
        show_message("%s", PRINTER_FAILED_TEXT);
        clear_status_line();
    }
    return ok;
}
