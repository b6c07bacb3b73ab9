#include "data/tunes.h"

// A plain E is D sharp on this player: the tunes write E+ for E.

// A minor, legato, eight bars; it loops for as long as the title is shown.
char title_tune[] = "T180MLL8O3"
                    "AB O4CDE+4C4 DC O3BAG+4E+4 AB O4CDE+FE+D C O3BAG+A2"
                    "O4E+E+DC D4 O3B4 O4CC O3BAB4G+4 A O4CE+C D O3BG+B A4E+4A4P4";

// A rising call: G, C, E, G.
char greeting_tune[] = "T200L8O3G O4CE+G4 E+G2";

// Up to the high C and home again.
char completion_tune[] = "T200L8 O3 GO4CE+G4 E+G O5C4 O4G4 AGFE+ D O3B O4C2";

// A low, busy figure in staccato, to be repeated while the generator works.
char generator_tune[] = "T132L8O2MS CE+GE+ CE+GE+ DFAF DFAF O1BO2DGD O1BO2DGD CE+GO3C O2G4P4";

// A short chime when a grid is ready.
char generator_done_tune[] = "T200L8O3GO4CE+4";
