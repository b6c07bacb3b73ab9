#pragma once
#include <cstdint>
// The fill driver: one run fills the grid in memory pass by pass, until it is
// complete or the user stops it; a later run goes on where it stopped. It sits
// on top of the word search, the backtracking, the strong pass and the
// duplicate-clue check; the panel and keys they share are in fill_panel.

void fill_grid();

// Called after every step of a fill with what the word search gave for it
// (tests and benchmarks watch the fill through it).
using FillStepHook = void (*)(int16_t result);
void set_fill_step_hook(FillStepHook hook);
