#pragma once
// The XD crossword of a publication: UTF-8 text, a header of "Key: value"
// lines, the grid and the clues, each part after two blank lines.
#include <string>

#include "crossword/publication.h"

// XD readers take only ASCII grid rows, so each letter stands in the grid
// as a one-character key that the Rebus line of the header turns into the
// Cyrillic letter; the answers after the clues are in Cyrillic. '#' is a
// block and a cell outside a shorter row, '.' a cell no word fills yet.
std::string xd_text(const Publication& p);

// The key a capital stands as in the XD grid ("1" for А, ...).
char xd_key(const std::string& capital);
