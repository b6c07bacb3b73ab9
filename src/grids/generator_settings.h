#pragma once
// The size the grid generator makes, kept for the whole run so that an empty
// answer repeats the last size.
#include <cstdint>

struct GeneratorSettings {
    int16_t last_column = 18;     // the grid is last_column + 1 cells wide (11..25)
    int16_t last_row = 18;        // and last_row + 1 rows high (11..23)
    uint8_t square = 0;           // 1: symmetric about the main diagonal as well
    int16_t copies_per_word = 4;  // most word entries one accepted word makes
    uint8_t strict_crossings = 1; // slots longer than 3 are crossed at least twice
};

extern GeneratorSettings generator_settings;

// Reads a typed size into the settings: width and height apart by white
// space (clamped to 11..25 and 11..23), a single number for a square of that
// width (at most 23), a "." anywhere for relaxed crossings. An empty text
// keeps the settings as they are.
void read_generator_size(const char* text, GeneratorSettings& settings);

// Values derived from the settings for one generation.
struct GeneratorBounds {
    int16_t half_column, half_row;
    int16_t easy_length_max; // longer (and shorter than 5) words are laid seldom
    int16_t try_limit;       // failed tries in a row that end the laying of words
};

GeneratorBounds generator_bounds(const GeneratorSettings& settings);
