#include "grids/generator_settings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "grids/library.h"

GeneratorSettings generator_settings;

namespace {

// A typed number less one, as a cell index clamped to lo..hi; wider
// arithmetic so that a saturated atoi cannot overflow.
int16_t clamped_index(long value, long lo, long hi) {
    return static_cast<int16_t>(std::clamp(value, lo, hi));
}

bool is_white(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

void read_generator_size(const char* text, GeneratorSettings& settings) {
    if (text[0] == 0) return;
    settings.copies_per_word = 4;
    settings.square = 0;
    settings.last_column = clamped_index(line_value(text) - 1L, 10, 24);

    const char* rest = text;
    while (*rest && is_white(*rest)) ++rest;
    while (*rest && !is_white(*rest)) ++rest;
    const long last_row = line_value(rest) - 1L;
    if (last_row < 0) {
        // One number: a square, which must fit the 23 rows.
        settings.square = 1;
        settings.copies_per_word = 8;
        settings.last_column = std::min<int16_t>(settings.last_column, 22);
        settings.last_row = settings.last_column;
    } else {
        settings.last_row = clamped_index(last_row, 10, 22);
    }
    settings.strict_crossings = std::strchr(text, '.') ? 0 : 1;
}

GeneratorBounds generator_bounds(const GeneratorSettings& settings) {
    GeneratorBounds b;
    b.half_column = static_cast<int16_t>(settings.last_column >> 1);
    b.half_row = static_cast<int16_t>(settings.last_row >> 1);
    b.easy_length_max = settings.square ? 8 : 9;
    b.try_limit = static_cast<int16_t>(settings.last_column * settings.last_row + 1200);
    return b;
}
