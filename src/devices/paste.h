#pragma once
// Text pasted into the window, as the keys that type it.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/machine.h"

// Each character of UTF-8 text as the keystroke that types it where it goes.
// In the program's own glyphs Cyrillic letters and signs go through the
// keyboard table; in the ROM font (names of files) printable ASCII types
// itself. A line end is Enter. A character that would show as another one
// there (a Latin C as С) or not at all is left out, and counted in left_out.
std::vector<Keystroke> pasted_keys(std::string_view utf8, bool rom_font,
                                   size_t* left_out = nullptr);

// The same for the machine's paste, for the glyphs in use now: at most room
// keystrokes into out; returns how many.
size_t paste_filter(const char* utf8, Keystroke* out, size_t room);

// How many characters the pastes since the last call left out.
size_t take_paste_left_out();
