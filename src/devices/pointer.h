#pragma once
// The pointer: mouse motion and buttons, and the keypad keys that stand in for
// them (held bits, and motion while arrows are held).
#include <cstdint>

struct PointerDevices {
    uint16_t kind = 0; // 0 no mouse; 1 a mouse is attached to the window
    bool open = false;
};

extern PointerDevices pointer_devices;

uint16_t open_pointing_devices(uint16_t port);
void close_pointing_devices();
void read_pointer_motion(int16_t* dx, int16_t* dy);
uint16_t read_pointer_buttons();
void flush_keyboard();

// The keyboard filter and the tick hook, exposed for tests.
bool keypad_filter(uint8_t scan, bool release);
void keypad_motion_tick();
