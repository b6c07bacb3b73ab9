/*
 * Turns pasted UTF-8 text into the keystrokes that would type it. paste_filter picks the
 * conversion from the font in use, pasted_keys decodes and maps the characters, and the number
 * left out adds up until take_paste_left_out reads and clears it.
 */
#include "devices/paste.h"

#include <algorithm>

#include "data/cyrillic.h"
#include "devices/screen.h"
#include "platform/pc_keyboard.h"

namespace {
size_t left_out_since_taken = 0;

// The next character of UTF-8 text; U+FFFD for a bad sequence.
char32_t next_char(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        // The offending byte is not consumed, so the next call starts with it. A good pair such as
        // D0 90 gives 0x10, then 0x10 << 6 | 0x10 = 0x410.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}
} // namespace

std::vector<Keystroke> pasted_keys(std::string_view utf8, bool rom_font, size_t* left_out) {
    std::vector<Keystroke> keys;
    size_t dropped = 0;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = next_char(utf8, i);
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n') continue; // CRLF: one Enter
        if (c == '\r' || c == '\n') {
            keys.push_back(Keystroke{13, pc_scan::ENTER});
            continue;
        }
        const auto byte = rom_font ? static_cast<uint8_t>(c < 0x7F ? c : 0)
                                   : static_cast<uint8_t>(keyboard_byte(c, true));
        // In the ROM font, characters from 0x7F up were mapped to 0 and are dropped here.
        if (byte < 0x20 || byte > 0x7E) {
            ++dropped;
            continue;
        }
        keys.push_back(Keystroke{byte, scan_code_for_char(byte)});
    }
    if (left_out) *left_out = dropped;
    return keys;
}

size_t paste_filter(const char* utf8, Keystroke* out, size_t room) {
    size_t dropped = 0;
    // The null test matters: two tables not yet filled in would otherwise compare equal.
    const bool rom_font =
        screen_state.glyphs.data != nullptr && screen_state.glyphs.data == rom_font_8.data;
    const std::vector<Keystroke> keys = pasted_keys(utf8, rom_font, &dropped);
    const size_t n = std::min(room, keys.size());
    std::copy_n(keys.begin(), n, out);
    left_out_since_taken += dropped;
    return n;
}

size_t take_paste_left_out() {
    const size_t n = left_out_since_taken;
    left_out_since_taken = 0;
    return n;
}
