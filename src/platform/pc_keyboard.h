#pragma once
// The PC keyboard with a US layout: scan codes and the character codes the
// BIOS gives for them.
#include <cstdint>

namespace pc_scan {
inline constexpr uint8_t ESC = 0x01, BACKSPACE = 0x0E, TAB = 0x0F, ENTER = 0x1C, SPACE = 0x39;
inline constexpr uint8_t F1 = 0x3B, F10 = 0x44, F11 = 0x57, F12 = 0x58;
inline constexpr uint8_t KP_STAR = 0x37, NUM_LOCK = 0x45, SCROLL_LOCK = 0x46;
inline constexpr uint8_t HOME = 0x47, UP = 0x48, PGUP = 0x49, KP_MINUS = 0x4A, LEFT = 0x4B,
                         KP_5 = 0x4C, RIGHT = 0x4D, KP_PLUS = 0x4E, END = 0x4F, DOWN = 0x50,
                         PGDN = 0x51, INS = 0x52, DEL = 0x53;
} // namespace pc_scan

// What the punctuation keys type. RUSSIAN: what a standard Russian (ЙЦУКЕН)
// keyboard prints on them, as the program's codes (the period key the period
// code "&", the Ё key the Ё code "?", Shift+7 the question mark "("); CLASSIC:
// the program's own table, the US keyboard's characters.
enum class KeyboardLayout { RUSSIAN, CLASSIC };

struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false, caps_lock = false;
};

// Scan code of the key that types c (shifted or not); 0 when no key does.
uint8_t scan_code_for_char(uint8_t c);
// Whether c is typed with Shift on a US keyboard.
bool char_needs_shift(uint8_t c);

// The keystroke the BIOS would put in the type-ahead buffer for a press of the
// key with this scan code; false for keys that give none (Shift, Ctrl, ...).
bool bios_keystroke(uint8_t scan, KeyModifiers mods, uint8_t* ascii, uint8_t* out_scan,
                    KeyboardLayout layout = KeyboardLayout::CLASSIC);
