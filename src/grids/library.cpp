/*
 * Reads grids from a text library, searching forward from the start for each request: the
 * separator line, the header with the wanted number, its size, the first row, then the remaining
 * rows. Each step leaves its line in the shared text_buffer for the next, so the order is fixed
 * and nothing else may write to the buffer in between. Loading stores the cells in the grid,
 * browsing only draws them, and the catalogue lists the numbered lines above the separator.
 * Failures travel as a LibraryStatus that becomes a message at the end.
 */
#include "grids/library.h"

#include <climits>
#include <cstring>

#include "data/grid_texts.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/line_input.h"
#include "shell/messages.h"
#include "shell/program_state.h"

namespace {

constexpr int CTRL_Z = 0x1A;
// The library is text; a longer stream (a link to a device, a damaged file)
// is cut here and reported as a read error instead of being read for ever.
constexpr long LIBRARY_MAX_BYTES = 16L << 20;
// Counts across calls since the last rewind, so the limit applies to one whole search and not to
// one line.
long bytes_read = 0;

// Position and count go back together; otherwise the bytes of successive searches would add up to
// the limit.
void rewind_library(FILE* f) {
    std::rewind(f);
    bytes_read = 0;
}

// The end just met was no true end of the file.
bool read_failed(FILE* f) {
    return bytes_read > LIBRARY_MAX_BYTES || std::ferror(f);
}
constexpr int CENTRE_X = 405, CENTRE_Y = 165;
// The work area inside the screen frame and above the status line.
constexpr int WORK_RIGHT = 638, WORK_BOTTOM = 329;

// Decides where the rows begin and end: an N or O anywhere in the line makes it a row, so a line
// of blocks alone closes the grid.
bool has_row_codes(const char* line) {
    return std::strchr(line, CELL_NUMBERED) || std::strchr(line, CELL_PLAIN);
}

bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

LibraryStatus seek_separator(FILE* f) {
    rewind_library(f);
    while (read_library_line(f, text_buffer))
        if (std::strstr(text_buffer, LIBRARY_SEPARATOR)) return LibraryStatus::OK;
    return read_failed(f) ? LibraryStatus::READ_ERROR : LibraryStatus::NO_SEPARATOR;
}

// Searches on from the current position, so seek_separator has to run first or a catalogue line
// would match. A line without a leading number counts as 0.
LibraryStatus seek_header(FILE* f, int number) {
    while (read_library_line(f, text_buffer))
        if (line_value(text_buffer) == number) return LibraryStatus::OK;
    return read_failed(f) ? LibraryStatus::READ_ERROR : LibraryStatus::NO_SUCH_GRID;
}

// Sizes of the header in text_buffer; sets the origin that centres such a grid.
LibraryStatus take_header_size(int* width, int* height) {
    header_size(text_buffer, width, height);
    // The origin is 16-bit: absurd sizes wrap; they are refused just below anyway.
    grid.origin_x = static_cast<int16_t>(CENTRE_X - 9LL * *width);
    // The factors 9 and 7 are half a cell: a 19 x 19 grid gets its origin at 405 - 171 = 234 and
    // 165 - 133 = 32.
    grid.origin_y = static_cast<int16_t>(CENTRE_Y - 7LL * *height);
    if (*width < 1 || *width > MAX_COLUMNS || *height < 1 || *height > MAX_ROWS)
        return LibraryStatus::BAD_SIZE;
    return LibraryStatus::OK;
}

// Skips lines between header and rows. Reaching the end here is a read error, since the header
// promised a grid.
LibraryStatus seek_first_row(FILE* f) {
    while (read_library_line(f, text_buffer))
        if (has_row_codes(text_buffer)) return LibraryStatus::OK;
    return LibraryStatus::READ_ERROR;
}

// Inside the work area: the browser keeps oversized grids off the frame and status line.
bool fits_work_area(int x, int y) {
    return grid.origin_x + CELL_WIDTH * x + CELL_WIDTH <= WORK_RIGHT &&
           grid.origin_y + CELL_HEIGHT * y + CELL_HEIGHT <= WORK_BOTTOM;
}

void draw_library_cell(int x, int y, uint8_t code, int16_t* numbers) {
    const auto cx = static_cast<int16_t>(x), cy = static_cast<int16_t>(y);
    if (code == CELL_NUMBERED || code == CELL_PLAIN) {
        draw_cell(cx, cy, COLOUR_EMPTY_CELL);
        if (code == CELL_NUMBERED) draw_cell_number(cx, cy, ++*numbers);
    } else if (code == CELL_BLOCK) {
        draw_cell(cx, cy, COLOUR_BLOCK);
    }
}

// The row lines from the one in text_buffer to the closing line. Loading
// stores the cells within 25 x 23; browsing stores nothing, knows no limits
// and draws only the cells that fit the work area.
LibraryStatus walk_rows(FILE* f, bool load, bool draw) {
    int16_t numbers = 0;
    for (int y = 0;; ++y) {
        if (load && y == MAX_ROWS) return LibraryStatus::TOO_LARGE;
        // A cell takes two characters and its code is the second. " N O" with its line end has 5
        // characters, which gives 2 cells with codes at positions 1 and 3.
        const int cells = static_cast<int>(std::strlen(text_buffer) / 2);
        for (int x = 0; x < cells; ++x) {
            if (load && x == MAX_COLUMNS) return LibraryStatus::TOO_LARGE;
            const auto code = static_cast<uint8_t>(text_buffer[2 * x + 1]);
            // A numbered cell that is not drawn still counts, so the cells drawn after it keep
            // their right numbers.
            if (draw && (load || fits_work_area(x, y)))
                draw_library_cell(x, y, code, &numbers);
            else if (code == CELL_NUMBERED)
                ++numbers;
            if (load) cell_at(x, y) = code;
        }
        // The width stored is that of the row itself; the header's size serves only for the origin
        // and the size check.
        if (load) grid.row_width[y] = static_cast<int16_t>(cells);
        // A grid needs a closing line after its last row, so the file ending here is an error even
        // if all rows were read.
        if (!read_library_line(f, text_buffer)) return LibraryStatus::READ_ERROR;
        if (!has_row_codes(text_buffer)) {
            if (load) grid.row_count = static_cast<int16_t>(y + 1);
            return LibraryStatus::OK;
        }
    }
}

void report(LibraryStatus status, int number) {
    switch (status) {
    case LibraryStatus::OK: break;
    case LibraryStatus::NO_SEPARATOR: show_message("%s", NO_SEPARATOR_TEXT); break;
    case LibraryStatus::NO_SUCH_GRID: show_message(NO_SUCH_GRID_FORMAT, number); break;
    case LibraryStatus::BAD_SIZE:
        show_message(BAD_GRID_SIZE_FORMAT, static_cast<int>(MAX_COLUMNS),
                     static_cast<int>(MAX_ROWS));
        break;
    case LibraryStatus::READ_ERROR: show_message("%s", READ_ERROR_TEXT); break;
    case LibraryStatus::TOO_LARGE: show_message("%s", GRID_TOO_LARGE_TEXT); break;
    }
}

void catalogue_foot(int line) {
    const auto y = static_cast<uint16_t>(10 * line);
    set_colour(1);
    fill_rect(5, y, 634, static_cast<uint16_t>(y + 17));
    set_colour(15);
    set_text_background(0, 1);
    print_at(156, y + 5, "%s", CATALOGUE_FOOT);
    set_text_background(0, 0);
}

void catalogue_heading() {
    clear_work_area();
    set_colour(1);
    fill_rect(5, 5, 634, 22);
    set_colour(15);
    set_text_background(0, 1);
    print_at(200, 10, "%s", CATALOGUE_HEADING);
    set_text_background(0, 0);
}

} // namespace

// Reads one line, line end included, and returns false only when no character was read. A line
// longer than LIBRARY_LINE_MAX comes in pieces over several calls, and the buffer needs one byte
// more than that for the closing zero.
bool read_library_line(FILE* f, char* buffer) {
    // Reading no keys, a long search still ends when the user asks to quit.
    if (machine_installed()) check_quit();
    int n = 0;
    while (n < LIBRARY_LINE_MAX) {
        if (bytes_read > LIBRARY_MAX_BYTES) break;
        int c = std::getc(f);
        if (c == EOF) break;
        if (++bytes_read > LIBRARY_MAX_BYTES) break;
        if (c == CTRL_Z) {
            std::ungetc(c, f); // stays the end until the next rewind
            break;
        }
        if (c == '\r') {
            // Looks one character ahead so that CR LF becomes a single line end; a CR on its own
            // stays in the text.
            const int next = std::getc(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, f);
        }
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n > 0;
}

int line_value(const char* line) {
    while (is_blank(*line)) ++line;
    bool negative = false;
    if (*line == '+' || *line == '-') negative = *line++ == '-';
    long long v = 0;
    for (; *line >= '0' && *line <= '9'; ++line) {
        v = v * 10 + (*line - '0');
        // Held one above INT_MAX, so any number of digits fits the wider type and a negative value
        // can still reach INT_MIN.
        if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The width follows the first dash, the height the first ampersand after it, with one character
// skipped: "7 -19& 15" gives 19 and 15. A missing part stays 0, which take_header_size refuses.
void header_size(const char* line, int* width, int* height) {
    *width = 0;
    *height = 0;
    const char* dash = std::strchr(line, '-');
    if (!dash) return;
    *width = line_value(dash + 1);
    const char* amp = std::strchr(dash + 1, '&');
    // Without this test amp + 2 would point beyond the closing zero.
    if (!amp || amp[1] == 0) return;
    *height = line_value(amp + 2);
}

LibraryStatus read_library_grid(FILE* f, int number, bool draw) {
    LibraryStatus status = seek_separator(f);
    if (status == LibraryStatus::OK) status = seek_header(f, number);
    int width = 0, height = 0;
    if (status == LibraryStatus::OK) status = take_header_size(&width, &height);
    if (status == LibraryStatus::OK) status = seek_first_row(f);
    if (status != LibraryStatus::OK) return status;
    if (draw) clear_work_area();
    // Cleared only once header and first row are found, so a failed search leaves the old cells
    // alone. Short rows rely on it, as walk_rows writes only the cells present in the file.
    clear_grid_cells();
    status = walk_rows(f, true, draw);
    if (status == LibraryStatus::OK) grid.grid_source = GRID_FROM_LIBRARY;
    return status;
}

bool load_library_grid() {
    if (!library_present) {
        show_message("%s", LIBRARY_FILE_MISSING_TEXT);
        return false;
    }
    const LibraryStatus status = read_library_grid(library_file, grid.grid_number, true);
    report(status, grid.grid_number);
    return status == LibraryStatus::OK;
}

void list_library() {
    if (!library_present) {
        show_message("%s", NO_LIBRARY_TEXT);
        clear_status_line();
        return;
    }
    rewind_library(library_file);
    int line = 3;
    while (read_library_line(library_file, text_buffer)) {
        if (std::strstr(text_buffer, LIBRARY_SEPARATOR)) {
            catalogue_foot(line);
            wait_key();
            return;
        }
        // Text lines and blank lines have no leading number, read as 0 and are left out.
        if (line_value(text_buffer) <= 0) continue;
        if (line == 31) {
            catalogue_foot(line);
            install_glyph_table(rom_font_8, 8, 0);
            print_at(10, 336, "%s", CATALOGUE_ESC_KEY);
            install_glyph_table(own_glyph_table, 8, 32);
            print_at(42, 336, "%s", CATALOGUE_ESC_LEGEND);
            const KeyCode k = wait_key();
            clear_status_line();
            if (k == KEY_ESCAPE) return;
            line = 3;
        }
        if (line == 3) catalogue_heading();
        print_at(8, 10 * line, CATALOGUE_LINE_FORMAT, text_buffer);
        ++line;
    }
    // Reached only when the lines ran out before a separator appeared.
    show_message("%s", read_failed(library_file) ? READ_ERROR_TEXT : NO_SEPARATOR_TEXT);
    clear_status_line();
}

void browse_library() {
    if (!library_present) {
        show_message("%s", NO_LIBRARY_TEXT);
        clear_status_line();
        return;
    }
    const int16_t saved_x = grid.origin_x, saved_y = grid.origin_y;
    // Viewing a grid moves the shared origin, while the grid in memory keeps its cells. The
    // destructor puts the origin back on every way out.
    struct RestoreOrigin {
        int16_t x, y;
        ~RestoreOrigin() {
            grid.origin_x = x;
            grid.origin_y = y;
        }
    } restore{saved_x, saved_y};

    // One below the current grid, because an empty answer counts up first: with grid 5, Enter
    // shows 5, then 6.
    int n = grid.grid_number - 1;
    bool next_mode = false;
    for (;;) {
        const char* answer = input_line(BROWSE_PROMPT, false);
        if (!answer) return;
        if (answer[0] == 0) {
            if (n < INT_MAX) ++n;
            next_mode = true;
        } else {
            n = line_value(answer);
            next_mode = false;
            if (n < 1) continue;
        }
        LibraryStatus status = seek_separator(library_file);
        if (status == LibraryStatus::OK) {
            status = seek_header(library_file, n);
            if (status == LibraryStatus::NO_SUCH_GRID) {
                report(status, n);
                clear_status_line();
                // Stepping past the last grid with Enter ends the browsing, while a typed number
                // that is not found asks again.
                if (next_mode) return;
                continue;
            }
        }
        int width = 0, height = 0;
        if (status == LibraryStatus::OK) status = take_header_size(&width, &height);
        if (status == LibraryStatus::OK) status = seek_first_row(library_file);
        if (status != LibraryStatus::OK) {
            report(status, n);
            clear_status_line();
            return;
        }
        clear_work_area();
        print_at(10, 20, BROWSE_NUMBER_FORMAT, n);
        print_at(10, 40, BROWSE_SIZE_FORMAT, width, height);
        status = walk_rows(library_file, false, true);
        if (status != LibraryStatus::OK) {
            report(status, n);
            clear_status_line();
            return;
        }
    }
}

bool show_working_grid() {
    if (grid.grid_source != GRID_NONE) {
        draw_grid();
        return true;
    }
    if (!load_library_grid()) {
        clear_status_line();
        return false;
    }
    // The load has already drawn the cells, but the slot table still belongs to whatever was there
    // before and must be rebuilt from them.
    analyse_slots();
    return true;
}
