/*
 * Folds typed characters to one code per key: small letters to capitals, and a punctuation key's
 * two characters to one of them, so ',' and '<' both give '<'.
 */
#include "shell/letters.h"

char normalise_letter(int c, bool allow_dash) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c);
    switch (c) {
    case ',':
    case '<': return '<';
    case '.':
    case '>': return '>';
    case ';':
    case ':': return ':';
    case '[':
    case '{': return '{';
    case '\'':
    case '"': return '"';
    case '/':
    case '?': return '?';
    case ']':
    case '}': return '}';
    case '-':
    case '=': return allow_dash ? static_cast<char>(c) : 0;
    default: return 0;
    }
}

char* normalise_string(char* text) {
    for (char* p = text; *p; ++p) {
        char n = normalise_letter(static_cast<unsigned char>(*p), true);
        if (n != 0) *p = n;
    }
    return text;
}

bool is_letter_code(char c) {
    // A code is a character that maps to itself: 'A' passes, while 'a' becomes 'A' and fails.
    return c != '-' && c != '=' && normalise_letter(c, false) == c;
}
