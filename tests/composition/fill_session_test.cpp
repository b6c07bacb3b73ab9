// The composition menu and the fill driver in scripted sessions, in process,
// so that the grid in memory can be inspected afterwards.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "composition/composition_menu.h"
#include "composition/fill_fixture.h"
#include "shell/random.h"

namespace {

// Feeds scripted keys and waits to the composition menu, then checks the state left in the global
// grid, slot and fill variables and the trace of what was drawn. A step hook logs the outcome and
// time of each fill step, so a test can tell which steps ran before or after a key. Tests clear
// that log between runs when they need the steps of one run alone. Grid and fill state survive
// from one script to the next within a test, and several tests build on this to check that a later
// run carries on.
struct StepRecord {
    int16_t result;
    // Read from the machine's own clock, which the script's waits move on, so it compares directly
    // with times such as "wait 5000".
    uint64_t ms;
    int16_t placed;
};
std::vector<StepRecord> steps;
void record_step(int16_t result) {
    steps.push_back({result, machine().now_ms(), fill_state.placed_count});
}

// Starts each test on grid 1 of the fixture library with a fixed seed, the session dictionary open
// and an empty step log.
class FillSession : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        fixture::fill_dictionary_words(words_);
        open_words(words_);
        use_library();
        grid.grid_number = 1;
        // GRID_NONE marks no grid as loaded yet, so the first fill has to read grid_number from
        // the library.
        grid.grid_source = GRID_NONE;
        steps.clear();
        set_fill_step_hook(record_step);
        seed_random(1);
    }
    // Runs the composition menu on this script; false if the script ran out first.
    bool run_menu_script(const std::string& script) {
        // The menu looks once more after the key that leads back.
        start(script + " wait 10");
        try {
            composition_menu();
        } catch (ScriptEnded&) {
            // The script running dry means the menu was still waiting for a key, so the session
            // never came back out.
            return false;
        }
        return true;
    }
    // The text of the last drawing of a composition menu item.
    static std::string last_item_text(const std::string& trace, int item) {
        // Items are 13 pixels apart from y 43 at x 84: item 0 matches lines starting "84 43 ",
        // item 2 those starting "84 69 ".
        const std::string at = "84 " + std::to_string(43 + 13 * item) + " ";
        std::istringstream in(trace);
        // Each later match overwrites the earlier one, so the state after the last key wins; it
        // stays empty if the item was never drawn.
        std::string found;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(at, 0) == 0) found = line.substr(line.find('"'));
        return found;
    }
    fixture::Sections words_;
};

// Any number accepted at the prompt drops the grid source to GRID_NONE, even when the number stays
// the same; only Esc keeps both. The label shows the number right-aligned, or a fixed text when
// the grid came from a crossword or the generator.
TEST_F(FillSession, GridLabelAndTheGridNumberPrompt) {
    struct Case {
        const char* name;
        int16_t number;
        uint8_t source;
        const char* keys;
        int16_t number_after;
        uint8_t source_after;
        const char* label;
    };
    // A bare Enter turns 41 into 42 but leaves 998 alone, while a typed 32767 is taken, so the
    // limit holds only for stepping on.
    const Case cases[] = {
        {"shown on entry", 7, GRID_FROM_LIBRARY, "", 7, GRID_FROM_LIBRARY,
         "\"1& Hti/nrf             7\""},
        {"empty answer: the next grid", 41, GRID_FROM_LIBRARY, "\"1\" wait 1 Enter", 42, GRID_NONE,
         "\"1& Hti/nrf            42\""},
        {"but not beyond 998", 998, GRID_NONE, "\"1\" wait 1 Enter", 998, GRID_NONE,
         "\"1& Hti/nrf           998\""},
        {"leading digits count", 3, GRID_FROM_CROSSWORD, "\"1\" wait 1 \"12x\" Enter", 12,
         GRID_NONE, "\"1& Hti/nrf            12\""},
        {"no upper bound", 3, GRID_NONE, "\"1\" wait 1 \"32767\" Enter", 32767, GRID_NONE,
         "\"1& Hti/nrf         32767\""},
        {"zero keeps the number", 3, GRID_FROM_GENERATOR, "\"1\" wait 1 \"0\" Enter", 3, GRID_NONE,
         "\"1& Hti/nrf             3\""},
        {"Esc changes nothing", 3, GRID_FROM_CROSSWORD, "\"1\" wait 1 Esc", 3, GRID_FROM_CROSSWORD,
         "\"1& Hti/nrf         FH{BD\""},
        {"generated grid", 3, GRID_FROM_GENERATOR, "", 3, GRID_FROM_GENERATOR,
         "\"1& Hti/nrf       DFHBFYN\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.grid_number = c.number;
        grid.grid_source = c.source;
        ASSERT_TRUE(run_menu_script(std::string(c.keys) + " wait 1 \"0\""));
        EXPECT_EQ(grid.grid_number, c.number_after);
        EXPECT_EQ(grid.grid_source, c.source_after);
        EXPECT_EQ(last_item_text(finish(), 0), c.label);
    }
}

TEST_F(FillSession, TheSwitchesShowTheirState) {
    ASSERT_TRUE(run_menu_script("\"2\" wait 1 \"3\" wait 1 \"0\""));
    EXPECT_FALSE(show_letters);
    EXPECT_TRUE(step_mode);
    std::string trace = finish();
    EXPECT_EQ(last_item_text(trace, 1), "\"2& Dbpefkbpfwbz     DSRK \"");
    EXPECT_EQ(last_item_text(trace, 2), "\"3& Ifujdsq ht;bv     DRK \"");

    // The same two keys again must restore both switches, which shows that they toggle and do not
    // just set a value.
    ASSERT_TRUE(run_menu_script("\"2\" wait 1 \"3\" wait 1 \"0\""));
    trace = finish();
    EXPECT_EQ(last_item_text(trace, 1), "\"2& Dbpefkbpfwbz      DRK \"");
    EXPECT_EQ(last_item_text(trace, 2), "\"3& Ifujdsq ht;bv    DSRK \"");
}

TEST_F(FillSession, FillsALibraryGridToCompletionAndLeavesTheKeyForTheMenu) {
    // The "0" that ends the blinking reaches the menu and leads back.
    ASSERT_TRUE(run_menu_script("\"1\" wait 1 \"4\" Enter wait 1 \"5\" wait 60000 \"0\""));
    EXPECT_EQ(grid.grid_source, GRID_FROM_LIBRARY);
    EXPECT_EQ(slot_table.slot_count, 15);
    expect_valid_crossword(words_);
    ASSERT_FALSE(steps.empty());
    // The last step must come before the "0" is due, or that key would have arrived in the middle
    // of the fill.
    EXPECT_LT(steps.back().ms, 60000u);
    const std::string trace = finish();
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"UJNJDJ !\""));
    EXPECT_TRUE(has_line(trace, "11 314 15 own \" 100)  ~ 15 bp 15 `\""));
    // The key legend of the fill screen, in the ROM font and the own glyphs.
    EXPECT_TRUE(
        has_line(trace, "10 336 15 rom8 \"F1          F2         F3                   ESC\""));
    EXPECT_TRUE(has_line(trace, "218 336 15 own \"- ifujdsq ht;bv^\""));
}

TEST_F(FillSession, EscStopsTheRunAndTheNextRunGoesOnWithTheWordsPlaced) {
    ASSERT_TRUE(run_menu_script("\"5\" wait 4 ahead Esc wait 1 \"0\""));
    const int16_t placed_before = fill_state.placed_count;
    ASSERT_GT(placed_before, 0);
    // Esc has to land partway: with no word placed, or all of them, the next run would have
    // nothing to prove.
    ASSERT_LT(placed_before, slot_table.slot_count);
    EXPECT_EQ(fill_state.set_aside_count, 0);
    EXPECT_EQ(fill_state.pending_count + placed_before, slot_table.slot_count);
    // Copied now because the next run changes the pending list; the slot it places must come from
    // this set.
    std::set<int16_t> pending(fill_state.pending_list,
                              fill_state.pending_list + fill_state.pending_count);
    std::vector<std::string> words;
    // Saved in the order of placed_list, so the later comparison also notices if earlier entries
    // move.
    for (int16_t p = 0; p < placed_before; ++p) words.push_back(letters(fill_state.placed_list[p]));

    // One step of the next run (the menu's look after its choice takes a
    // millisecond): a slot that was not done gets a word, the others stay.
    steps.clear();
    ASSERT_TRUE(run_menu_script("\"5\" wait 2 ahead Esc wait 1 \"0\""));
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].result, PICK_FOUND);
    ASSERT_EQ(fill_state.placed_count, placed_before + 1);
    EXPECT_TRUE(pending.count(fill_state.placed_list[placed_before]));
    for (int16_t p = 0; p < placed_before; ++p)
        EXPECT_EQ(letters(fill_state.placed_list[p]), words[static_cast<size_t>(p)]);
    // The grid was drawn with those words before the step.
    const CellPos first = slot_cell(fill_state.placed_list[0], 0);
    // Cells are 18 wide and 14 high with the letter 6 right and 4 down inside: a cell at x 2, y 1
    // has its letter 42 right of and 18 below the origin.
    EXPECT_TRUE(has_line(finish(), std::to_string(grid.origin_x + 18 * first.x + 6) + " " +
                                       std::to_string(grid.origin_y + 14 * first.y + 4) +
                                       " 15 own \"" + words[0].substr(0, 1) + "\""));

    ASSERT_TRUE(run_menu_script("\"5\" wait 60000 \"0\""));
    expect_valid_crossword(words_);
}

TEST_F(FillSession, F1PausesUntilAKeyAndEscThereStops) {
    struct Case {
        const char* name;
        const char* key_after_pause;
        bool completes;
    };
    const Case cases[] = {{"Esc stops", "Esc", false}, {"any other key goes on", "\"5\"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would go on from the words that the stopped first case left
        // in the grid.
        grid.grid_source = GRID_NONE;
        steps.clear();
        ASSERT_TRUE(run_menu_script(std::string("\"5\" wait 3 ahead F1 wait 5000 ") +
                                    c.key_after_pause + " wait 60000 \"0\""));
        ASSERT_FALSE(steps.empty());
        // Nothing happened while the fill was paused.
        size_t before = 0;
        while (before < steps.size() && steps[before].ms < 100) ++before;
        ASSERT_GT(before, 0u);
        // The 100 ms mark splits the log: steps before it ran ahead of F1, and a step at, say, 200
        // ms would mean the pause did not hold.
        for (size_t n = before; n < steps.size(); ++n) EXPECT_GT(steps[n].ms, 5000u);
        EXPECT_EQ(steps.size() > before, c.completes);
        EXPECT_EQ(fill_state.pending_count == 0, c.completes);
    }
}

TEST_F(FillSession, F2DuringAFillSwitchesTheBeepsOfEachWord) {
    ASSERT_FALSE(sound_on);
    ASSERT_TRUE(run_menu_script("\"5\" wait 3 ahead F2 wait 60000 \"0\""));
    EXPECT_TRUE(sound_on);
    expect_valid_crossword(words_);
    // Silent until F2, then a 3000 Hz beep for every word placed (3005 Hz as the timer divides).
    std::istringstream in(finish());
    int beeps = 0;
    for (std::string line; std::getline(in, line);) {
        // The shortened text matches a tone of 3000 as well as 3005.
        if (line.find(" tone 300") == std::string::npos) continue;
        // A trace line opens with its time in ms, which stoi reads up to the first non-digit.
        EXPECT_GE(std::stoi(line), 3);
        ++beeps;
    }
    EXPECT_GT(beeps, 0);
    // The steps before F2 made no sound, so there must be fewer beeps than steps.
    EXPECT_LT(beeps, static_cast<int>(steps.size()));
    // The switch is global and would otherwise stay on for later tests in the same process.
    sound_on = false;
}

TEST_F(FillSession, F3InStepModeLetsTheRunGoOnFreely) {
    ASSERT_TRUE(run_menu_script("\"3\" wait 1 \"5\" wait 200 F3 wait 60000 \"0\""));
    EXPECT_FALSE(step_mode);
    ASSERT_FALSE(steps.empty());
    // In step mode nothing is placed until a key comes, and F3 at 200 ms is the first one.
    EXPECT_GE(steps[0].ms, 200u); // the first step waited for its key
    expect_valid_crossword(words_);
    EXPECT_EQ(last_item_text(finish(), 2), "\"3& Ifujdsq ht;bv    DSRK \"");
}

TEST_F(FillSession, ACompleteCrosswordRunsOnlyTheCheckWhenFilledAgain) {
    ASSERT_TRUE(run_menu_script("\"5\" wait 60000 \"0\""));
    expect_valid_crossword(words_);
    std::vector<std::string> words;
    for (int16_t s = 0; s < slot_table.slot_count; ++s) words.push_back(letters(s));
    steps.clear();
    ASSERT_TRUE(run_menu_script("\"5\" wait 5000 \"0\""));
    EXPECT_TRUE(steps.empty());
    for (int16_t s = 0; s < slot_table.slot_count; ++s)
        EXPECT_EQ(letters(s), words[static_cast<size_t>(s)]);
    const std::string trace = finish();
    const size_t check = trace.find("10 336 15 own \"GHJDTHRF&&&\"");
    ASSERT_NE(check, std::string::npos);
    // Searching from the position of the check's text proves the order: first the check, then the
    // completion text.
    EXPECT_NE(trace.find("10 336 15 own \"UJNJDJ !\"", check), std::string::npos);
    // No key legend for a crossword that is complete already.
    EXPECT_EQ(trace.find("F1          F2"), std::string::npos);
}

// With no slots nothing is pending, so the run counts as complete at once, yet the share done
// reads 0 and not the 100 of a filled grid.
TEST_F(FillSession, AGridWithoutSlotsShowsNoneOfNone) {
    use_library("+++\n1 - 3 && 1\n\n O O O\n\n");
    ASSERT_TRUE(run_menu_script("\"5\" wait 2000 \"0\""));
    EXPECT_EQ(slot_table.slot_count, 0);
    const std::string trace = finish();
    EXPECT_TRUE(has_line(trace, "11 314 15 own \"   0)  ~  0 bp  0 `\""));
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"UJNJDJ !\""));
}

TEST_F(FillSession, AMissingGridReturnsToTheMenu) {
    grid.grid_number = 77;
    ASSERT_TRUE(run_menu_script("\"5\" wait 1 Enter wait 1 \"0\""));
    // A failed read must not leave the grid marked as loaded. The Enter in the script answers the
    // message before the menu returns.
    EXPECT_EQ(grid.grid_source, GRID_NONE);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(has_line(finish(), "10 336 15 own \"Hti/nrb 77 ytn !\""));
}

} // namespace
