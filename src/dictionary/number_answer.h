#pragma once
// Numbers typed as answers: white space skipped, then decimal digits.
#include <cstdint>

// The number at p (0 when no digit follows), p moved behind it. Numbers too
// large for 32 bits stop growing.
int32_t read_decimal(const char*& p);
