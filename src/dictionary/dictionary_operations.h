#pragma once
// The operations of the dictionary menu, one unit each.
#include <cstdint>

void add_words();
void mask_search();
// Shows word k of section s with its text at row y, with the page end;
// returns the next row, or 0 when the user ended the list with Esc.
int show_word_line(int s, int32_t k, int y);

void text_search();
void delete_words();
void show_statistics();
void list_dictionary();
void merge_dictionary();
void sort_sections();
