#pragma once
// The fill screen's left panel and the keys read during a fill: what every
// part of the fill (the search, the backtracking, the strong pass, the
// duplicate-clue check) draws and reads, below the driver that runs them.
#include <cstdint>

// Waits for a key before each step and before each duplicate removal.
extern bool step_mode;

// Switches step mode; the pointer that marks the next slot is yellow.
void set_step_mode(bool on);

// The keys read between steps (F1 pause, F2 sound, F3 step mode); false when
// the user stops the run with Esc.
bool fill_keys_between_steps();

// Step mode: the pointer shows slot s, about to be filled, until a key comes
// (F2 and F3 act as between steps); false on Esc.
bool step_key(int16_t s);

// The fill screen's fixed parts and the progress line.
void show_fill_panel();
// " 50%  ( 10 of 20 )" at the foot of the left panel.
// Drawn only when its text differs from what stands there.
void draw_progress_line();
// The same line for a count of slots that are not all placed yet (the strong
// fill shows how far its search has come).
void draw_progress_count(int16_t placed);
