/*
 * Makes a crossword layout at random. lay_words puts words and their mirror images as marks into
 * grid.cells and lists them in word_list; field_covers_edges reads those marks.
 * build_generated_grid then overwrites the marks with cell kinds taken from word_list and has the
 * slots analysed for generated_slots_pass. run_generator_attempt keeps this order and ends at the
 * first step that fails. close_generated_grid is a separate last step that sorts the cells without
 * letters into blocks and outside.
 */
#include "grids/generator_layout.h"

#include <cstring>

#include "grids/grid.h"
#include "grids/slots.h"
#include "shell/random.h"

// Each mirror image is an entry of its own. lay_words empties the list, so it describes the latest
// attempt only.
WordList word_list;

namespace {

// A word as it is drawn and fitted: end is the last cell along its direction.
struct Word {
    // end is zero until fit_to_symmetry sets it, so first_word_placed, which changes length alone,
    // has to run before that.
    int16_t x, y, length, end;
    uint8_t direction;
};

uint8_t other(uint8_t direction) {
    return direction == ACROSS ? DOWN : ACROSS;
}

int16_t draw(int n) {
    return static_cast<int16_t>(random_number() % n);
}

// Laying words: the settings and their derived bounds for one attempt.
class Layer {
  public:
    Layer(const GeneratorSettings& s, const GeneratorBounds& b) : s_(s), b_(b) {}

    // One try; true when the word was laid.
    bool try_word(uint8_t& direction) {
        Word w{};
        w.direction = direction;
        // The start lies no further than half_column and half_row; the rest of the field is filled
        // by mirroring.
        w.x = draw(s_.last_column & 1 ? b_.half_column : b_.half_column + 1);
        w.y = draw(s_.last_row & 1 ? b_.half_row : b_.half_row + 1);
        // Draws 4 to 13 letters, then cuts the word at the edge: from x = 5 with last_column 12,
        // 10 letters become 8.
        w.length = static_cast<int16_t>(draw(10) + 4);
        if (w.direction == DOWN && w.y + w.length - 1 > s_.last_row)
            w.length = static_cast<int16_t>(s_.last_row - w.y + 1);
        if (w.direction == ACROSS && w.x + w.length - 1 > s_.last_column)
            w.length = static_cast<int16_t>(s_.last_column - w.x + 1);
        if (!first_word_placed(w)) return false;
        fit_to_symmetry(w);
        if (!length_passes(w) || !cells_pass(w)) return false;
        enter_with_copies(w);
        direction = other(direction);
        // The transposed copy swaps x and y but keeps end, which needs a field with equal sides.
        // It lays the other direction at once, so the second flip brings direction back to where
        // it was.
        if (s_.square) {
            enter_with_copies(Word{w.y, w.x, w.length, w.end, other(w.direction)});
            direction = other(direction);
        }
        return true;
    }

  private:
    // The first word of each direction lies near the middle and runs to the far edge.
    bool first_word_placed(Word& w) {
        const bool across = w.direction == ACROSS;
        if ((across ? word_list.across : word_list.down) != 0) return true;
        const int16_t last = across ? s_.last_row : s_.last_column;
        const int16_t half = across ? b_.half_row : b_.half_column;
        int16_t& line = across ? w.y : w.x;
        if (draw(100) > 65) line = static_cast<int16_t>(last & 1 ? half - 1 : half);
        if (last - 2 * line > 9) return false;
        w.length = across ? static_cast<int16_t>(s_.last_column - w.x + 1)
                          : static_cast<int16_t>(s_.last_row - w.y + 1);
        return true;
    }

    // A word left of (above) the middle is kept and mirrored; one that
    // reaches the middle is centred on it or cut off before it.
    void fit_to_symmetry(Word& w) {
        const bool across = w.direction == ACROSS;
        int16_t& along = across ? w.x : w.y;
        int16_t& side = across ? w.y : w.x;
        const int16_t last = across ? s_.last_column : s_.last_row;
        const int16_t half = across ? b_.half_column : b_.half_row;
        w.end = static_cast<int16_t>(along + w.length - 1);
        if (w.end < half) {
            // Across words move to the edge more often than down words.
            const int chance = across ? 2 : 1;
            if (side == 2 && draw(5) < chance) side = 0;
            if (along == 2 && draw(5) < chance) {
                along = 0;
                w.end = static_cast<int16_t>(w.length - 1);
            }
            return;
        }
        // Values 0 and 1 keep the start, 2 and 3 keep the end, 4 cuts. With last 12, half 6 and a
        // word over cells 2 to 9, the results are 2 to 10, 3 to 9 and 2 to 5.
        const int16_t c = draw(5);
        if (c <= 1) {
            w.end = static_cast<int16_t>(last - along);
            w.length = static_cast<int16_t>(last - 2 * along + 1);
        } else if (c <= 3) {
            along = static_cast<int16_t>(last - w.end);
            w.length = static_cast<int16_t>(last - 2 * along + 1);
        } else {
            w.end = static_cast<int16_t>(half - 1);
            w.length = static_cast<int16_t>(half - along);
        }
    }

    // Short, long and edge-to-edge words are laid only now and then.
    bool length_passes(const Word& w) {
        if (w.length < MIN_WORD_LENGTH || w.length > MAX_WORD_LENGTH) return false;
        if ((w.length < 5 || w.length > b_.easy_length_max) && draw(100) > 20) return false;
        // Lengths below 4 have to pass both this draw, 17 in 100, and the one above, 21 in 100.
        if (w.length < 4 && draw(100) > 16) return false;
        const int16_t last = w.direction == ACROSS ? s_.last_column : s_.last_row;
        // Concerns words from edge to edge only: last is an index, so a full line has last + 1
        // cells.
        if (w.length > last && draw(100) > 10) return false;
        return true;
    }

    // Free ends, no word of the same direction alongside, and one or two
    // crossings with the words already laid (none for the very first).
    bool cells_pass(const Word& w) const {
        // Only the word itself is tested, not its copies: earlier words were entered with their
        // mirrors, so the field looks the same from the mirrored places.
        const bool across = w.direction == ACROSS;
        const uint8_t same = across ? PLACED_ACROSS : PLACED_DOWN;
        const uint8_t crossing = across ? PLACED_DOWN : PLACED_ACROSS;
        const int16_t along_last = across ? s_.last_column : s_.last_row;
        const int16_t side_last = across ? s_.last_row : s_.last_column;
        const int16_t start = across ? w.x : w.y, side = across ? w.y : w.x;
        auto field = [&](int along, int beside) -> uint8_t {
            return across ? cell_at(along, beside) : cell_at(beside, along);
        };
        if (start > 0 && field(start - 1, side) != 0) return false;
        if (w.end < along_last && field(w.end + 1, side) != 0) return false;
        int crossings = 0;
        for (int a = start; a <= w.end; ++a) {
            const uint8_t v = field(a, side);
            const uint8_t before = side > 0 ? field(a, side - 1) : 0;
            const uint8_t after = side < side_last ? field(a, side + 1) : 0;
            if (v == same || before == same || after == same) return false;
            // An empty cell with a crossing word just before or after it would lengthen that word
            // by a letter. On a crossing itself those neighbours are the crossing word's own
            // letters.
            if (v == crossing)
                ++crossings;
            else if (v == 0 && (before == crossing || after == crossing))
                return false;
        }
        if (crossings == 0 && word_list.count != 0) return false;
        return crossings <= 2;
    }

    void enter(int16_t x, int16_t y, int16_t length, uint8_t direction) {
        word_list.entries[word_list.count++] = WordEntry{x, y, length, direction};
        ++(direction == ACROSS ? word_list.across : word_list.down);
        // The mark replaces the one on a crossing cell, which thus shows the direction of the word
        // entered last.
        const uint8_t mark = direction == ACROSS ? PLACED_ACROSS : PLACED_DOWN;
        for (int k = 0; k < length; ++k)
            cell_at(direction == ACROSS ? x + k : x, direction == ACROSS ? y : y + k) = mark;
    }

    // The word and its mirror images; a word centred on the middle needs no
    // mirror along its own direction.
    void enter_with_copies(const Word& w) {
        const int16_t n = w.length;
        if (w.direction == ACROSS) {
            // A word on the middle row is its own mirror and is entered twice, as with last_row 12
            // and y = 6; the second entry marks the same cells.
            const int16_t mirror_y = static_cast<int16_t>(s_.last_row - w.y);
            const int16_t mirror_x = static_cast<int16_t>(s_.last_column - n + 1 - w.x);
            enter(w.x, w.y, n, ACROSS);
            enter(w.x, mirror_y, n, ACROSS);
            if (w.end < b_.half_column) {
                enter(mirror_x, w.y, n, ACROSS);
                enter(mirror_x, mirror_y, n, ACROSS);
            }
        } else {
            const int16_t mirror_x = static_cast<int16_t>(s_.last_column - w.x);
            const int16_t mirror_y = static_cast<int16_t>(s_.last_row - n + 1 - w.y);
            enter(w.x, w.y, n, DOWN);
            enter(mirror_x, w.y, n, DOWN);
            if (w.end < b_.half_row) {
                enter(w.x, mirror_y, n, DOWN);
                enter(mirror_x, mirror_y, n, DOWN);
            }
        }
    }

    const GeneratorSettings& s_;
    const GeneratorBounds& b_;
};

int non_empty(int x0, int y0, int dx, int dy, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (cell_at(x0 + i * dx, y0 + i * dy) != 0) ++n;
    return n;
}

// Turns cells that are no letter cells into cells outside the grid, from
// (x, y) in steps of (dx, dy), up to the first letter cell.
void outline_from(int x, int y, int dx, int dy, int count) {
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        uint8_t& c = cell_at(x, y);
        // Passing over cells already outside lets the column runs go on where the row runs have
        // been.
        if (c != CELL_BLOCK && c != CELL_OUTSIDE) return;
        c = CELL_OUTSIDE;
    }
}

} // namespace

bool lay_words(const GeneratorSettings& settings, TryKeyHook keys) {
    const GeneratorBounds bounds = generator_bounds(settings);
    std::memset(grid.cells, 0, sizeof grid.cells);
    word_list.count = word_list.across = word_list.down = 0;
    uint8_t direction = random_number() % 100 > 50 ? DOWN : ACROSS;
    Layer layer(settings, bounds);
    int failed = 0;
    // Failures count only in a row. Room is tested before a try, not in enter, so copies_per_word
    // has to cover the most entries one try makes: 4, or 8 with square.
    while (failed < bounds.try_limit &&
           word_list.count < MAX_WORD_ENTRIES - settings.copies_per_word) {
        if (keys && !keys()) return false;
        if (layer.try_word(direction))
            failed = 0;
        else
            ++failed;
    }
    return true;
}

// Counts laying marks, where zero is an empty cell, so it has to run before build_generated_grid
// overwrites them. The left and upper halves are enough because the field is mirrored.
bool field_covers_edges(const GeneratorSettings& settings) {
    const GeneratorBounds b = generator_bounds(settings);
    const int columns = b.half_column + 1, rows = b.half_row + 1;
    return non_empty(0, 0, 1, 0, columns) >= 1 && non_empty(0, 0, 0, 1, rows) >= 1 &&
           non_empty(0, b.half_row, 1, 0, columns) >= 2 &&
           non_empty(b.half_column, 0, 0, 1, rows) >= 2;
}

bool build_generated_grid(const GeneratorSettings& settings) {
    const int16_t width = static_cast<int16_t>(settings.last_column + 1);
    const int16_t height = static_cast<int16_t>(settings.last_row + 1);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) cell_at(x, y) = CELL_OUTSIDE;
    for (int16_t e = 0; e < word_list.count; ++e) {
        const WordEntry& w = word_list.entries[e];
        for (int k = 0; k < w.length; ++k) {
            uint8_t& c = cell_at(w.direction == ACROSS ? w.x + k : w.x,
                                 w.direction == ACROSS ? w.y : w.y + k);
            // A first letter wins whatever the order of the entries: it replaces a plain cell, and
            // the later letters of a crossing word leave it alone.
            if (k == 0)
                c = CELL_NUMBERED;
            else if (c != CELL_NUMBERED)
                c = CELL_PLAIN;
        }
    }
    grid.row_count = height;
    for (int y = 0; y < MAX_ROWS; ++y) grid.row_width[y] = y < height ? width : 0;
    grid.origin_x = static_cast<int16_t>(405 - 9 * width);
    grid.origin_y = static_cast<int16_t>(165 - 7 * height);
    grid.grid_source = GRID_FROM_GENERATOR;
    // The tests of the laying keep runs to slot lengths; a layout that slipped
    // through anyway is thrown away rather than ending the program.
    return try_analyse_slots() == SlotAnalysis::OK;
}

bool generated_slots_pass(const GeneratorSettings& settings) {
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        // Counted again on the finished grid, because words laid later add crossings to a word
        // that had at most two when it was laid.
        const int16_t crossings = slot_table.crossing_count[s];
        if (crossings > 5) return false;
        // A slot of 3 letters passes with one crossing even under the strict setting.
        if (settings.strict_crossings && crossings < 2 && slot_table.length[s] > 3) return false;
    }
    return true;
}

AttemptOutcome run_generator_attempt(const GeneratorSettings& settings, TryKeyHook keys) {
    if (!lay_words(settings, keys)) return AttemptOutcome::STOPPED;
    if (!field_covers_edges(settings)) return AttemptOutcome::REJECTED;
    if (!build_generated_grid(settings)) return AttemptOutcome::REJECTED;
    if (!generated_slots_pass(settings)) return AttemptOutcome::REJECTED;
    return AttemptOutcome::ACCEPTED;
}

void close_generated_grid(const GeneratorSettings& settings) {
    const int width = settings.last_column + 1, height = settings.last_row + 1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!is_letter_cell(cell_at(x, y))) cell_at(x, y) = CELL_BLOCK;
    // The runs are straight, so a block stays where a letter cell stands between it and the edge
    // in all four directions.
    for (int y = 0; y < height; ++y) outline_from(0, y, 1, 0, width);
    for (int x = 0; x < width; ++x) outline_from(x, 0, 0, 1, height);
    for (int y = 0; y < height; ++y) outline_from(width - 1, y, -1, 0, width);
    for (int x = 0; x < width; ++x) outline_from(x, height - 1, 0, -1, height);
}
