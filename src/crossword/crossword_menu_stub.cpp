// Placeholder until crossword files land.
#include "crossword/crossword_menu.h"

void crossword_menu() {}
