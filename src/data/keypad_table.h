#pragma once
#include <cstdint>

// The sixteen keypad and cursor keys, in the order of their held bits.
struct KeypadKey {
    uint8_t scan;
    int8_t dx, dy; // motion per tick while held
};

inline constexpr KeypadKey KEYPAD_TABLE[16] = {
    {0x52, 0, 0},   // Ins: like the left button
    {0x53, 0, 0},   // Del: like the middle button
    {0x4E, 0, 0},   // keypad +: like the right button
    {0x4C, 0, 0},   // keypad 5: arrows four times as fast
    {0x4A, 0, 0},   // keypad -
    {0x37, 0, 0},   // keypad *
    {0x45, 0, 0},   // Num Lock
    {0x46, 0, 0},   // Scroll Lock
    {0x4F, -1, 1},  // End
    {0x50, 0, 1},   // Down
    {0x51, 1, 1},   // PgDn
    {0x4B, -1, 0},  // Left
    {0x4D, 1, 0},   // Right
    {0x47, -1, -1}, // Home
    {0x48, 0, -1},  // Up
    {0x49, 1, -1},  // PgUp
};

inline constexpr int KEYPAD_BIT_FAST = 3;
