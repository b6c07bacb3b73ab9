/*
 * Checks how try_analyse_slots turns the cells of the global grid into a table of words: where
 * they start, how long they are, where they cross and what weight each gets. The tests lay out a
 * small grid, mostly through set_grid, run the analysis and read the results back from the globals
 * slot_table, fill_state and repeat_count. Those globals outlive a test, so a grid must be set and
 * analysed before its results are read. In the grid texts N is a numbered cell, O a plain letter
 * cell and '.' a block. The last test runs analyse_slots in a child process, because it ends the
 * program on a grid it refuses.
 */
#include "grids/slots.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "grids/grid_builder.h"
#include "grids/screen_fixture.h"

namespace {

struct Expected {
    int16_t column, row;
    uint8_t direction;
    int16_t length;
};

// Slots are compared in the order of the table, so want also fixes the numbering. The ASSERT on
// the count comes first and leaves this helper on a mismatch, which keeps want[s] inside the
// vector.
void expect_slots(const std::vector<Expected>& want) {
    ASSERT_EQ(slot_table.slot_count, static_cast<int16_t>(want.size()));
    for (int16_t s = 0; s < slot_table.slot_count; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        EXPECT_EQ(slot_table.column[s], want[s].column);
        EXPECT_EQ(slot_table.row[s], want[s].row);
        EXPECT_EQ(slot_table.direction[s], want[s].direction);
        EXPECT_EQ(slot_table.length[s], want[s].length);
    }
}

// The table is indexed by position first and slot second, so one word is gathered across the rows
// of pattern.
std::string pattern_of(int16_t s) {
    std::string p;
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        p += static_cast<char>(slot_table.pattern[k][s]);
    return p;
}

// Gives (position in slot s, number of the other slot) pairs in stored order. {2, 3} means that
// the third letter of s lies on slot 3.
std::vector<std::pair<int16_t, int16_t>> crossings_of(int16_t s) {
    std::vector<std::pair<int16_t, int16_t>> c;
    for (int16_t j = 0; j < slot_table.crossing_count[s]; ++j)
        c.emplace_back(slot_table.crossing_position[j][s], slot_table.crossing_slot[j][s]);
    return c;
}

TEST(SlotSearch, AcrossBeforeDownAtSharedStartAndCrossingsBothWays) {
    set_grid({
        "NON",
        "O.N",
        "NOO",
    });
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // Slots are numbered by their start cells, row by row and left to right, so the down word at
    // (2, 0) comes before the across word at (0, 2).
    expect_slots({{0, 0, ACROSS, 3}, {0, 0, DOWN, 3}, {2, 0, DOWN, 3}, {0, 2, ACROSS, 3}});
    using V = std::vector<std::pair<int16_t, int16_t>>;
    EXPECT_EQ(crossings_of(0), (V{{0, 1}, {2, 2}}));
    EXPECT_EQ(crossings_of(1), (V{{0, 0}, {2, 3}}));
    EXPECT_EQ(crossings_of(2), (V{{0, 0}, {2, 3}}));
    EXPECT_EQ(crossings_of(3), (V{{0, 1}, {2, 2}}));
    // The numbered cell at (2, 1) starts no slot but is another word's start in slot 2.
    EXPECT_EQ(pattern_of(2), "-=-");
    // '=' marks a numbered cell past the word's own first one. Slot 0 covers N, O, N: its own
    // start stays '-', and the N at (2, 0), where slot 2 starts, becomes '='.
    EXPECT_EQ(pattern_of(0), "--=");
    EXPECT_EQ(pattern_of(1), "--=");
}

TEST(SlotSearch, RowsOfDifferentWidths) {
    set_grid({
        "NOOON",
        "O...O",
        "O...O",
        "NOO",
    });
    cell_at(3, 3) = CELL_PLAIN; // beyond row 3's end: not part of any run
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // The down run from (4, 0) stops at row 3, too short to reach column 4.
    expect_slots({{0, 0, ACROSS, 5}, {0, 0, DOWN, 4}, {4, 0, DOWN, 3}, {0, 3, ACROSS, 3}});
    EXPECT_EQ(pattern_of(1), "---=");
    // A weight is a product for the word's length divided by its crossings, in whole numbers: five
    // letters with two crossings give 35 / 2 = 17, and three letters with one crossing keep 27.
    EXPECT_EQ(slot_table.weight[0], 35 / 2);
    EXPECT_EQ(slot_table.weight[1], 32 / 2);
    EXPECT_EQ(slot_table.weight[2], 27);
    EXPECT_EQ(slot_table.weight[3], 27);
}

TEST(SlotSearch, RunsThatAreNoSlots) {
    // Runs from plain cells and single letter cells give nothing.
    set_grid({
        "ONO.N",
        "O....",
        "O.NOO",
    });
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // The N at (1, 0) has a letter to its left, so it does not start a two-letter run, which would
    // have been refused. The N at (4, 0) stands alone, and the runs from (0, 0) begin at a plain
    // cell.
    expect_slots({{2, 2, ACROSS, 3}});
}

TEST(SlotSearch, LengthsNoWordCanHaveAreRefused) {
    // One letter under the shortest length of 3 and one over the longest of 13: the second row is
    // N and thirteen O, 14 cells.
    for (const std::string& row : {std::string("NO"), "N" + std::string(13, 'O')}) {
        SCOPED_TRACE(row);
        set_grid({row});
        EXPECT_EQ(try_analyse_slots(), SlotAnalysis::BAD_LENGTH);
    }
    set_grid({std::string("N") + std::string(12, 'O')});
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // A two-letter run down is as fatal as one across.
    set_grid({"N.", "O.", ".."});
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::BAD_LENGTH);
}

TEST(SlotSearch, The63rdRunIsSilentlyDropped) {
    // Six runs to a row on every even row, with rows of blocks between them so that no down run
    // arises. Rows 0 to 18 hold 60 runs, so the 62nd, slot 61, is the second one of row 20.
    const std::string runs = "NOO.NOO.NOO.NOO.NOO.NOO.";
    const std::string blocks(24, '.');
    std::vector<std::string> rows;
    for (int y = 0; y < 23; ++y) rows.push_back(y % 2 ? blocks : runs);
    // Row 20 holds runs 61 to 66; the 63rd is too short but is never looked at.
    rows[20] = "NOO.NOO.NO..NOO.NOO.NOO.";
    clear_grid_cells();
    for (int16_t y = 0; y < 23; ++y) {
        for (int x = 0; x < 24; ++x) cell_at(x, y) = static_cast<uint8_t>(rows[y][x]);
        grid.row_width[y] = 24;
    }
    grid.row_count = 23;
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    ASSERT_EQ(slot_table.slot_count, MAX_SLOTS);
    EXPECT_EQ(slot_table.row[61], 20);
    EXPECT_EQ(slot_table.column[61], 4);
    EXPECT_EQ(fill_state.pending_count, MAX_SLOTS);
}

TEST(SlotWeights, ProductOverCrossings) {
    // An across slot of each length, crossed once at its first cell.
    const int16_t products[] = {27, 32, 35, 36, 35, 32, 27, 20, 11, 0, -13};
    for (int16_t len = 3; len <= 13; ++len) {
        SCOPED_TRACE(len);
        set_grid({"N" + std::string(len - 1, 'O'), "O", "O"});
        ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
        ASSERT_EQ(slot_table.slot_count, 2);
        EXPECT_EQ(slot_table.weight[0], products[len - 3]);
        EXPECT_EQ(slot_table.has_adjacent_crossings[0], 0);
    }
    // Two crossings: -13 / 2 truncates towards zero.
    set_grid({"N" + std::string(11, 'O') + "N", "O...........O", "O...........O"});
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_table.weight[0], -6);
    // No crossings at all: filled last.
    set_grid({"NOOO"});
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_table.weight[0], 100);
}

TEST(SlotWeights, AdjacentCrossingsCostThreeEach) {
    set_grid({
        "NNOONO",
        "OO..O.",
        "OO..O.",
    });
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    expect_slots({{0, 0, ACROSS, 6}, {0, 0, DOWN, 3}, {1, 0, DOWN, 3}, {4, 0, DOWN, 3}});
    using V = std::vector<std::pair<int16_t, int16_t>>;
    EXPECT_EQ(crossings_of(0), (V{{0, 1}, {1, 2}, {4, 3}}));
    // Crossings at 0, 1 and 4 hold one adjacent pair, 0 and 1, so 3 is taken off once: 36 / 3 - 3
    // = 9.
    EXPECT_EQ(slot_table.weight[0], 36 / 3 - 3);
    EXPECT_EQ(slot_table.has_adjacent_crossings[0], 1);
    EXPECT_EQ(slot_table.has_adjacent_crossings[1], 0);
    EXPECT_EQ(pattern_of(0), "-=--=-");
}

TEST(SlotAnalysisReset, ClearsLettersAndRestartsTheFill) {
    set_grid({"NOO", "O..", "O.."});
    // Leftovers of an earlier grid and fill.
    std::memset(slot_table.pattern, 'A', sizeof slot_table.pattern);
    std::memset(slot_table.fixed_letters, 'B', sizeof slot_table.fixed_letters);
    std::memset(slot_table.has_adjacent_crossings, 1, sizeof slot_table.has_adjacent_crossings);
    std::memset(repeat_count, 3, sizeof repeat_count);
    fill_state.placed_count = 5;
    fill_state.set_aside_count = 2;
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    ASSERT_EQ(slot_table.slot_count, 2);
    // The whole table is checked, beyond the two slots in use too. FREE_MARK fits everywhere
    // because the only numbered cell is the first cell of both words, so no '=' is written.
    for (int k = 0; k < MAX_WORD_LENGTH; ++k) {
        for (int s = 0; s < MAX_SLOTS; ++s) {
            EXPECT_EQ(slot_table.pattern[k][s], FREE_MARK);
            EXPECT_EQ(slot_table.fixed_letters[k][s], 0);
        }
    }
    for (int s = 0; s < MAX_SLOTS; ++s) {
        EXPECT_EQ(repeat_count[s], 0);
        EXPECT_EQ(slot_table.has_adjacent_crossings[s], 0);
    }
    EXPECT_EQ(fill_state.pending_count, 2);
    EXPECT_EQ(fill_state.placed_count, 0);
    EXPECT_EQ(fill_state.set_aside_count, 0);
    for (int16_t i = 0; i < 2; ++i) EXPECT_EQ(fill_state.pending_list[i], i);
}

TEST(SlotTableLayout, PositionMajorArraysAndSlotCells) {
    // Element [k][s] lies at k * 62 + s, the order crossword files keep.
    const auto* base = reinterpret_cast<const uint8_t*>(slot_table.pattern);
    EXPECT_EQ(&slot_table.pattern[2][5], base + 2 * 62 + 5);
    EXPECT_EQ(sizeof slot_table.crossing_slot, 13u * 62 * 2);
    // Cells are stored column by column, 23 to a column, so a step down is the next byte.
    EXPECT_EQ(&grid.cells[cell_index(3, 4)], &grid.cells[3 * 23 + 4]);
    set_grid({"NOO", "O.O", "NOO"});
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    EXPECT_EQ(slot_cell(0, 2).x, 2);
    EXPECT_EQ(slot_cell(0, 2).y, 0);
    EXPECT_EQ(slot_cell(1, 2).x, 0);
    EXPECT_EQ(slot_cell(1, 2).y, 2);
}

} // namespace

namespace {

using SlotAnalysisFatal = GridScreen;

TEST_F(SlotAnalysisFatal, ATwoLetterRunEndsTheProgramAfterItsMessage) {
    set_grid({"NOO.NO", "O.....", "O....."});
    start("Enter");
    // The child inherits the test machine; its exit writes the trace.
    EXPECT_EXIT(analyse_slots(), ::testing::ExitedWithCode(0), "");
    // The exit code is 0 even for a refused grid, so the message in the trace is what shows why
    // the program ended.
    EXPECT_TRUE(has(read_file_text(trace_), "10 336 15 own \"Ckjdj ytcnfylfhnyjq lkbys !\""));
}

} // namespace
