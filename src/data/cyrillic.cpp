/*
 * Converts between keyboard bytes and Unicode text through one table, KEY_CHARS, which holds the
 * character each printable key shows. The way back uses an index built from that table at compile
 * time, so an edit to the table changes both directions. UTF-8 input is decoded one character at a
 * time and passed to a mapping function, and the first character without a byte ends the
 * conversion. Zero stands for "no key" or "no reading" throughout, which works because the table
 * starts at the blank, 0x20.
 */
#include "data/cyrillic.h"

#include <array>
#include <cstdio>

namespace {

// What each key from ' ' (0x20) to '~' (0x7E) shows; 0 where nothing.
constexpr char32_t KEY_CHARS[95] = {
    U' ', U'!', U'Э', U'№', U';', U':', U'.', U'э', // space ! " # $ % & '
    U'?', U'%', U'*', U'+', U'б', U'-', U'ю', U'ё', // ( ) * + , - . /
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', // 0 .. 7
    U'8', U'9', U'Ж', U'ж', U'Б', U'=', U'Ю', U'Ё', // 8 9 : ; < = > ?
    U'"', U'Ф', U'И', U'С', U'В', U'У', U'А', U'П', // @ A .. G
    U'Р', U'Ш', U'О', U'Л', U'Д', U'Ь', U'Т', U'Щ', // H .. O
    U'З', U'Й', U'К', U'Ы', U'Е', U'Г', U'М', U'Ц', // P .. W
    U'Ч', U'Н', U'Я', U'х', U'/', U'ъ', U',', U'_', // X Y Z [ \ ] ^ _
    U')', U'ф', U'и', U'с', U'в', U'у', U'а', U'п', // ` a .. g
    U'р', U'ш', U'о', U'л', U'д', U'ь', U'т', U'щ', // h .. o
    U'з', U'й', U'к', U'ы', U'е', U'г', U'м', U'ц', // p .. w
    U'ч', U'н', U'я', U'Х', 0,    U'Ъ', U'(',       // x y z { | } ~
};

// A small reverse index over the characters the table holds.
struct Reverse {
    std::array<char, 128> ascii{};
    // The range takes in Ё (U+0401) and ё (U+0451), which lie outside the run А..я.
    std::array<char, 0x60> cyrillic{}; // U+0400 .. U+045F
    char numero = 0;
};

// Entries left at 0 mark characters that no key shows. If two keys showed the same character, the
// higher byte would win.
constexpr Reverse make_reverse() {
    Reverse r{};
    for (int b = 0x20; b <= 0x7E; ++b) {
        const char32_t c = KEY_CHARS[b - 0x20];
        if (c == 0) continue;
        if (c < 128)
            r.ascii[c] = static_cast<char>(b);
        else if (c >= 0x400 && c < 0x460)
            r.cyrillic[c - 0x400] = static_cast<char>(b);
        else if (c == U'№')
            r.numero = static_cast<char>(b);
    }
    return r;
}

constexpr Reverse REVERSE = make_reverse();

// Ж (U+0416) takes the two-byte branch: 0xC0 | 0x10 gives 0xD0 and 0x80 | 0x16 gives 0x96.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character at pos and advances it; U+FFFD for a bad sequence.
char32_t next_char(std::string_view s, std::size_t& pos) {
    // The caller must ensure pos < s.size(). This byte is consumed even when it is bad, so a loop
    // over the text moves on.
    const auto b0 = static_cast<unsigned char>(s[pos++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A byte that does not continue the sequence is left unread, with pos pointing at it.
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 that a two-byte form must reach, so they are
    // rejected.
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

// Seven capitals sit on punctuation keys: Б Ю Ж Х Э Ё Ъ. With A to Z they make the 33 letter
// codes.
bool is_capital_letter_key(char b) {
    switch (b) {
    case '<':
    case '>':
    case ':':
    case '{':
    case '"':
    case '?':
    case '}': return true;
    default: return b >= 'A' && b <= 'Z';
    }
}

} // namespace

char32_t keyboard_char(unsigned char byte) {
    if (byte < 0x20 || byte > 0x7E) return 0;
    return KEY_CHARS[byte - 0x20];
}

char keyboard_byte(char32_t c, bool keep_yo) {
    // Folding has to precede the lookup: ё then gives 't', the key of е, instead of its own key
    // '/'.
    if (!keep_yo) {
        if (c == U'ё') c = U'е';
        if (c == U'Ё') c = U'Е';
    }
    // These cases replace the character, not the key. A « becomes the character '"', which the
    // lookup below finds on the '@' key; the byte '"' itself reads Э.
    switch (c) {
    case U'«':
    case U'»':
    case U'„':
    case U'“':
    case U'”': c = U'"'; break;
    case U'–':
    case U'—':
    case U'−':
    case U'‐': c = U'-'; break;
    case 0xA0: c = U' '; break; // no-break space
    default: break;
    }
    if (c < 128) return REVERSE.ascii[c];
    if (c >= 0x400 && c < 0x460) return REVERSE.cyrillic[c - 0x400];
    if (c == U'№') return REVERSE.numero;
    return 0;
}

std::string keyboard_to_utf8(std::string_view bytes, std::size_t* bad) {
    std::string out;
    // Two bytes per key suit Cyrillic; № and U+FFFD need three, and the string then grows if
    // necessary.
    out.reserve(bytes.size() * 2);
    std::size_t unknown = 0;
    for (char b : bytes) {
        char32_t c = keyboard_char(static_cast<unsigned char>(b));
        if (c == 0) {
            c = 0xFFFD;
            ++unknown;
        }
        append_utf8(out, c);
    }
    // The count is overwritten, not added to, and is set to 0 when every byte had a reading.
    if (bad) *bad = unknown;
    return out;
}

namespace {
// Converts character by character; map gives the byte of a character, or 0
// when it has none, which stops the conversion there.
template <class Map> KeyboardText convert_utf8(std::string_view utf8, Map map) {
    // On failure bytes keeps the part converted so far, and bad_at counts characters, not bytes.
    // Empty input succeeds with empty bytes.
    KeyboardText r;
    std::size_t pos = 0, index = 0;
    while (pos < utf8.size()) {
        char32_t c = next_char(utf8, pos);
        const char b = map(c);
        if (b == 0) {
            r.bad_char = c;
            r.bad_at = index;
            return r;
        }
        r.bytes += b;
        ++index;
    }
    r.ok = true;
    return r;
}
} // namespace

KeyboardText utf8_to_keyboard(std::string_view utf8, bool keep_yo) {
    return convert_utf8(
        utf8, [keep_yo](char32_t c) { return c == 0xFFFD ? char(0) : keyboard_byte(c, keep_yo); });
}

KeyboardText utf8_to_letter_codes(std::string_view utf8, bool keep_yo) {
    return convert_utf8(utf8, [keep_yo](char32_t& c) {
        // Lower case to capitals: а..я are 0x20 below А..Я, ё is 0x50 above Ё.
        if (c >= U'а' && c <= U'я') c -= 0x20;
        // ё lies outside а..я, so the shift above misses it. Without keep_yo, keyboard_byte then
        // turns Ё into Е.
        if (c == U'ё') c = U'Ё';
        const char b = (c >= U'А' && c <= U'Я') || c == U'Ё' ? keyboard_byte(c, keep_yo) : 0;
        return is_capital_letter_key(b) ? b : char(0);
    });
}

std::string describe_char(char32_t c) {
    // Characters that would not show in a message are spelled out: a tab gives "U+0009".
    if (c < 0x20 || c == 0x7F || c == 0xFFFD || (c >= 0x80 && c < 0xA0)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
        return buf;
    }
    std::string s;
    append_utf8(s, c);
    return s;
}

// Expects a NUL-terminated string. "CKJDFHM" becomes "ckjdfhm", which reads «словарь».
std::string letter_codes_to_utf8(const char* letter_codes) {
    std::string s;
    for (const char* p = letter_codes; *p; ++p) {
        // Letter codes are the capitals' keys; the small letters' keys read the same word.
        const char c = *p;
        if (c >= 'A' && c <= 'Z')
            s += static_cast<char>(c - 'A' + 'a');
        else
            switch (c) {
            // Shifted punctuation keys have no fixed offset to their unshifted ones, so each is
            // mapped by hand: ':' (Ж) becomes ';' (ж).
            case '<': s += ','; break;
            case '>': s += '.'; break;
            case ':': s += ';'; break;
            case '{': s += '['; break;
            case '"': s += '\''; break;
            case '?': s += '/'; break;
            case '}': s += ']'; break;
            default: s += c; break;
            }
    }
    return keyboard_to_utf8(s);
}
