#pragma once
// The PDF of a publication for print: a header with the title and who made
// it, the empty grid with its numbers, the clue lists in columns, and the
// answers as a reduced key at the foot of the last page or on a page of
// their own.
#include <string>

#include "crossword/publication.h"

enum class AnswerLayout { KEY, PAGE, NONE };

struct PdfLayout {
    bool with_clues = true; // false leaves the clue lists out
    double cell_mm = 0;     // 0: chosen for the grid
    std::string paper = "a4";
    int columns = 2;
    AnswerLayout answers = AnswerLayout::KEY;
};

// The cell the grid gets on the page, in millimetres: the given one or 7 to
// 8 mm by the grid's width, never so large that the grid is wider than the
// text block.
double pdf_cell_mm(const Publication& p, const PdfLayout& layout);

// False with the reason in error when cairo fails.
bool pdf_document(const Publication& p, const PdfLayout& layout, std::string& out,
                  std::string& error);
