#pragma once
// Text pasted into the window, as the keys that type it.
#include <string_view>
#include <vector>

#include "platform/machine.h"

// Each character of UTF-8 text as the keystroke of the program's key for it
// (Cyrillic letters and signs through the program's keyboard table, Latin
// letters as themselves); a line end is Enter. Characters that no key types
// are left out.
std::vector<Keystroke> pasted_keys(std::string_view utf8);

// The same for the machine's paste: at most room keystrokes into out; returns
// how many.
size_t paste_filter(const char* utf8, Keystroke* out, size_t room);
