#pragma once
// The ipuz v2 crossword of a publication, for solving apps.
#include <string>

#include "crossword/publication.h"

// UTF-8 JSON: dimensions, the numbered puzzle ('#' blocks, null outside a
// shorter row, 0 an unnumbered cell), the solution in capitals (0 where no
// word gives a letter yet) and the "Across" and "Down" clue lists (empty
// texts without clues).
std::string ipuz_text(const Publication& p);

// s as a JSON string literal.
std::string json_string(const std::string& s);
