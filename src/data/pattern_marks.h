#pragma once
// Marks in slot patterns and search masks; any other byte is a letter code.

inline constexpr char FREE_MARK = '-';
inline constexpr char START_MARK = '='; // free, at a cell where another word starts
// Ъ Ь Ы Й never begin a word.
inline constexpr char FORBIDDEN_AT_START[] = "}MSQ";
