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
// Lists section s from index first on at row y; the next row, or 0 when the
// list was ended with Esc or there was nothing to list.
int list_section(int s, int y, int32_t first);
void merge_dictionary();
void sort_sections();
// Sorts section s, showing duplicates from row y on; the next row, or 0 when
// the section was empty or the sort was stopped with Esc.
int sort_section(int s, int y);
// The message for a change that did not reach the files (nothing changed):
// the folder that cannot be written, or the word-write message.
void show_change_failure();
