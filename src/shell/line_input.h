#pragma once
// The status-line editors. Each returns its buffer, or nullptr for Escape.

inline constexpr int INPUT_LINE_MAX = 33;
inline constexpr int INPUT_WORD_MAX = 13;
inline constexpr int INPUT_TEXT_MAX = 63;

char* input_line(const char* prompt, bool rom_font);
char* input_word(const char* prompt, bool allow_dash);
char* input_text(const char* prompt);
char* prompt_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
