#pragma once
// The crossword menu's file entries: save, load and delete a .CRS file by
// the name the user types.

enum class CrosswordFileMode : unsigned char { LOAD, DELETE };

void save_crossword();
void load_crossword_file(CrosswordFileMode mode);
