#include "shell/line_input.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void blink_cursor(int field_x, int n) {
    const uint16_t x = static_cast<uint16_t>(field_x + 8 * n);
    fill_rect(x, 346, static_cast<uint16_t>(x + 8), 347);
    set_colour(0);
    wait_retraces(1);
    fill_rect(x, 346, static_cast<uint16_t>(x + 8), 347);
    set_colour(15);
}

int start_field(const char* prompt, int extra) {
    flush_keyboard();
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

} // namespace

char* input_line(const char* prompt, bool rom_font) {
    const int field_x = start_field(prompt, 24);
    if (rom_font) install_glyph_table(rom_font_8, 8, 0);
    int n = 0;
    for (;;) {
        KeyCode k = poll_key();
        uint8_t c = static_cast<uint8_t>(k & 0xFF);
        if (c == 0) {
            blink_cursor(field_x, n);
        } else if (k == KEY_F2) {
            toggle_sound_stopping_tune();
        } else if (c == 27 || c == 13) {
            if (rom_font) install_glyph_table(own_glyph_table, 8, 32);
            if (c == 27) return nullptr;
            text_buffer[n] = 0;
            return text_buffer;
        } else if (c == 8) {
            if (n > 0) erase_last(text_buffer, n, field_x);
        } else if (c >= 0x20 && c <= 0x7E && n < INPUT_LINE_MAX) {
            if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
            text_buffer[n++] = static_cast<char>(c);
            text_buffer[n] = 0;
            print_at(field_x, STATUS_TEXT_Y, "%s", text_buffer);
            click(2000, 15);
        } else {
            reject_beep();
        }
    }
}

char* input_word(const char* prompt, bool allow_dash) {
    const int field_x = start_field(prompt, 24);
    int n = 0;
    for (;;) {
        KeyCode k = poll_key();
        uint8_t c = static_cast<uint8_t>(k & 0xFF);
        if (c == 0) {
            blink_cursor(field_x, n);
        } else if (k == KEY_F2) {
            sound_on = !sound_on;
        } else if (c == 27) {
            return nullptr;
        } else if (c == 13) {
            text_buffer[n] = 0;
            return text_buffer;
        } else if (c == 8) {
            if (n > 0) erase_last(text_buffer, n, field_x);
        } else {
            char letter = normalise_letter(c, allow_dash);
            if (letter != 0 && n < INPUT_WORD_MAX) {
                text_buffer[n++] = letter;
                text_buffer[n] = 0;
                print_at(field_x, STATUS_TEXT_Y, "%s", text_buffer);
                click(3000, 15);
            } else {
                reject_beep();
            }
        }
    }
}

char* input_text(const char* prompt) {
    const int field_x = start_field(prompt, 22);
    int n = 0;
    for (;;) {
        KeyCode k = poll_key();
        uint8_t c = static_cast<uint8_t>(k & 0xFF);
        if (k == 0) {
            blink_cursor(field_x, n);
        } else if (k == KEY_F2) {
            sound_on = !sound_on;
        } else if (k == KEY_ESCAPE) {
            // What was typed stays for F3 next time.
            return nullptr;
        } else if (k == KEY_ENTER) {
            clue_input_buffer[n] = 0;
            return clue_input_buffer;
        } else if (k == KEY_BACKSPACE) {
            if (n > 0) erase_last(clue_input_buffer, n, field_x);
        } else if (k == KEY_F3) {
            print_at(field_x, STATUS_TEXT_Y, "%s", clue_input_buffer);
            n = static_cast<int>(std::strlen(clue_input_buffer));
            click(2000, 15);
        } else if (c >= 0x20 && c <= 0x7E && n < INPUT_TEXT_MAX) {
            clue_input_buffer[n++] = static_cast<char>(c);
            clue_input_buffer[n] = 0;
            print_at(field_x, STATUS_TEXT_Y, "%s", clue_input_buffer);
            click(2000, 15);
        } else {
            reject_beep();
        }
    }
}

char* prompt_formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(prompt_buffer, sizeof prompt_buffer, format, args);
    va_end(args);
    return input_line(prompt_buffer, false);
}
