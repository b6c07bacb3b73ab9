#pragma once
// The program's tunes; the player compacts them in place, so they are writable.
extern char title_tune[];          // start-up, over the title screen, until stopped
extern char greeting_tune[];       // once the dictionary is open
extern char completion_tune[];     // a crossword has been filled
extern char generator_tune[];      // while the grid generator works, until stopped
extern char generator_done_tune[]; // the generator has made a grid
