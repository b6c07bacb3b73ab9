#pragma once
// A saved crossword as the exports see it: the cells with the numbers the
// grid outputs draw and the letters the slots hold, and the numbered entries
// of both directions, everything in UTF-8. No screen is involved; ipuz, PDF
// and SVG are written from this.
#include <cstdint>
#include <string>
#include <vector>

#include "crossword/crossword_file.h"

enum class PublishedCellKind : uint8_t { OUTSIDE, BLOCK, LETTER };

struct PublishedCell {
    PublishedCellKind kind = PublishedCellKind::OUTSIDE;
    int number = 0;     // 0 for none; only where a word starts
    std::string letter; // a Cyrillic capital; empty while no word gives it
    bool fixed = false; // typed in by the user
};

struct PublishedEntry {
    int16_t slot = 0;
    int number = 0;         // counted over the cells where words start
    int program_number = 0; // the grid's own mark, which the program's lists use
    uint8_t direction = ACROSS;
    int16_t row = 0, column = 0, length = 0;
    bool complete = false;
    std::string answer; // Cyrillic capitals, '-' at a free position
    std::string clue;   // empty until attach_clues
};

struct Publication {
    // UTF-8; empty fields are left out of the outputs.
    std::string title, author, copyright, notes;
    std::string date;                   // YYYY-MM-DD
    int width = 0, height = 0;          // the widest row, the rows
    std::vector<PublishedCell> cells;   // row by row: cells[y * width + x]
    std::vector<PublishedEntry> across; // ascending numbers
    std::vector<PublishedEntry> down;

    const PublishedCell& cell(int x, int y) const {
        return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The 33 capitals a word may hold, in alphabetical order.
inline constexpr const char* RUSSIAN_CAPITALS = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";

// Lays the crossword out. False, with the reason in error, for a model no
// publication can be made of: no cells, or a slot table that disagrees with
// the grid (a slot off the letter cells or not at a numbered cell, two words
// with different letters in one cell, a byte that is no letter).
bool build_publication(const Crossword& c, const std::string& title, Publication& out,
                       std::string& error);

// The entries whose number differs from the program's, across before down:
// a grid may mark a numbered cell inside a word or where none starts.
std::vector<const PublishedEntry*> renumbered_entries(const Publication& p);

// The entries whose slots are not completely filled, across before down.
std::vector<const PublishedEntry*> incomplete_entries(const Publication& p);

// "12 across" or "3 down", for messages.
std::string entry_name(const PublishedEntry& e);

// Each entry's clue: the dictionary's text of its word as the clue lists
// show it, in UTF-8. The dictionary must be open with its texts; the slot
// table in memory becomes c's. Returns a warning for every entry whose word
// is not in the dictionary or has an empty text.
std::vector<std::string> attach_clues(const Crossword& c, Publication& p);

// The title a file name gives: its name without folders and extension, as
// valid UTF-8.
std::string title_of_path(const std::string& path);

// bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string valid_utf8(const std::string& bytes);
