#pragma once
// What start-up, the main menu and the exit need of the dictionary.

void open_dictionary(const char* name);
bool dictionary_is_open();
void close_dictionary();
void dictionary_menu();
