// The generator over many seeds and sizes: what every accepted grid and its
// NET file must be, whatever the random draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "grids/generator_layout.h"
#include "grids/generator_settings.h"
#include "grids/grid.h"
#include "grids/library.h"
#include "grids/net_file.h"
#include "grids/slots.h"
#include "shell/random.h"
#include "support/headless_run.h"

namespace {

// Runs the generator over several size answers with 40 seeds each and checks every accepted grid.
// Attempts repeat until one is accepted, the grid is closed, and expect_grid_properties then
// inspects the shared grid, the slot table and the NET file. Last it reads that file back through
// the library, which works on the same shared grid and slots, so the checks on the generated state
// must come first.
struct SizeCase {
    const char* typed;
    // When true, read_generator_size is not called and the initial values of GeneratorSettings
    // stand, 19 x 19 but not marked square.
    bool first_call; // the settings as the program starts, not a fresh reading
    // The size expected after clamping, not the one typed: "5 7" gives 11 x 11 and "25 40" gives
    // 25 x 23.
    int width, height;
    bool square, strict;
};

const SizeCase SIZES[] = {
    {"15 13", false, 15, 13, false, true},   {"15", false, 15, 15, true, true},
    {"30", false, 23, 23, true, true},       {"5 7", false, 11, 11, false, true},
    {"25 40", false, 25, 23, false, true},   {"", true, 19, 19, false, true},
    {"15 13.", false, 15, 13, false, false}, {"12 11", false, 12, 11, false, true},
    {"24 22", false, 24, 22, false, true},
};

constexpr int SEEDS = 40;

// Letter cell, block or outside, as one class per cell.
char cell_class(int x, int y) {
    // Letter cells can carry different codes, for example with or without a number, so they fold
    // into 'L'; the mirror checks compare the shape only.
    const uint8_t c = cell_at(x, y);
    return is_letter_cell(c) ? 'L' : static_cast<char>(c);
}

// The NET file as the library's entry layout describes it, cell by cell.
std::string expected_net(int width, int height) {
    // Three header lines come first: an empty one, the size and 13 dashes. Each row then has a
    // space before every code, so a 12 x 11 grid gives 14 lines with rows of 24 characters.
    std::string t = "\nNN - " + std::to_string(width) + " && " + std::to_string(height) + "\n";
    t += std::string(13, '-') + "\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            t += ' ';
            t += static_cast<char>(cell_at(x, y));
        }
        t += '\n';
    }
    return t;
}

// The geometry of a slot without its letters. Vectors of these compare in table order, so equality
// also demands the same slot numbering.
struct SlotShape {
    int16_t length, row, column, crossings;
    uint8_t direction;
    bool operator==(const SlotShape&) const = default;
};

std::vector<SlotShape> slot_shapes() {
    std::vector<SlotShape> v;
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        v.push_back({slot_table.length[s], slot_table.row[s], slot_table.column[s],
                     slot_table.crossing_count[s], slot_table.direction[s]});
    return v;
}

void expect_grid_properties(const SizeCase& c, const GeneratorSettings& s, int seed,
                            const std::string& folder) {
    SCOPED_TRACE(std::string("size '") + c.typed + "' seed " + std::to_string(seed));
    const int w = c.width, h = c.height;
    // Fatal, because the loops below take their bounds from w and h.
    ASSERT_EQ(s.last_column + 1, w);
    ASSERT_EQ(s.last_row + 1, h);
    EXPECT_EQ(grid.row_count, h);
    EXPECT_EQ(grid.grid_source, GRID_FROM_GENERATOR);
    // Centres the grid on (405, 165) with cells of 18 x 14 pixels: 15 x 13 cells start at (270,
    // 74).
    EXPECT_EQ(grid.origin_x, 405 - 9 * w);
    EXPECT_EQ(grid.origin_y, 165 - 7 * h);

    // Mirror images left-right and top-bottom, and about the diagonal for squares.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const char k = cell_class(x, y);
            ASSERT_TRUE(k == 'L' || k == '.' || k == ' ') << x << "," << y << ": " << int(k);
            ASSERT_EQ(k, cell_class(w - 1 - x, y)) << x << "," << y;
            ASSERT_EQ(k, cell_class(x, h - 1 - y)) << x << "," << y;
            if (c.square) {
                ASSERT_EQ(k, cell_class(y, x)) << x << "," << y;
            }
        }
    // Letter cells on all four edges.
    bool top = false, left = false, bottom = false, right = false;
    for (int x = 0; x < w; ++x)
        top |= cell_class(x, 0) == 'L', bottom |= cell_class(x, h - 1) == 'L';
    for (int y = 0; y < h; ++y)
        left |= cell_class(0, y) == 'L', right |= cell_class(w - 1, y) == 'L';
    EXPECT_TRUE(top && left && bottom && right);

    // Slots: 3..13 long, at most 5 crossings, at least 2 above length 3 unless relaxed;
    // every letter cell lies in a slot.
    std::vector<bool> covered(CELL_COUNT, false);
    for (int16_t t = 0; t < slot_table.slot_count; ++t) {
        EXPECT_GE(slot_table.length[t], 3);
        EXPECT_LE(slot_table.length[t], 13);
        EXPECT_LE(slot_table.crossing_count[t], 5);
        if (c.strict && slot_table.length[t] > 3) {
            EXPECT_GE(slot_table.crossing_count[t], 2);
        }
        for (int16_t k = 0; k < slot_table.length[t]; ++k) {
            const CellPos p = slot_cell(t, k);
            // A crossing cell is marked by both of its slots, which does no harm; what counts is
            // that no letter cell stays unmarked.
            covered[static_cast<size_t>(cell_index(p.x, p.y))] = true;
        }
    }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (cell_class(x, y) == 'L') {
                EXPECT_TRUE(covered[static_cast<size_t>(cell_index(x, y))]) << x << "," << y;
            }

    // The NET file, byte for byte, and read back through the library.
    const std::string net = folder + "/NET";
    ASSERT_TRUE(write_net_file(net.c_str(), w, h));
    const std::string text = read_file_text(net);
    ASSERT_EQ(text, expected_net(w, h));
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) ++count;
    EXPECT_EQ(count, h + 3);

    // Copied now, because the analysis after the reading back refills slot_table.
    const std::vector<SlotShape> generated = slot_shapes();
    const std::string library = folder + "/GRATING.NET";
    // Builds a library with one entry from the NET text. Skipping characters 1 and 2 drops the
    // "NN", so "\nNN - 15 && 13" becomes "\n7 - 15 && 13", and 7 is the number asked for below.
    write_file_text(library, "catalogue\n+++\n" + text.substr(0, 1) + "7" + text.substr(3) + "\n");
    FILE* f = std::fopen(library.c_str(), "r");
    ASSERT_NE(f, nullptr);
    const LibraryStatus st = read_library_grid(f, 7, false);
    std::fclose(f);
    ASSERT_EQ(st, LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_shapes(), generated);
}

TEST(GeneratorProperty, EveryAcceptedGridIsSymmetricWellCrossedAndReadsBack) {
    const std::string folder = make_test_folder("generator_property");
    for (const SizeCase& c : SIZES) {
        GeneratorSettings s;
        if (!c.first_call) read_generator_size(c.typed, s);
        ASSERT_EQ(s.square != 0, c.square) << c.typed;
        ASSERT_EQ(s.strict_crossings != 0, c.strict) << c.typed;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            seed_random(static_cast<uint32_t>(seed * 7919));
            int attempts = 0;
            // Refused attempts are normal and are counted only to bound the loop: 4999 are
            // tolerated, the 5000th fails.
            while (run_generator_attempt(s, nullptr) != AttemptOutcome::ACCEPTED)
                ASSERT_LT(++attempts, 5000) << c.typed << " seed " << seed;
            close_generated_grid(s);
            expect_grid_properties(c, s, seed, folder);
            // An ASSERT inside expect_grid_properties returns from that function only, so the loop
            // has to stop here itself.
            if (HasFatalFailure()) return;
        }
    }
}

} // namespace
