#pragma once
// The draws of the fill: remainders of the program's one random source.
#include <cstdint>

#include "shell/random.h"

// 0..100, compared with fixed thresholds to make a choice with some chance.
inline int16_t percent_draw() {
    return static_cast<int16_t>(random_number() % 101);
}

// 0..n - 1; n must be positive.
inline int16_t index_draw(int16_t n) {
    return static_cast<int16_t>(random_number() % n);
}
