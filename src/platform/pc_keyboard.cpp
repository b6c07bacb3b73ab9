#include "platform/pc_keyboard.h"

#include <cctype>

namespace {
struct KeyChars {
    uint8_t normal, shifted;
};

// Printable characters of the main block, indexed by scan code.
constexpr KeyChars key_chars(uint8_t scan) {
    constexpr const char* normal = "\0\0"
                                   "1234567890-=\0\0"
                                   "qwertyuiop[]\0\0"
                                   "asdfghjkl;'`\0\\"
                                   "zxcvbnm,./";
    constexpr const char* shifted = "\0\0"
                                    "!@#$%^&*()_+\0\0"
                                    "QWERTYUIOP{}\0\0"
                                    "ASDFGHJKL:\"~\0|"
                                    "ZXCVBNM<>?";
    if (scan >= 0x36) return {0, 0};
    return {static_cast<uint8_t>(normal[scan]), static_cast<uint8_t>(shifted[scan])};
}
// The keys whose signs differ on a Russian keyboard, with the program's codes
// for what it prints on them. The letter keys need nothing: the program's
// letter codes are the US characters of the same keys.
struct RussianKey {
    uint8_t scan, normal, shifted;
};
constexpr RussianKey RUSSIAN_KEYS[] = {
    {0x29, '/', '?'},   // ё Ё
    {0x03, '2', '@'},   // 2 "
    {0x04, '3', '#'},   // 3 №
    {0x05, '4', '$'},   // 4 ;
    {0x06, '5', ')'},   // 5 %
    {0x07, '6', '%'},   // 6 :
    {0x08, '7', '('},   // 7 ?
    {0x0A, '9', '~'},   // 9 (
    {0x0B, '0', '`'},   // 0 )
    {0x2B, '\\', '\\'}, // \ / (the program has no backslash: both give its slash)
    {0x35, '&', '^'},   // . ,
};

// Keys that Caps Lock shifts: on a Russian keyboard every key with a letter.
bool caps_key(uint8_t scan, uint8_t normal, KeyboardLayout layout) {
    if (std::isalpha(normal)) return true;
    if (layout != KeyboardLayout::RUSSIAN) return false;
    switch (scan) {
    case 0x1A:
    case 0x1B:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x33:
    case 0x34: return true;
    default: return false;
    }
}
} // namespace

uint8_t scan_code_for_char(uint8_t c) {
    switch (c) {
    case 8: return pc_scan::BACKSPACE;
    case 9: return pc_scan::TAB;
    case 13: return pc_scan::ENTER;
    case 27: return pc_scan::ESC;
    case ' ': return pc_scan::SPACE;
    default: break;
    }
    if (c == 0) return 0;
    for (uint8_t s = 1; s < 0x36; ++s) {
        KeyChars k = key_chars(s);
        if (k.normal == c || k.shifted == c) return s;
    }
    if (c >= 1 && c <= 26) return scan_code_for_char(static_cast<uint8_t>('a' + c - 1));
    return 0;
}

bool char_needs_shift(uint8_t c) {
    for (uint8_t s = 1; s < 0x36; ++s)
        if (key_chars(s).shifted == c && c != 0) return true;
    return false;
}

bool bios_keystroke(uint8_t scan, KeyModifiers mods, uint8_t* ascii, uint8_t* out_scan,
                    KeyboardLayout layout) {
    *out_scan = scan;
    *ascii = 0;
    if (scan >= pc_scan::F1 && scan <= pc_scan::F10) {
        uint8_t i = static_cast<uint8_t>(scan - pc_scan::F1);
        if (mods.alt)
            *out_scan = static_cast<uint8_t>(0x68 + i);
        else if (mods.ctrl)
            *out_scan = static_cast<uint8_t>(0x5E + i);
        else if (mods.shift)
            *out_scan = static_cast<uint8_t>(0x54 + i);
        return true;
    }
    switch (scan) {
    case pc_scan::ESC: *ascii = 27; return true;
    case pc_scan::BACKSPACE: *ascii = mods.ctrl ? 127 : 8; return true;
    case pc_scan::TAB: *ascii = 9; return !mods.alt;
    case pc_scan::ENTER: *ascii = mods.ctrl ? 10 : 13; return true;
    case pc_scan::SPACE: *ascii = ' '; return true;
    default: break;
    }
    KeyChars k = key_chars(scan);
    if (k.normal == 0) return false;
    bool letter = std::isalpha(k.normal) != 0;
    if (mods.alt) {
        // Alt with the top row's digits has scan codes of its own.
        if (scan >= 0x02 && scan <= 0x0D) *out_scan = static_cast<uint8_t>(0x76 + scan);
        return letter || (scan >= 0x02 && scan <= 0x0D);
    }
    if (mods.ctrl) {
        if (!letter) return false;
        *ascii = static_cast<uint8_t>(k.normal - 'a' + 1);
        return true;
    }
    bool shifted = mods.shift;
    if (mods.caps_lock && caps_key(scan, k.normal, layout)) shifted = !shifted;
    *ascii = shifted ? k.shifted : k.normal;
    if (layout == KeyboardLayout::RUSSIAN)
        for (const RussianKey& r : RUSSIAN_KEYS)
            if (r.scan == scan) *ascii = shifted ? r.shifted : r.normal;
    return true;
}
