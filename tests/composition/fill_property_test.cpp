// Whole fills of the fixture library for many seeds, some with letters fixed
// by hand: every run completes with a valid crossword or stops at a dead end
// it reports, and the grid model stays consistent after every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "composition/backtracking.h"
#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_dictionary.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "crossword/crossword_file.h"
#include "devices/screen.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"
#include "shell/random.h"
#include "support/headless_run.h"

namespace {

constexpr long STEP_LIMIT = 100000;

struct TooLong {};

std::set<std::string> dictionary_words;
long steps = 0;
int stops = 0, undone = 0;

std::string letters_of(int16_t s) {
    std::string w;
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        w += static_cast<char>(slot_table.pattern[k][s]);
    return w;
}

bool is_mark(uint8_t c) {
    return c == FREE_MARK || c == START_MARK;
}

// The slot through the cell of position k of s, other than s; -1 if none.
int16_t other_slot_at(int16_t s, int16_t k, int16_t* position) {
    for (int16_t j = 0; j < slot_table.crossing_count[s]; ++j) {
        if (slot_table.crossing_position[j][s] != k) continue;
        const int16_t t = slot_table.crossing_slot[j][s];
        for (int16_t m = 0; m < slot_table.crossing_count[t]; ++m)
            if (slot_table.crossing_slot[m][t] == s) *position = slot_table.crossing_position[m][t];
        return t;
    }
    return -1;
}

void check_model() {
    const FillState& f = fill_state;
    std::set<int16_t> placed, set_aside;
    for (int16_t p = 0; p < f.placed_count; ++p)
        ASSERT_TRUE(placed.insert(f.placed_list[p]).second) << "placed twice";
    for (int16_t p = 0; p < f.set_aside_count; ++p) {
        ASSERT_TRUE(set_aside.insert(f.set_aside_list[p]).second) << "set aside twice";
        ASSERT_FALSE(placed.count(f.set_aside_list[p])) << "set aside and placed";
    }
    std::map<std::string, int16_t> words_in_use;
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        const std::string w = letters_of(s);
        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
            const uint8_t c = slot_table.pattern[k][s], fixed = slot_table.fixed_letters[k][s];
            if (fixed != 0) {
                ASSERT_EQ(c, fixed) << "a fixed letter was lost, slot " << s;
            }
            int16_t m = -1;
            const int16_t t = other_slot_at(s, k, &m);
            if (!is_mark(c) && fixed == 0) {
                ASSERT_TRUE(placed.count(s) || (t >= 0 && placed.count(t)))
                    << "a letter no placed word holds, slot " << s << " position " << k;
            }
            // A placed word's letters stand in the slots that cross it.
            if (placed.count(s) && t >= 0) {
                ASSERT_EQ(slot_table.pattern[m][t], c);
            }
        }
        if (!placed.count(s)) continue;
        ASSERT_TRUE(dictionary_words.count(w)) << w << " is no dictionary word";
        ASSERT_TRUE(words_in_use.emplace(w, s).second) << w << " stands twice";
    }
}

void after_step(int16_t result) {
    check_model();
    if (result == PICK_STOP) ++stops;
    if (result == PICK_BACKTRACK) ++undone;
    if (++steps > STEP_LIMIT) throw TooLong{};
}

class FillProperty : public ::testing::Test {
  protected:
    void SetUp() override {
        start_eager_fill_screen();
        show_letters = true;
        step_mode = false;
        const std::string base = make_test_folder("property") + "/P";
        fixture::Sections sections;
        // Thinner than the sessions' dictionary, so that the fill has to undo words.
        fixture::generate_words(sections, {40, 150, 400, 600, 1200, 600, 2500, 300, 1200, 200, 200},
                                5, "AOTKM", "AOTK");
        // Some words share one clue, so that the duplicate-clue check has work.
        for (auto& section : sections)
            for (size_t i = 0; i < section.size(); i += 25) section[i].clue = "Jlyj b nj ;t";
        dictionary_words.clear();
        for (const auto& section : sections)
            for (const auto& e : section) dictionary_words.insert(e.word);
        ASSERT_TRUE(fixture::write_dictionary(base, sections));
        ASSERT_TRUE(open_fixture_dictionary(base));
        library_file = std::fopen(VK_SOURCE_DIR "/tests/composition/fixtures/GRATING.NET", "r");
        library_present = library_file != nullptr;
        ASSERT_TRUE(library_present);
        set_fill_step_hook(after_step);
    }
    void TearDown() override {
        set_fill_step_hook(nullptr);
        close_fixture_dictionary();
        if (library_file) std::fclose(library_file);
        library_file = nullptr;
        set_machine(nullptr);
    }
};

TEST_F(FillProperty, EveryRunCompletesOrStopsAtAReportedDeadEnd) {
    int completed = 0, stopped = 0, with_fixed = 0, duplicates_removed = 0;
    long total_undone = 0;
    for (int16_t number = 1; number <= 5; ++number) {
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE("grid " + std::to_string(number) + ", seed " + std::to_string(seed));
            search_memory = SearchMemory{};
            grid.grid_number = number;
            // Loaded here, so that the fill takes the grid as it stands.
            ASSERT_EQ(read_library_grid(library_file, number, false), LibraryStatus::OK);
            analyse_slots();
            // Every third run, letters fixed by hand in a few cells (an M
            // where a word starts is a dead end the fill must report).
            std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(number));
            if (seed % 3 == 0) {
                ++with_fixed;
                for (int n = 0; n < 2; ++n) {
                    const int16_t s = static_cast<int16_t>(rng() % slot_table.slot_count);
                    const int16_t k = static_cast<int16_t>(rng() % slot_table.length[s]);
                    const uint8_t c = static_cast<uint8_t>("AOTKM"[rng() % 5]);
                    const CellPos cell = slot_cell(s, k);
                    for (int16_t t = 0; t < slot_table.slot_count; ++t)
                        for (int16_t m = 0; m < slot_table.length[t]; ++m) {
                            const CellPos p = slot_cell(t, m);
                            if (p.x != cell.x || p.y != cell.y) continue;
                            slot_table.fixed_letters[m][t] = c;
                            slot_table.pattern[m][t] = c;
                        }
                }
            }
            seed_random(seed);
            steps = stops = undone = 0;
            try {
                fill_grid();
            } catch (TooLong&) {
                FAIL() << "still filling after " << STEP_LIMIT << " steps";
            }
            if (HasFatalFailure()) return;
            total_undone += undone;
            duplicates_removed += search_memory.removed_duplicate[0] != 0;
            const FillState& f = fill_state;
            // Between runs each slot stands in exactly one list.
            EXPECT_EQ(f.set_aside_count, 0);
            EXPECT_EQ(f.pending_count + f.placed_count, slot_table.slot_count);
            // What a save writes now, every crossword file's reader takes.
            EXPECT_TRUE(fill_lists_valid(f, slot_table.slot_count));
            if (f.pending_count == 0) {
                ++completed;
                EXPECT_EQ(stops, 0);
            } else {
                ++stopped;
                EXPECT_EQ(stops, 1);
            }
        }
    }
    std::printf("%d complete, %d stopped at a dead end, %d with fixed letters, %ld words undone, "
                "%d runs removed a duplicate clue\n",
                completed, stopped, with_fixed, total_undone, duplicates_removed);
    EXPECT_GT(completed, 80);
    // The runs did exercise backtracking and the duplicate-clue check.
    EXPECT_GT(total_undone, 100);
    EXPECT_GT(duplicates_removed, 5);
}

} // namespace
