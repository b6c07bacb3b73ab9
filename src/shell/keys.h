#pragma once
#include <cstdint>

// 0 no key, 1..255 a character code, 256 + scan code for keys without one.
using KeyCode = uint16_t;

inline constexpr KeyCode KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_ESCAPE = 27;
inline constexpr KeyCode KEY_F1 = 315, KEY_F2 = 316, KEY_F3 = 317;

KeyCode poll_key();
// poll_key for work in progress that only looks whether the user stops it,
// and for one look that does not wait: only keys already typed count.
KeyCode poll_key_during_work();
KeyCode wait_key();
// F2 as the menus and input_line take it: sound off also stops a tune.
void toggle_sound_stopping_tune();
// The short confirmation click of the menus and editors, when sound is on.
void click(uint32_t hz, uint32_t ms);
