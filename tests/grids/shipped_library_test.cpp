// The grid library that ships with the program, read by the program's own
// reader and checked against what the fill needs of every grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/cyrillic.h"
#include "grids/grid.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"

namespace {

struct Entry {
    int number, width, height;
    std::string line;
};

struct Library {
    std::vector<Entry> catalogue;
    std::vector<int> headers; // grid numbers after the separator
};

Library scan(FILE* f) {
    Library lib;
    char line[128];
    bool grids = false;
    std::rewind(f);
    while (read_library_line(f, line)) {
        if (!grids && std::strstr(line, "+++")) {
            grids = true;
            continue;
        }
        const int v = line_value(line);
        if (!grids && v > 0) {
            Entry e{v, 0, 0, line};
            header_size(line, &e.width, &e.height);
            lib.catalogue.push_back(e);
        } else if (grids && v > 0 && !std::strchr(line, 'N') && !std::strchr(line, 'O')) {
            lib.headers.push_back(v);
        }
    }
    return lib;
}

bool letter(int x, int y) {
    return x >= 0 && y >= 0 && y < grid.row_count && x < grid.row_width[y] &&
           is_letter_cell(cell_at(x, y));
}

struct LetterRun {
    int x, y, length;
};

// Runs of two or more letter cells, found without the slot analysis.
std::vector<LetterRun> runs() {
    std::vector<LetterRun> found;
    for (int y = 0; y < grid.row_count; ++y)
        for (int x = 0; x < grid.row_width[y]; ++x) {
            if (!letter(x, y)) continue;
            if (!letter(x - 1, y) && letter(x + 1, y)) {
                int n = 0;
                while (letter(x + n, y)) ++n;
                found.push_back({x, y, n});
            }
            if (!letter(x, y - 1) && letter(x, y + 1)) {
                int n = 0;
                while (letter(x, y + n)) ++n;
                found.push_back({x, y, n});
            }
        }
    return found;
}

class ShippedLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        file = std::fopen(VK_SOURCE_DIR "/data/GRATING.NET", "r");
        ASSERT_NE(file, nullptr);
        lib = scan(file);
    }
    void TearDown() override {
        if (file) std::fclose(file);
    }
    FILE* file = nullptr;
    Library lib;
};

} // namespace

TEST_F(ShippedLibrary, CatalogueNamesEveryGridOnce) {
    ASSERT_GE(lib.catalogue.size(), 30u);
    std::vector<int> listed;
    for (const Entry& e : lib.catalogue) {
        listed.push_back(e.number);
        // Catalogue texts are typed in the Russian layout and read as Russian.
        std::size_t bad = 0;
        keyboard_to_utf8(std::string(e.line, 0, e.line.find('\n')), &bad);
        EXPECT_EQ(bad, 0u) << e.line;
    }
    std::vector<int> headers = lib.headers;
    std::sort(listed.begin(), listed.end());
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(std::set<int>(listed.begin(), listed.end()).size(), listed.size());
    EXPECT_EQ(listed, headers);
}

TEST_F(ShippedLibrary, EveryGridIsOneTheFillCanTake) {
    int smallest = 1000, largest = 0;
    for (const Entry& e : lib.catalogue) {
        SCOPED_TRACE("grid " + std::to_string(e.number));
        ASSERT_EQ(read_library_grid(file, e.number, false), LibraryStatus::OK);
        int width = 0;
        for (int y = 0; y < grid.row_count; ++y) width = std::max<int>(width, grid.row_width[y]);
        EXPECT_EQ(width, e.width);
        EXPECT_EQ(grid.row_count, e.height);
        smallest = std::min(smallest, width * grid.row_count);
        largest = std::max(largest, width * grid.row_count);

        // Symmetric left to right and top to bottom.
        for (int y = 0; y < grid.row_count; ++y)
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(letter(x, y), letter(width - 1 - x, y)) << x << "," << y;
                EXPECT_EQ(letter(x, y), letter(x, grid.row_count - 1 - y)) << x << "," << y;
            }

        // Every run of letters is a word of 3..13 that starts at a numbered
        // cell, and numbers stand only where words start.
        const std::vector<LetterRun> found = runs();
        EXPECT_LE(found.size(), static_cast<size_t>(MAX_SLOTS));
        std::set<std::pair<int, int>> starts;
        for (const LetterRun& r : found) {
            EXPECT_GE(r.length, 3) << r.x << "," << r.y;
            EXPECT_LE(r.length, 13) << r.x << "," << r.y;
            EXPECT_EQ(cell_at(r.x, r.y), CELL_NUMBERED) << r.x << "," << r.y;
            starts.insert({r.x, r.y});
        }
        for (int y = 0; y < grid.row_count; ++y)
            for (int x = 0; x < grid.row_width[y]; ++x)
                if (cell_at(x, y) == CELL_NUMBERED) {
                    EXPECT_TRUE(starts.count({x, y})) << x << "," << y;
                }

        // The program's analysis agrees and loses no word to the slot limit;
        // every word crosses at least two others.
        ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
        EXPECT_EQ(slot_table.slot_count, static_cast<int16_t>(found.size()));
        int short_words = 0;
        for (int16_t s = 0; s < slot_table.slot_count; ++s) {
            EXPECT_GE(slot_table.crossing_count[s], 2) << "slot " << s;
            if (slot_table.length[s] == 3) ++short_words;
        }
        EXPECT_LE(short_words, std::max(2, slot_table.slot_count / 8));
    }
    EXPECT_LE(smallest, 9 * 9);
    EXPECT_EQ(largest, 25 * 23);
}

// The lattice grids (1..31) have words of odd lengths only; the grids after
// them use the even ones too, so that every length of the dictionary is used.
TEST_F(ShippedLibrary, TheGridsTogetherUseEveryLength) {
    constexpr int LATTICE_GRIDS = 31;
    ASSERT_GE(lib.catalogue.size(), static_cast<size_t>(LATTICE_GRIDS + 30));
    std::set<int> lengths;
    for (const Entry& e : lib.catalogue) {
        SCOPED_TRACE("grid " + std::to_string(e.number));
        ASSERT_EQ(read_library_grid(file, e.number, false), LibraryStatus::OK);
        ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
        bool even = false;
        for (int16_t s = 0; s < slot_table.slot_count; ++s) {
            lengths.insert(slot_table.length[s]);
            even = even || slot_table.length[s] % 2 == 0;
        }
        EXPECT_EQ(even, e.number > LATTICE_GRIDS);
    }
    EXPECT_EQ(lengths, (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(ShippedLibrary, NoTwoGridsAreTheSame) {
    std::vector<std::pair<std::vector<std::string>, int>> seen;
    for (const Entry& e : lib.catalogue) {
        ASSERT_EQ(read_library_grid(file, e.number, false), LibraryStatus::OK) << e.number;
        std::vector<std::string> rows;
        for (int y = 0; y < grid.row_count; ++y) {
            std::string row;
            for (int x = 0; x < grid.row_width[y]; ++x) row += letter(x, y) ? 'O' : '.';
            rows.push_back(row.substr(0, row.find_last_of('O') + 1));
        }
        for (const auto& [other, number] : seen)
            EXPECT_NE(rows, other) << "grids " << number << " and " << e.number;
        seen.emplace_back(rows, e.number);

        // The catalogue's word count is the grid's.
        const std::string words = std::to_string(runs().size()) + " ckjd";
        EXPECT_NE(e.line.find("^ " + words), std::string::npos) << e.line;
    }
}
