#pragma once
// What start-up, the main menu and the exit need of the dictionary.

// Opens (or, on request, creates) the dictionary of this base name; without
// a name the user is asked for one. Test dictionary_is_open afterwards.
void open_dictionary(const char* name);
bool dictionary_is_open();
// Writes the catalogue back and closes the word file; a failed write is
// reported on the status line.
void close_dictionary();
void dictionary_menu();
