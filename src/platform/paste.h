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
