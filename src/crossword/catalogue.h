#pragma once
// The catalogue of the crossword files in the current folder, 7 names a row,
// 28 rows a page, names sorted so that every machine lists them alike.

#include <string>

void list_crosswords();

// How a file name is shown in its 10 cells: up to its first ".", in the
// characters the ROM font has, and never wider than the cells.
std::string catalogue_name(const std::string& file_name);
