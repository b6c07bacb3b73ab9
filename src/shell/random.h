#pragma once
#include <cstdint>

// One uniform source of 0..32767.
int random_number();
void seed_random(uint32_t seed);
// Seeds from the time of day, or from the seed fixed on the command line.
void seed_random_from_clock();
void fix_random_seed(uint32_t seed);
