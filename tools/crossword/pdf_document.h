#pragma once
// The A4 PDF of a publication: the empty grid with its numbers and the clue
// lists as running text, then a page of answers.
#include <string>

#include "crossword/publication.h"

// with_clues false leaves the clue lists out (the grid and the answers
// stay). False with the reason in error when cairo fails.
bool pdf_document(const Publication& p, bool with_clues, std::string& out, std::string& error);
