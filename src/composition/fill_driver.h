#pragma once
#include <cstdint>
// The fill driver: one run fills the grid in memory pass by pass, until it is
// complete or the user stops it; a later run goes on where it stopped.

// Waits for a key before each step and before each duplicate removal.
extern bool step_mode;

// Switches step mode; the pointer that marks the next slot is yellow.
void set_step_mode(bool on);

void fill_grid();

// The keys read between steps (F1 pause, F2 sound, F3 step mode); false when
// the user stops the run with Esc.
bool fill_keys_between_steps();

// Called after every step of a fill with what the word search gave for it
// (tests and benchmarks watch the fill through it).
using FillStepHook = void (*)(int16_t result);
void set_fill_step_hook(FillStepHook hook);
// The fill screen's fixed parts; forgets the memories of the last run.
void show_fill_panel();
// " 50%  ( 10 of 20 )" at the foot of the left panel.
// Drawn only when its text differs from what stands there.
void draw_progress_line();
// The same line for a count of slots that are not all placed yet (the strong
// fill shows how far its search has come).
void draw_progress_count(int16_t placed);
