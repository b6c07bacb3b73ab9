// Saving a grid that holds no word yet, through the dialogue.
#include <unistd.h>

#include <string>

#include "crossword/crossword_dialogues.h"
#include "crossword/crossword_file.h"
#include "grids/grid_builder.h"
#include "grids/screen_fixture.h"
#include "grids/slots.h"

namespace {

class SaveDialogue : public GridScreen {
  protected:
    void SetUp() override {
        folder_ = make_test_folder("save_dialogue");
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        back_ = here;
        // The dialogue is given a bare name, so the file lands in the working directory. That
        // directory belongs to the whole process, which is why TearDown has to go back to the old
        // one.
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        GridScreen::TearDown();
        EXPECT_EQ(chdir(back_.c_str()), 0);
    }
    std::string folder_, back_;
};

} // namespace

TEST_F(SaveDialogue, AGridWithoutWordsCanBeSaved) {
    set_grid({"NONON", "O.O.O", "NOOOO", "O.O.O", "NOOOO"});
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    grid.grid_source = GRID_FROM_LIBRARY;
    // The name is typed in small letters without an extension, yet the file to look for is
    // EMPTY.CRS.
    start("\"empty\" Enter");
    save_crossword();
    finish();
    Crossword c{};
    ASSERT_EQ(read_crossword_file(folder_ + "/EMPTY.CRS", c), CrosswordRead::OK);
    EXPECT_EQ(c.slot_table.slot_count, slot_table.slot_count);
    EXPECT_EQ(c.fill_state.placed_count, 0);
    int letters = 0;
    for (int s = 0; s < c.slot_table.slot_count; ++s) {
        letters += c.slot_table.length[s];
        for (int k = 0; k < c.slot_table.length[s]; ++k)
            EXPECT_TRUE(c.slot_table.pattern[k][s] == '-' || c.slot_table.pattern[k][s] == '=');
    }
    // Letters are summed per slot, so a crossing cell counts twice. Three rows and three columns
    // of five cells make 6 slots and 30 letters: 641 + 18 * 6 + 6 * 30 = 929 bytes.
    EXPECT_EQ(read_file_text(folder_ + "/EMPTY.CRS").size(),
              static_cast<size_t>(641 + 18 * c.slot_table.slot_count + 6 * letters));
}
