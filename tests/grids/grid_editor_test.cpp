// The grid editor in scripted sessions through the composition menu, in
// process, so that the slot table and the fill lists can be inspected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "composition/composition_menu.h"
#include "composition/fill_fixture.h"
#include "devices/pointer.h"
#include "devices/timer.h"
#include "shell/random.h"

namespace {

// Slots of the 5 x 5 grid below: 0 across row 0, 1 down column 0, 2 down
// column 2, 3 down column 4, 4 across row 2, 5 across row 4. The pointer
// starts over cell (2, 2), where slots 2 and 4 cross.
const std::initializer_list<std::string> LATTICE = {"NONON", "O.O.O", "NOOOO", "O.O.O", "NOOOO"};

class GridEditor : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        sound_on = true;
        use_grid(LATTICE);
        for (int16_t s = 0; s < slot_table.slot_count; ++s)
            weights_.push_back(slot_table.weight[s]);
    }
    // The composition menu's editor entry with these keys, then back.
    void edit(const std::string& keys) {
        start("\"4\" wait 1 " + keys + " Esc wait 1 \"0\" wait 10");
        // The keypad reaches the pointer through the filter that start-up installs.
        start_timer_chain();
        open_pointing_devices(0);
        bool ended = false;
        try {
            composition_menu();
        } catch (ScriptEnded&) {
            ended = true;
        }
        close_pointing_devices();
        EXPECT_FALSE(ended) << "the script ran out";
    }
    int16_t weight_change(int16_t s) const {
        return static_cast<int16_t>(slot_table.weight[s] - weights_[static_cast<size_t>(s)]);
    }
    static std::vector<int16_t> sorted(const int16_t* list, int16_t n) {
        std::vector<int16_t> v(list, list + n);
        std::sort(v.begin(), v.end());
        return v;
    }
    static uint8_t fixed(int16_t s, int16_t k) { return slot_table.fixed_letters[k][s]; }
    // Colour inside cell (x, y), clear of its letter and number.
    static uint8_t cell_colour(int x, int y) {
        return screen_pixels()[(grid.origin_y + 14 * y + 12) * 640 + grid.origin_x + 18 * x + 16];
    }
    // A tone within 1% of hz (the timer's divisor rounds it).
    static bool has_tone_near(const std::string& trace, int hz) {
        for (size_t at = trace.find(" tone "); at != std::string::npos;
             at = trace.find(" tone ", at + 1)) {
            const int f = std::atoi(trace.c_str() + at + 6);
            if (f * 100 >= hz * 99 && f * 100 <= hz * 101) return true;
        }
        return false;
    }
    std::vector<int16_t> weights_;
};

TEST_F(GridEditor, TheLetterACellShowsIsFixedWithoutEmptyingASlot) {
    put_word(4, "ABCDE");
    put_word(2, "PQCRS");
    edit("\"c\"");
    EXPECT_EQ(sorted(fill_state.placed_list, fill_state.placed_count),
              (std::vector<int16_t>{2, 4}));
    EXPECT_EQ(letters(4), "ABCDE");
    EXPECT_EQ(letters(2), "PQCRS");
    EXPECT_EQ(fixed(4, 2), 'C');
    EXPECT_EQ(fixed(2, 2), 'C');
    EXPECT_EQ(weight_change(4), -4);
    EXPECT_EQ(weight_change(2), -4);
    EXPECT_EQ(weight_change(0), 0);
    EXPECT_EQ(cell_colour(2, 2), COLOUR_FIXED_LETTER);
    const std::string trace = finish();
    EXPECT_TRUE(has_line(trace, "104 336 15 rom8 \" F1             ESC\""));
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"F&&Z - ddjl^\""));
    EXPECT_TRUE(has_line(trace, "136 336 15 own \"- elfktybt^\""));
    EXPECT_TRUE(has_line(trace, "262 336 15 own \"- ds[jl d vty.&\""));
    EXPECT_TRUE(has_tone_near(trace, 3000));
}

TEST_F(GridEditor, ADifferentLetterEmptiesThePlacedSlotsThroughTheCell) {
    put_word(4, "ABCDE");
    put_word(2, "PQCRS");
    put_word(0, "LMPNO");
    // Over a letter the user fixed, another letter changes no weight again.
    edit("\"c\" \"z\"");
    // Slots 2 and 4 wait for the next run; slot 0 keeps its word.
    EXPECT_EQ(sorted(fill_state.placed_list, fill_state.placed_count), (std::vector<int16_t>{0}));
    EXPECT_EQ(sorted(fill_state.pending_list, fill_state.pending_count),
              (std::vector<int16_t>{1, 2, 3, 4, 5}));
    // Slot 2 keeps the P that placed slot 0 holds; crossing slots that hold
    // no word lose the letters.
    EXPECT_EQ(letters(2), "P-Z--");
    EXPECT_EQ(letters(4), "--Z--");
    EXPECT_EQ(letters(0), "LMPNO");
    EXPECT_EQ(letters(1), "L---=");
    EXPECT_EQ(letters(3), "O----");
    EXPECT_EQ(letters(5), "-----");
    EXPECT_EQ(fixed(2, 2), 'Z');
    EXPECT_EQ(fixed(4, 2), 'Z');
    EXPECT_EQ(weight_change(2), -4);
    EXPECT_EQ(weight_change(4), -4);
    // Freed cells keep showing their letters until the grid is drawn again.
    EXPECT_EQ(cell_colour(0, 2), COLOUR_PLACED_LETTER);
    EXPECT_EQ(cell_colour(2, 2), COLOUR_FIXED_LETTER);
}

TEST_F(GridEditor, F1FreesAFixedLetterAndDrawsTheFreedCellsEmpty) {
    put_word(4, "ABCDE");
    put_word(0, "LMPNO");
    edit("\"c\" F1");
    EXPECT_EQ(weight_change(2), 0);
    EXPECT_EQ(weight_change(4), 0);
    EXPECT_EQ(fixed(2, 2), 0);
    EXPECT_EQ(fixed(4, 2), 0);
    EXPECT_EQ(sorted(fill_state.placed_list, fill_state.placed_count), (std::vector<int16_t>{0}));
    EXPECT_EQ(letters(4), "-----");
    EXPECT_EQ(letters(2), "P----");
    EXPECT_EQ(letters(1), "L---=");
    for (int x = 0; x < 5; ++x) EXPECT_EQ(cell_colour(x, 2), COLOUR_EMPTY_CELL) << x;
    EXPECT_EQ(cell_colour(2, 0), COLOUR_PLACED_LETTER);
    const std::string trace = finish();
    EXPECT_TRUE(has_tone_near(trace, 500));
}

TEST_F(GridEditor, FunctionKeysTypeTheLettersOfTheirScanCodesAndOtherKeysNothing) {
    // Digits, F3, F6, space, Tab and punctuation without a letter do nothing.
    edit("\"1\" F3 F6 Space Tab \"!\" \"-\"");
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        for (int16_t k = 0; k < slot_table.length[s]; ++k) EXPECT_EQ(fixed(s, k), 0);
    struct Case {
        const char* key;
        uint8_t letter;
    };
    for (const Case c : {Case{"F7", 'A'}, Case{"F10", 'D'}, Case{"F4", '>'}, Case{"F5", '?'},
                         Case{"\",\"", '<'}, Case{"\"]\"", '}'}}) {
        edit(c.key);
        EXPECT_EQ(fixed(4, 2), c.letter) << c.key;
        EXPECT_EQ(fixed(2, 2), c.letter) << c.key;
    }
}

TEST_F(GridEditor, ThePointerMovesWithMouseAndKeypadAndStaysOnTheGrid) {
    // Rows of different widths: the widest row and all rows bound the pointer.
    use_grid({"NONON", "O.O.O", "NOOOOOO", "O.O.O", "NOOOO"});
    // The editor reads the motion right after each key, so the script waits
    // before it moves on.
    edit("mouse -1000 -1000 \"a\" wait 20 " // the top left cell
         "mouse 1000 0 \"b\" wait 20 "      // beyond row 0's end: nothing
         "mouse 0 30 \"c\" wait 20 "        // the end of the wide row 2
         "mouse 1000 1000 \"d\"");          // beyond the short last row: nothing
    EXPECT_EQ(fixed(0, 0), 'A');
    EXPECT_EQ(fixed(4, 6), 'C');
    int count = 0;
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        for (int16_t k = 0; k < slot_table.length[s]; ++k) count += fixed(s, k) != 0;
    EXPECT_EQ(count, 3); // A in slots 0 and 1, C in slot 4

    // Held Down for a second moves the pointer about 18 pixels: one cell down.
    use_grid(LATTICE);
    edit("Down:1000 \"z\"");
    EXPECT_EQ(fixed(2, 3), 'Z');
    EXPECT_EQ(fixed(2, 2), 0);
}

TEST_F(GridEditor, AFillAfterEditingKeepsTheFixedLettersAndFillsAroundThem) {
    fixture::Sections words;
    fixture::fill_dictionary_words(words);
    open_words(words);
    seed_random(3);
    edit("\"t\" wait 20 mouse -36 -28 \"k\" Esc wait 1 \"5\" wait 60000 \"4\" wait 1");
    EXPECT_EQ(fixed(2, 2), 'T');
    EXPECT_EQ(fixed(4, 2), 'T');
    EXPECT_EQ(fixed(0, 0), 'K');
    EXPECT_EQ(fixed(1, 0), 'K');
    expect_valid_crossword(words);
    EXPECT_EQ(letters(4)[2], 'T');
    EXPECT_EQ(letters(0)[0], 'K');
}

TEST_F(GridEditor, AGridNumberWithoutAGridReturnsToTheMenu) {
    use_library();
    grid.grid_number = 99;
    grid.grid_source = GRID_NONE;
    edit("Enter");
    EXPECT_EQ(grid.grid_source, GRID_NONE);
    EXPECT_TRUE(has_line(finish(), "10 336 15 own \"Hti/nrb 99 ytn !\""));
}

} // namespace
