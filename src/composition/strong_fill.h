#pragma once
// The composition menu's fill with the strong engine: one pass fills every
// slot still waiting at once, on the classic fill's screen and keys.
#include <cstdint>

// Set from the command line; off, the classic fill runs.
extern bool strong_fill_on;

enum class StrongPass : uint8_t {
    DONE,    // every slot of the pass holds a word
    STOPPED, // Esc, or no fill exists (after its message); nothing was placed
};

StrongPass run_strong_pass();
