#include "shell/line_input.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/shell_texts.h"
#include "devices/paste.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/speaker.h"
#include "shell/keys.h"
#include "shell/letters.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

char clue_input_buffer[INPUT_TEXT_MAX + 1];
char prompt_buffer[FORMAT_BUFFER_SIZE];

void reject_beep() {
    // Sounds even with sound off: the key was not taken.
    speaker_tone(1000);
    wait_ms(15);
    speaker_off();
}

// The cursor, a bar under the next character cell, blinks at a calm rate:
// shown half of each period, drawn and erased only when that changes, so
// that a window shows it as it is and has nothing to redraw in between.
constexpr uint64_t CURSOR_HALF_PERIOD_MS = 400;

struct Cursor {
    int x = -1; // where the bar stands, -1 when it is not drawn

    void draw_bar(int at, uint16_t colour) {
        set_colour(colour);
        fill_rect(static_cast<uint16_t>(at), 346, static_cast<uint16_t>(at + 8), 347);
        set_colour(15);
    }
    void erase() {
        if (x >= 0) draw_bar(x, 0);
        x = -1;
    }
    // One look's worth of waiting at the field: the bar as the clock says.
    void blink(int field_x, int n) {
        const int at = field_x + 8 * n;
        const bool on = machine().now_ms() / CURSOR_HALF_PERIOD_MS % 2 == 0;
        if (x != at || !on) erase();
        if (on && x < 0) {
            draw_bar(at, 15);
            x = at;
        }
        wait_retraces(1);
    }
};

// A paste left characters out: one beep, and how many at the line's end,
// in the program's glyphs whatever the field uses.
void note_left_out(size_t n, bool rom_font) {
    reject_beep();
    char note[32];
    const int len = std::snprintf(note, sizeof note, PASTE_LEFT_OUT_NOTE, n);
    if (rom_font) install_glyph_table(own_glyph_table, 8, 32);
    print_at(PASTE_NOTE_RIGHT - 8 * len, STATUS_TEXT_Y, "%s", note);
    if (rom_font) install_glyph_table(rom_font_8, 8, 0);
}

int start_field(const char* prompt, int extra) {
    flush_keyboard();
    take_paste_left_out(); // a paste outside the field is no concern of it
    clear_status_line();
    print_at(STATUS_TEXT_X, STATUS_TEXT_Y, "%s", prompt);
    return 8 * static_cast<int>(std::strlen(prompt)) + extra;
}

void erase_last(char* buffer, int& n, int field_x) {
    --n;
    buffer[n] = ' ';
    buffer[n + 1] = 0;
    print_at(field_x, STATUS_TEXT_Y, "%s", buffer);
    buffer[n] = 0;
    click(150, 30);
}

// The three editors share one loop and differ in what they take.
struct Editor {
    char* buffer;
    int max_length;
    int field_offset;   // field x = 8 * prompt length + this
    bool whole_codes;   // control keys compared by the whole key code, not its low byte
    bool f2_stops_tune; // sound off through F2 also stops a playing tune
    bool f3_recalls;    // F3 brings back the buffer's contents
    uint32_t click_hz;
    char (*accept)(uint8_t c, bool flag); // the character stored, or 0
    bool flag;
    bool rom_font; // typed text shown in the adapter's 8 x 8 font
};

char* run_editor(const char* prompt, const Editor& e) {
    const int field_x = start_field(prompt, e.field_offset);
    if (e.rom_font) install_glyph_table(rom_font_8, 8, 0);
    char* const buffer = e.buffer;
    int n = 0;
    Cursor cursor;
    for (;;) {
        const KeyCode k = poll_key();
        if (k != 0) cursor.erase();
        if (const size_t left_out = take_paste_left_out()) note_left_out(left_out, e.rom_font);
        const uint8_t c = static_cast<uint8_t>(k & 0xFF);
        auto is = [&](KeyCode code) { return e.whole_codes ? k == code : c == (code & 0xFF); };
        if (k == 0) {
            cursor.blink(field_x, n);
        } else if (k == KEY_F2) {
            if (e.f2_stops_tune)
                toggle_sound_stopping_tune();
            else
                sound_on = !sound_on;
        } else if (is(KEY_ESCAPE)) {
            return nullptr; // what was typed stays in the buffer
        } else if (is(KEY_ENTER)) {
            buffer[n] = 0;
            return buffer;
        } else if (is(KEY_BACKSPACE)) {
            if (n > 0) erase_last(buffer, n, field_x);
        } else if (e.f3_recalls && k == KEY_F3) {
            print_at(field_x, STATUS_TEXT_Y, "%s", buffer);
            n = static_cast<int>(std::strlen(buffer));
            click(e.click_hz, 15);
        } else {
            const char stored = e.accept(c, e.flag);
            if (stored != 0 && n < e.max_length) {
                buffer[n++] = stored;
                buffer[n] = 0;
                print_at(field_x, STATUS_TEXT_Y, "%s", buffer);
                click(e.click_hz, 15);
            } else {
                reject_beep();
            }
        }
    }
}

char printable(uint8_t c, bool upper_case) {
    if (c < 0x20 || c > 0x7E) return 0;
    if (upper_case && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return static_cast<char>(c);
}

char letter(uint8_t c, bool allow_dash) {
    return normalise_letter(c, allow_dash);
}

} // namespace

char* input_line(const char* prompt, bool rom_font) {
    char* r = run_editor(prompt, {text_buffer, INPUT_LINE_MAX, 24, false, true, false, 2000,
                                  printable, true, rom_font});
    if (rom_font) install_glyph_table(own_glyph_table, 8, 32);
    return r;
}

char* input_word(const char* prompt, bool allow_dash) {
    return run_editor(prompt, {text_buffer, INPUT_WORD_MAX, 24, false, false, false, 3000, letter,
                               allow_dash, false});
}

char* input_text(const char* prompt) {
    return run_editor(prompt, {clue_input_buffer, INPUT_TEXT_MAX, 22, true, false, true, 2000,
                               printable, false, false});
}

char* prompt_formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(prompt_buffer, sizeof prompt_buffer, format, args);
    va_end(args);
    return input_line(prompt_buffer, false);
}
