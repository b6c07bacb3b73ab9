/*
 * Merges the window's mouse and the keypad into one pointer. Opening installs the keyboard filter,
 * which keeps held keys as bits, and the tick hook, which turns held arrows into motion;
 * read_pointer_motion then takes that motion, zeroes it and adds the mouse's. Closing removes the
 * hooks again.
 */
#include "devices/pointer.h"

#include <atomic>

#include "data/keypad_table.h"
#include "devices/keyboard.h"
#include "devices/paste.h"
#include "devices/screen.h"
#include "devices/timer.h"
#include "platform/machine.h"

PointerDevices pointer_devices;

namespace {
// Atomic because the tick hook and the readers can run on different threads.
std::atomic<uint16_t> held_keys{0};
std::atomic<int32_t> motion_x{0}, motion_y{0};

int16_t clamp16(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}
} // namespace

bool keypad_filter(uint8_t scan, bool release) {
    const uint8_t code = scan & 0x7F;
    for (int i = 0; i < 16; ++i) {
        if (KEYPAD_TABLE[i].scan != code) continue;
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        if (release)
            held_keys.fetch_and(static_cast<uint16_t>(~bit));
        else
            held_keys.fetch_or(bit);
        return true;
    }
    return false;
}

void keypad_motion_tick() {
    const uint16_t held = held_keys.load();
    int dx = 0, dy = 0;
    // Entries 8 to 15 are the arrows, and their steps add up: Right with Up gives (1, -1), and (4,
    // -4) while keypad 5 is held.
    for (int i = 8; i < 16; ++i)
        if (held & (1u << i)) {
            dx += KEYPAD_TABLE[i].dx;
            dy += KEYPAD_TABLE[i].dy;
        }
    if (held & (1u << KEYPAD_BIT_FAST)) {
        dx *= 4;
        dy *= 4;
    }
    if (dx) motion_x.fetch_add(dx);
    if (dy) motion_y.fetch_add(dy);
}

uint16_t open_pointing_devices(uint16_t port) {
    (void)port; // the window's mouse stands in for the serial ports
    held_keys.store(0);
    motion_x.store(0);
    motion_y.store(0);
    // A second open only clears held keys and motion, and returns 0 instead of the kind.
    if (pointer_devices.open) return 0;
    pointer_devices.kind = 1;
    pointer_devices.open = true;
    machine().set_keyboard_filter(keypad_filter);
    machine().set_paste_filter(paste_filter);
    set_user_tick_hook(keypad_motion_tick);
    return pointer_devices.kind;
}

void close_pointing_devices() {
    if (pointer_devices.open) {
        pointer_devices.open = false;
        machine().set_keyboard_filter(nullptr);
        machine().set_paste_filter(nullptr);
        set_user_tick_hook(nullptr);
    }
    flush_keyboard();
}

void read_pointer_motion(int16_t* dx, int16_t* dy) {
    int mx = 0, my = 0;
    Machine& m = machine();
    m.set_own_pointer(pointer_visible());
    m.mouse_take_motion(mx, my);
    check_quit();
    // While the program shows its pointer, a mouse moved in a window brings
    // it to where the desktop's pointer stands over the picture, one to one
    // at any scale, and never drifts apart from it; off the picture it stays.
    uint16_t sx, sy;
    int ax, ay;
    // Only a moved mouse sets the place; while it rests, keypad motion can carry the pointer away
    // from it.
    if ((mx != 0 || my != 0) && pointer_position(sx, sy)) {
        switch (m.mouse_place(ax, ay)) {
        // With the pointer shown at (100, 50) and the mouse over (130, 40), the motion becomes
        // (30, -10).
        case Machine::MousePlace::OVER_PICTURE: mx = ax - sx, my = ay - sy; break;
        case Machine::MousePlace::ELSEWHERE: mx = my = 0; break;
        case Machine::MousePlace::UNKNOWN: break;
        }
    }
    *dx = clamp16(motion_x.exchange(0) + mx);
    *dy = clamp16(motion_y.exchange(0) + my);
}

uint16_t read_pointer_buttons() {
    machine().set_own_pointer(pointer_visible());
    uint8_t mouse = machine().mouse_buttons();
    check_quit();
    // Bits 0 to 2 of the held keys are Ins, Del and keypad +, so they fall on the mouse's button
    // bits; the other keys stay visible above them.
    return static_cast<uint16_t>(held_keys.load() | (mouse & 7));
}

void flush_keyboard() {
    machine().key_flush();
}
