/*
 * Looks at the machine's type-ahead buffer and turns a window close or a quit request into one run
 * of the quit handler. A look that finds no key calls check_quit, so a loop polling for keys also
 * notices such a request.
 */
#include "devices/keyboard.h"

namespace {
void (*quit_handler)() = nullptr;
bool (*close_handler)() = nullptr;
bool quitting = false;
} // namespace

void set_quit_handler(void (*handler)()) {
    quit_handler = handler;
}
void set_close_handler(bool (*handler)()) {
    close_handler = handler;
}
void reset_quit() {
    quitting = false;
}

void check_quit() {
    if (quitting || !quit_handler) return;
    if (!machine().quit_requested()) {
        if (!take_window_close()) return;
        if (close_handler && !close_handler()) return; // the user stays
    }
    // Set before the handler runs, so looks made inside it do not start it again.
    quitting = true;
    quit_handler();
}

bool quit_under_way() {
    return quitting;
}

bool key_waiting() {
    bool waiting = machine().key_look();
    if (!waiting) check_quit();
    return waiting;
}

bool key_waiting_during_work() {
    bool waiting = machine().key_look_during_work();
    if (!waiting) check_quit();
    return waiting;
}

bool key_read(Keystroke& k) {
    return machine().key_take(k);
}
