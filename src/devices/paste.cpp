#include "devices/paste.h"

#include <algorithm>

#include "data/cyrillic.h"
#include "platform/pc_keyboard.h"

namespace {
// The next character of UTF-8 text; U+FFFD for a bad sequence.
char32_t next_char(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    char32_t c = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}
} // namespace

std::vector<Keystroke> pasted_keys(std::string_view utf8) {
    std::vector<Keystroke> keys;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = next_char(utf8, i);
        if (c == '\r' && i < utf8.size() && utf8[i] == '\n') continue; // CRLF: one Enter
        if (c == '\r' || c == '\n') {
            keys.push_back(Keystroke{13, pc_scan::ENTER});
            continue;
        }
        auto byte = static_cast<uint8_t>(keyboard_byte(c, true));
        // Latin letters have no place in the program's table: they type the
        // key that carries them, as in names of files.
        if (byte == 0 && c < 0x7F && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))
            byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte > 0x7E) continue;
        keys.push_back(Keystroke{byte, scan_code_for_char(byte)});
    }
    return keys;
}

size_t paste_filter(const char* utf8, Keystroke* out, size_t room) {
    const std::vector<Keystroke> keys = pasted_keys(utf8);
    const size_t n = std::min(room, keys.size());
    std::copy_n(keys.begin(), n, out);
    return n;
}
