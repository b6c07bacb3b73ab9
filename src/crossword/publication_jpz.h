#pragma once
// The JPZ crossword of a publication: UTF-8 XML as crossword applets read
// it, uncompressed.
#include <string>

#include "crossword/publication.h"

// Cells count from 1; a cell outside a shorter row is a void. Each word's
// id is its number and direction ("3-across"), so that a reader taking the
// id for the number still gets the number right. The lists keep the
// headings "Across" and "Down", which readers look for.
std::string jpz_text(const Publication& p);
