/*
 * Equal seeds give equal sequences, and a fixed seed replaces the clock at the next
 * seed_random_from_clock.
 */
#include "shell/random.h"

#include "platform/machine.h"

namespace {
uint32_t state = 1;
bool seed_fixed = false;
uint32_t fixed_seed = 0;
} // namespace

int random_number() {
    // The arithmetic wraps modulo 2^32; state 1 yields 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void seed_random(uint32_t seed) {
    state = seed;
}

void seed_random_from_clock() {
    seed_random(seed_fixed ? fixed_seed : machine().seconds_of_day());
}

void fix_random_seed(uint32_t seed) {
    seed_fixed = true;
    fixed_seed = seed;
}
