#pragma once
// The catalogue of the crossword files in the current folder, 7 names a row,
// 28 rows a page, names sorted so that every machine lists them alike.

void list_crosswords();
