#pragma once
// Words, and so slots, are 3 to 13 letters long.

inline constexpr int MIN_WORD_LENGTH = 3;
inline constexpr int MAX_WORD_LENGTH = 13; // also the most crossings a slot can have
