#pragma once
// Whether the crossword in memory holds work that no .CRS file has: the
// quit question asks before such work would be lost.

// The crossword in memory is what a file now holds (after a save or a load).
void remember_saved_crossword();
// A grid is in memory with words or fixed letters in it, and it differs from
// what was last saved or loaded (or nothing was).
bool crossword_has_unsaved_changes();
