// The program itself, headless with a fixed seed, filling library grids from
// a fixture dictionary: what the trace and the pictures show.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "composition/fixture_dictionary.h"
#include "support/headless_run.h"

namespace {

struct Cell {
    int x, y;
    bool operator<(const Cell& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// One library grid as the fixture file writes it: its rows of cell codes.
std::vector<std::string> library_rows(const std::string& library, int number) {
    std::istringstream in(library);
    std::string line;
    bool grids = false;
    while (std::getline(in, line)) {
        if (line.find("+++") != std::string::npos) grids = true;
        if (grids && line.rfind(std::to_string(number) + " - ", 0) == 0) break;
    }
    std::vector<std::string> rows;
    while (std::getline(in, line)) {
        if (line.find_first_of("NO") == std::string::npos) {
            if (rows.empty()) continue;
            break;
        }
        std::string row;
        for (size_t i = 1; i < line.size(); i += 2) row += line[i];
        rows.push_back(row);
    }
    return rows;
}

bool letter(const std::vector<std::string>& rows, int x, int y) {
    return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 &&
           x < static_cast<int>(rows[static_cast<size_t>(y)].size()) &&
           (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'N' ||
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == 'O');
}

// The words of a grid: runs of letter cells that start at a numbered cell.
std::vector<std::vector<Cell>> slots_of(const std::vector<std::string>& rows) {
    std::vector<std::vector<Cell>> slots;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != 'N') continue;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (letter(rows, x - dx, y - dy) || !letter(rows, x + dx, y + dy)) continue;
                std::vector<Cell> s;
                for (int k = 0; letter(rows, x + k * dx, y + k * dy); ++k)
                    s.push_back({x + k * dx, y + k * dy});
                slots.push_back(s);
            }
        }
    return slots;
}

class CompositionSession : public ::testing::Test {
  protected:
    void prepare(const std::string& name, const std::string& library = "") {
        folder_ = make_test_folder(name);
        library_ = library.empty() ? read_file_text(std::string(VK_SOURCE_DIR) +
                                                    "/tests/composition/fixtures/GRATING.NET")
                                   : library;
        write_file_text(folder_ + "/GRATING.NET", library_);
        fixture::fill_dictionary_words(words_);
        ASSERT_TRUE(fixture::write_dictionary(folder_ + "/WORDS", words_));
    }
    HeadlessRun run(const std::string& keys, const std::vector<std::string>& args = {}) {
        return run_headless(folder_, STARTUP_KEYS + keys, args);
    }

    std::string folder_, library_;
    fixture::Sections words_;
};

// Main menu entry 2, the composition menu.
const std::string COMPOSE = "\"2\" wait 1 ";

// The classic fill, and the strong engine on the same screen.
TEST_F(CompositionSession, FillsALibraryGridIntoAValidCrossword) {
    prepare("complete");
    std::vector<std::string> fills; // the letters of each run, cell by cell
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--strong-fill"}}) {
        SCOPED_TRACE(args.empty() ? "classic fill" : "strong fill");
        const HeadlessRun r =
            run(COMPOSE + "\"1\" wait 1 \"4\" Enter wait 1 \"5\" wait 60000 snap done "
                          "\"0\" wait 1 \"0\"",
                args);
        ASSERT_EQ(r.status, 0) << r.stderr_text;
        const int done = r.trace_find("10 336 15 own \"UJNJDJ !\"");
        ASSERT_GE(done, 0);

        // Grid 4 is 11 x 9, centred on (405, 165). The last letter drawn into each cell stays.
        const std::vector<std::string> rows = library_rows(library_, 4);
        ASSERT_EQ(rows.size(), 9u);
        const int ox = 405 - 9 * 11, oy = 165 - 7 * 9;
        std::map<Cell, char> cells;
        for (int i = 0; i < done; ++i) {
            int x, y, colour;
            char font[8], text[4];
            if (std::sscanf(r.trace[static_cast<size_t>(i)].c_str(), "%d %d %d %7s \"%3[^\"]\"", &x,
                            &y, &colour, font, text) != 5 ||
                std::string(text).size() != 1 || (x - ox - 6) % 18 != 0 || (y - oy - 4) % 14 != 0)
                continue;
            cells[{(x - ox - 6) / 18, (y - oy - 4) / 14}] = text[0];
        }
        std::string letters;
        for (const auto& [cell, c] : cells) letters += c;
        fills.push_back(letters);
        std::set<std::string> dictionary, seen;
        for (const auto& section : words_)
            for (const auto& e : section) dictionary.insert(e.word);
        const auto slots = slots_of(rows);
        ASSERT_EQ(slots.size(), 15u);
        for (const auto& s : slots) {
            std::string w;
            for (const Cell& c : s) w += cells.count(c) ? cells[c] : '?';
            EXPECT_TRUE(dictionary.count(w)) << w;
            EXPECT_TRUE(seen.insert(w).second) << w << " twice";
        }
        // Every letter cell shows a placed letter.
        const auto pic = r.picture("done");
        ASSERT_FALSE(pic.empty());
        for (const auto& s : slots)
            for (const Cell& c : s)
                EXPECT_EQ(pixel_at(pic, ox + 18 * c.x + 2, oy + 14 * c.y + 2), 4);
    }
    // The option reached the fill: the same seed gave another crossword.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_NE(fills[0], fills[1]);
}

TEST_F(CompositionSession, StepModeWaitsWithThePointerAtTheSlotsFirstCell) {
    // A down slot from (2, 0), filled first (weight 27), and an across slot
    // from (0, 1) (weight 35), in a grid of 5 x 3 centred at (360, 144).
    prepare("step", "1 Two slots\n+++\n1 - 5 && 3\n\n . . N . .\n N O O O O\n . . O . .\n\n");
    const HeadlessRun r =
        run(COMPOSE + "\"3\" wait 1 \"5\" wait 100 snap first \"x\" wait 100 snap "
                      "second \"x\" wait 100 snap third wait 3000 \"0\" wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const auto first = r.picture("first"), second = r.picture("second"), third = r.picture("third");
    ASSERT_FALSE(first.empty() || second.empty() || third.empty());
    // A yellow arrow with black lines, its tip at the cell's (12, 10).
    EXPECT_EQ(pixel_at(first, 408, 154), 14);
    EXPECT_EQ(pixel_at(first, 409, 155), 0);
    EXPECT_EQ(pixel_at(first, 372, 168), 1); // the second slot's cell, still empty
    EXPECT_EQ(pixel_at(second, 372, 168), 14);
    EXPECT_EQ(pixel_at(second, 373, 169), 0);
    EXPECT_NE(pixel_at(second, 408, 154), 14);
    EXPECT_NE(pixel_at(third, 372, 168), 14);
    EXPECT_GE(r.trace_find("10 336 15 own \"UJNJDJ !\""), 0);
}

TEST_F(CompositionSession, ACompleteCrosswordFilledAgainRunsOnlyTheCheck) {
    prepare("again");
    const HeadlessRun r =
        run(COMPOSE + "\"5\" wait 60000 \"x\" wait 1 \"5\" wait 5000 \"0\" wait 1 \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const int first = r.trace_find("10 336 15 own \"UJNJDJ !\"");
    ASSERT_GE(first, 0);
    const int again = r.trace_find("11 298 4 own \"    PFGJKYTYJ\"", first);
    ASSERT_GT(again, first);
    const int check = r.trace_find("10 336 15 own \"GHJDTHRF&&&\"", again);
    ASSERT_GT(check, again);
    EXPECT_GT(r.trace_find("10 336 15 own \"UJNJDJ !\"", check), check);
    // The rising tone of the check (16 Hz a slot; the lowest ones are not played) ...
    EXPECT_GT(r.trace_find(" tone 32", check), check);
    EXPECT_GT(r.trace_find(" tone 80", check), check);
    // ... but no word placed and no key legend.
    EXPECT_EQ(r.trace_find(" tone 300", again), -1);
    EXPECT_EQ(r.trace_find("F1          F2", again), -1);
}

} // namespace
