// Menu entries whose operations have not landed yet return at once.
#include "dictionary/dictionary_operations.h"

void text_search() {}
void delete_words() {}
void show_statistics() {}
void list_dictionary() {}
void merge_dictionary() {}
void sort_sections() {}
