#pragma once
// The grid library GRATING.NET: a catalogue, a "+++" separator line, then
// numbered grids, each a header with its size, row lines and a closing line.
#include <cstdint>
#include <cstdio>

inline constexpr int LIBRARY_LINE_MAX = 127; // longer lines are read as several

enum class LibraryStatus : uint8_t {
    OK,
    NO_SEPARATOR, // no "+++" line
    NO_SUCH_GRID, // no header with the number
    BAD_SIZE,     // W not in 1..25 or H not in 1..23 (a missing size counts as 0)
    READ_ERROR,   // the file ends before the first row or right after a row
    TOO_LARGE,    // a 24th row or a 26th cell
};

// One line as the library is read: at most 127 characters into buffer (128
// bytes), the line feed kept, a carriage return before it dropped; Ctrl-Z ends
// the file, as in DOS text files. False at the end of the file.
bool read_library_line(FILE* f, char* buffer);

// What atoi gives for a line: blanks, a sign, digits; 0 without digits.
// Saturates instead of overflowing.
int line_value(const char* line);

// Width after the first '-' and height after the next '&' and one more
// character; a size whose mark is missing reads as 0.
void header_size(const char* line, int* width, int* height);

// Reads grid number from the library stream into the Grid, through
// text_buffer. With draw, clears the work area and draws the cells as they
// are read. On success grid_source becomes GRID_FROM_LIBRARY; on failure it
// stays, while a new origin and cells read so far remain.
LibraryStatus read_library_grid(FILE* f, int number, bool draw);

// read_library_grid of grid_number from library_file, with the messages.
bool load_library_grid();
// The grid to work on: the one in memory drawn again, or the chosen library
// grid loaded and its slots analysed. False, with the status line cleared,
// when it cannot be loaded.
bool show_working_grid();
// The catalogue entries, 28 a page.
void list_library();
// Library grids shown by number without loading them.
void browse_library();
