// Placeholder until the dictionary lands: the program runs without one.
#include "dictionary/dictionary_hooks.h"

void open_dictionary(const char*) {}
bool dictionary_is_open() {
    return true;
}
void close_dictionary() {}
void dictionary_menu() {}
