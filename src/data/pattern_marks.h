#pragma once
// Marks in slot patterns and search masks; any other byte is a letter code.

inline constexpr char FREE_MARK = '-';
inline constexpr char START_MARK = '='; // free, at a cell where another word starts
// Ъ Ь Ы Й never begin a word.
inline constexpr char FORBIDDEN_AT_START[] = "}MSQ";

// The fill's word tests call this for every start mark: always inlined.
[[gnu::always_inline]] inline bool forbidden_at_start(char c) {
    for (const char* f = FORBIDDEN_AT_START; *f; ++f)
        if (c == *f) return true;
    return false;
}
