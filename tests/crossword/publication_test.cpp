// The publication model refuses slot tables that disagree with their grid,
// which a crossword file can hold without breaking the file's limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crossword/publication.h"
#include "grids/grid_builder.h"
#include "grids/slots.h"

namespace {

// СОК across 1, СОН down 1 in an L of two slots.
Crossword corner() {
    // Rows may differ in length: the first has three cells, the other two have one each. Both
    // words start in the corner cell, so they must share their first letter.
    set_grid({"NOO", "O", "O"});
    EXPECT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    const char* words[] = {"CJR", "CJY"};
    // The pattern is indexed by letter, then by slot. The direction picks the word, so the order
    // in which the analysis lists the slots does not matter.
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        for (int16_t k = 0; k < 3; ++k)
            slot_table.pattern[k][s] = static_cast<uint8_t>(words[slot_table.direction[s]][k]);
    reset_fill_state();
    return current_crossword();
}

} // namespace

TEST(Publication, NumbersLettersAndTitleOfAConsistentCrossword) {
    Publication p;
    std::string error;
    // The dot in the folder name must not be taken for the start of the extension.
    ASSERT_TRUE(build_publication(corner(), title_of_path("/a.b/Зима 1.CRS"), p, error)) << error;
    EXPECT_EQ(p.title, "Зима 1");
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 3);
    EXPECT_EQ(p.cell(0, 0).number, 1);
    // Cells are addressed column first: (0, 2) is the third letter of the down word, while (2, 0)
    // would be the К of the across one.
    EXPECT_EQ(p.cell(0, 2).letter, "Н");
    EXPECT_EQ(p.cell(1, 1).kind, PublishedCellKind::OUTSIDE);
    ASSERT_EQ(p.across.size(), 1u);
    ASSERT_EQ(p.down.size(), 1u);
    EXPECT_EQ(p.across[0].answer, "СОК");
    EXPECT_EQ(entry_name(p.down[0]), "1 down");
    EXPECT_TRUE(incomplete_entries(p).empty());
    EXPECT_EQ(title_of_path("x/\xFF.CRS"), "\xEF\xBF\xBD");
}

TEST(Publication, RefusesSlotTablesThatDisagreeWithTheGrid) {
    struct Case {
        const char* name;
        std::function<void(Crossword&)> damage;
        const char* error;
    };
    // Length 5 overruns a word of three cells. 'F' clashes with the C that slot 0 keeps in the
    // shared corner. '7' replaces the second letter of slot 0, in a cell that no other slot
    // crosses, so a clash of letters cannot be reported instead.
    const Case cases[] = {
        {"no rows", [](Crossword& c) { c.grid.row_count = 0; }, "no cells"},
        {"off the grid", [](Crossword& c) { c.slot_table.length[0] = 5; }, "runs off"},
        {"not at a number", [](Crossword& c) { c.slot_table.column[1] = 1; }, "does not start"},
        {"plain start", [](Crossword& c) { c.grid.cells[cell_index(0, 0)] = CELL_PLAIN; },
         "does not start at a numbered cell"},
        {"two letters in one cell", [](Crossword& c) { c.slot_table.pattern[0][1] = 'F'; },
         "different letters"},
        {"no letter", [](Crossword& c) { c.slot_table.pattern[1][0] = '7'; }, "no letter"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Crossword c = corner();
        k.damage(c);
        Publication p;
        std::string error;
        EXPECT_FALSE(build_publication(c, "x", p, error));
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
    }
}
