#pragma once
// Words, clues and the program's texts are Russian typed on a Latin keyboard
// in the Russian layout: the byte is the key, the letter is what that key
// shows ("Ckjdfhm" reads «Словарь»). Everything that reads or writes UTF-8
// converts through here.
#include <cstddef>
#include <string>
#include <string_view>

// The Unicode character a keyboard byte stands for; 0 for a byte that has
// no reading (control characters, '|', bytes from 0x80 on).
char32_t keyboard_char(unsigned char byte);

// The keyboard byte of a Unicode character; 0 when no key gives it.
// Typographic quotes and dashes give the plain '"' and '-' keys.
// Without keep_yo, ё and Ё give the keys of е and Е.
char keyboard_byte(char32_t c, bool keep_yo);

// Keyboard bytes as UTF-8. A byte without a reading becomes U+FFFD; bad,
// if given, counts them.
std::string keyboard_to_utf8(std::string_view bytes, std::size_t* bad = nullptr);

struct KeyboardText {
    bool ok = false;
    std::string bytes;
    // When not ok: the offending character and its character position (0-based).
    char32_t bad_char = 0;
    std::size_t bad_at = 0;
};

// UTF-8 as keyboard bytes; fails at invalid UTF-8 (bad_char U+FFFD) or at a
// character no key gives.
KeyboardText utf8_to_keyboard(std::string_view utf8, bool keep_yo);

// A word of Russian letters, in either case, as letter codes (the capitals'
// keys); fails at anything else, hyphens and blanks included.
KeyboardText utf8_to_letter_codes(std::string_view utf8, bool keep_yo);

// One character of UTF-8 as text (for messages), "U+XXXX" for a control.
// A word of letter codes in small Cyrillic letters, as word lists write it.
std::string letter_codes_to_utf8(const char* letter_codes);

std::string describe_char(char32_t c);
