#pragma once
// The program's alphabetical order of the 33 letter codes, lowest first: the
// Cyrillic alphabet of the keys the codes come from.

inline constexpr int COLLATION_SIZE = 33;
inline constexpr char COLLATION_ORDER[COLLATION_SIZE] = {
    'F', '<', 'D', 'U', 'L', 'T', '?', ':', 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',
    'H', 'C', 'N', 'E', 'A', '{', 'W', 'X', 'I', 'O', '}', 'S', 'M', '"', '>', 'Z',
};
