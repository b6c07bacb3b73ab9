#include "shell/keys.h"

#include "devices/keyboard.h"
#include "devices/music.h"
#include "devices/speaker.h"
#include "shell/program_state.h"
#include "shell/random.h"

namespace {
KeyCode first_key_dropping_rest() {
    Keystroke first, rest;
    key_read(first);
    // Keys typed ahead behind the first are dropped.
    while (key_read(rest)) {
    }
    if (first.ascii != 0) return first.ascii;
    return static_cast<KeyCode>(256 + first.scan);
}
} // namespace

KeyCode poll_key() {
    return key_waiting() ? first_key_dropping_rest() : 0;
}

KeyCode poll_key_during_work() {
    return key_waiting_during_work() ? first_key_dropping_rest() : 0;
}

KeyCode wait_key() {
    for (;;) {
        KeyCode k = poll_key();
        if (k != 0 && k != KEY_F2) return k;
        // Once a quit is ending the program, nobody is left to answer a
        // message of the exit: decline it, so that the exit goes on.
        if (k == 0 && quit_under_way()) return KEY_ESCAPE;
        if (k == KEY_F2) sound_on = !sound_on;
        if (sound_on) {
            speaker_tone(static_cast<uint32_t>(200 + random_number() % 200));
            wait_ms(90);
            speaker_off();
            wait_ms(50);
        }
    }
}

void toggle_sound_stopping_tune() {
    sound_on = !sound_on;
    if (!sound_on) stop_tune();
}

void click(uint32_t hz, uint32_t ms) {
    if (!sound_on) return;
    speaker_tone(hz);
    wait_ms(ms);
    speaker_off();
}
