// The word search of one fill step and the placing of a word.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "composition/fill_fixture.h"
#include "composition/word_search.h"
#include "shell/random.h"

namespace {

class WordSearch : public FillTest {
  protected:
    // pick_word for slot s with seed; last_word forgotten so that repeats do not count.
    static int16_t pick_fresh(int16_t s, uint32_t seed) {
        seed_random(seed);
        search_memory.last_word[s][0] = 0;
        return pick_word(pending_index(s));
    }
    static uint8_t cell_colour(int16_t x, int16_t y) {
        return screen_pixels()[(grid.origin_y + 14 * y + 2) * 640 + grid.origin_x + 18 * x + 2];
    }
};

// Three slots of length 3 in rows 0, 2 and 4 that do not cross.
const std::initializer_list<std::string> THREE_ROWS = {"NOO", "...", "NOO", "...", "NOO"};
// An across slot (0) and a down slot (1) that share the corner cell.
const std::initializer_list<std::string> CORNER_3 = {"NOO", "O..", "O.."};
const std::initializer_list<std::string> CORNER_4 = {"NOOO", "O...", "O..."};

TEST_F(WordSearch, StartMarkKeepsTheFourLettersOutAndAFreeMarkTakesThem) {
    // "NNN": the numbered cells after the first carry START_MARK.
    open_words({"MOT", "AMT", "ATS", "A}O", "AQO", "KOT", "AOA", "OAM", "TTQ"});
    use_grid({"NNN"});
    ASSERT_EQ(letters(0), "-==");
    std::set<std::string> picked;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        ASSERT_EQ(pick_fresh(0, seed), PICK_FOUND);
        picked.insert(text_buffer);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"MOT", "KOT", "AOA"}));
}

TEST_F(WordSearch, CandidatesAreTheFirstFiveUnusedFittingWordsFromARandomStart) {
    const std::vector<std::string> words = {"AOT", "KOT", "AKT", "AMA", "TOT", "AAA",
                                            "AOK", "OOO", "ATT", "AKK", "KKK", "ATA"};
    fixture::Sections sections;
    for (const std::string& w : words) sections[0].push_back({w, w});
    open_words(sections);
    use_grid(THREE_ROWS);
    fix_letter(0, 0, 'A');
    put_word(1, "AAA"); // fits, but is in the crossword

    std::set<std::vector<std::string>> windows;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // The start is the step's first draw, the choice its second.
        seed_random(seed);
        const size_t start = static_cast<size_t>(random_number()) % words.size();
        std::vector<std::string> expected;
        for (size_t v = 0; v < words.size() && expected.size() < 5; ++v) {
            const std::string& w = words[(start + v) % words.size()];
            if (w[0] == 'A' && w != "AAA") expected.push_back(w);
        }
        const std::string chosen = expected[static_cast<size_t>(random_number()) % expected.size()];
        windows.insert(expected);

        ASSERT_EQ(pick_fresh(0, seed), PICK_FOUND);
        EXPECT_EQ(text_buffer, chosen) << "seed " << seed;
    }
    // Starts near the end wrap round to the section's first words.
    EXPECT_TRUE(windows.count({"ATT", "AKK", "ATA", "AOT", "AKT"}));
    EXPECT_TRUE(windows.count({"ATA", "AOT", "AKT", "AMA", "AOK"}));
}

TEST_F(WordSearch, AWordInTheCrosswordIsNeverPickedAgain) {
    start("Enter Enter Enter");
    open_words({"AOT", "AKT", "TOK", "KAT"});
    use_grid(THREE_ROWS);
    fix_letter(0, 0, 'A');
    put_word(1, "AOT");
    for (uint32_t seed = 0; seed < 100; ++seed) {
        ASSERT_EQ(pick_fresh(0, seed), PICK_FOUND);
        ASSERT_STREQ(text_buffer, "AKT");
    }
    // With both fitting words in use, the user's letter leaves no choice.
    put_word(2, "AKT");
    EXPECT_EQ(pick_fresh(0, 5), PICK_STOP);
    EXPECT_EQ(search_memory.log_count, 1);
    const std::string trace = finish();
    const std::string in_use = "Lkz lfyyjq abrcbhjdfyyjq vfcrb ckjdj ";
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"" + in_use + "AOT - tlbycndtyyjt d ckjdfht&\"") ||
                has_line(trace, "10 336 15 own \"" + in_use + "AKT - tlbycndtyyjt d ckjdfht&\""));
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"Yj jyj e;t tcnm d rhjccdjhlt&\""));
    EXPECT_TRUE(
        has_line(trace, "10 336 15 own \"Ljgjkybnt ckjdfhm bkb jnhtlfrnbheqnt rhjccdjhl&\""));
}

TEST_F(WordSearch, RepeatsOneToFourAreAcceptedTheFifthFailsWhenALetterCouldChange) {
    struct Case {
        const char* name;
        bool letter_from_crossing; // else the user fixed it
        bool removed_as_duplicate; // the word was just removed by the clue check
        std::vector<int16_t> results;
    };
    const Case cases[] = {
        {"crossing letter", true, false, {1, 1, 1, 1, 1, 0}},
        {"user letter", false, false, {1, 1, 1, 1, 1, 1, 1}},
        {"removed duplicate", true, true, {1, 0}},
        {"removed duplicate, user letter", false, true, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search_memory = SearchMemory{};
        open_words({"AOT", "TOK"});
        use_grid(CORNER_3);
        if (c.letter_from_crossing)
            put_word(1, "AKT");
        else
            fix_letter(0, 0, 'A');
        for (size_t n = 0; n < c.results.size(); ++n) {
            if (n == 1 && c.removed_as_duplicate)
                std::strcpy(search_memory.removed_duplicate, "AOT");
            seed_random(static_cast<uint32_t>(n));
            EXPECT_EQ(pick_word(pending_index(0)), c.results[n]) << "pick " << n;
            EXPECT_STREQ(text_buffer, "AOT");
        }
        // The last pick fell to the repeat rule.
        EXPECT_EQ(search_memory.stuck, 1);
    }
    // The word that came back too often is shown with the slot's pattern.
    const std::string trace = finish();
    EXPECT_TRUE(has_line(trace, "10 336 15 own \"D ckjdfht vfkj ckjd\""));
    EXPECT_TRUE(has_line(trace, "170 336 15 own \"A\""));
    EXPECT_TRUE(has_line(trace, "186 336 15 own \"-\""));
    EXPECT_TRUE(has_line(trace, "202 336 15 own \"!   AOT tlbycndtyyjt (\""));
}

TEST_F(WordSearch, ADeadPatternIsAnsweredFromMemoryUntilSixteenOthersFollow) {
    open_words({"TOTA", "KOTA", "OTTO"});
    use_grid(CORNER_4);
    auto pick_with = [&](char last) {
        slot_table.pattern[0][0] = 'A'; // a letter a crossing word put there
        slot_table.pattern[3][0] = static_cast<uint8_t>(last);
        return pick_word(pending_index(0));
    };
    EXPECT_EQ(pick_with('-'), PICK_BACKTRACK);
    EXPECT_EQ(search_memory.log_count, 1);
    EXPECT_EQ(pick_with('-'), PICK_BACKTRACK);
    EXPECT_EQ(search_memory.log_count, 1); // no scan, no log entry
    EXPECT_EQ(search_memory.stuck, 1);

    const std::string others = "BCDEFGHIJLNPRUVWXYZ";
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(pick_with(others[static_cast<size_t>(n)]), PICK_BACKTRACK);
    EXPECT_EQ(search_memory.log_count, 16);
    EXPECT_EQ(search_memory.stuck, 0); // the last one was a new pattern
    EXPECT_EQ(pick_with('-'), PICK_BACKTRACK);
    EXPECT_EQ(search_memory.log_count, 16); // still remembered after 15 others

    EXPECT_EQ(pick_with(others[15]), PICK_BACKTRACK);
    EXPECT_EQ(pick_with('-'), PICK_BACKTRACK);
    EXPECT_EQ(search_memory.log_count, 18); // forgotten after the 16th: scanned and logged again
}

TEST_F(WordSearch, DeadEndsWithoutCrossingLettersStopTheRunWithTheirMessages) {
    struct Case {
        const char* name;
        std::initializer_list<std::string> grid;
        bool fix_q;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"empty section", {"NOOO"}, false, {"1-q hfpltk ckjdfhz gecn !"}},
        {"no word for the user's letters",
         {"NOO"},
         true,
         {"D ckjdfht ytn ckjdf c pflfyyjq abrcbhjdfyyjq vfcrjq&",
          "Ljgjkybnt ckjdfhm bkb jnhtlfrnbheqnt rhjccdjhl&"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("Enter Enter");
        open_words({"AOT", "KOT"});
        use_grid(c.grid);
        if (c.fix_q) fix_letter(0, 0, 'Q');
        EXPECT_EQ(pick_word(0), PICK_STOP);
        std::string trace = finish();
        for (const std::string& m : c.messages)
            EXPECT_TRUE(has_line(trace, "10 336 15 own \"" + m + "\"")) << m;
    }
    EXPECT_EQ(search_memory.dead_count[0], 1); // the pattern without words is remembered
}

TEST_F(WordSearch, TheLogNumbersItsEntriesAndWrapsOverItsHeading) {
    open_words({"AOT"});
    use_grid(CORNER_4);
    for (int n = 0; n < 31; ++n) log_unmatched_pattern(0);
    // Only the newest entry is highlighted.
    EXPECT_EQ(screen_pixels()[20 * 640 + 160], 1);
    EXPECT_EQ(screen_pixels()[300 * 640 + 160], 0);
    search_memory.log_count = 65530;
    log_unmatched_pattern(0);

    std::istringstream in(finish());
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("8 ", 0) == 0 && line.find("& ----\"") != std::string::npos)
            entries.push_back(line);
    std::vector<std::string> expected;
    for (int n : {1, 2, 29, 30, 31, 1}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "8 %d 15 own \"%5d& ----\"", (n % 30) * 10 + 8, n);
        expected.push_back(buf);
    }
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_EQ(entries[0], expected[0]);
    EXPECT_EQ(entries[1], expected[1]);
    EXPECT_EQ(entries[28], expected[2]);
    EXPECT_EQ(entries[29], expected[3]); // over the heading's line
    EXPECT_EQ(entries[30], expected[4]);
    EXPECT_EQ(entries[31], expected[5]); // past 65530 the count starts again at 1
}

TEST_F(WordSearch, PlaceWordFillsTheSlotAndItsCrossingsAndDrawsThem) {
    open_words({"AOT"});
    use_grid(CORNER_3);
    fix_letter(0, 0, 'A');
    put_word(0, "AOT");
    EXPECT_EQ(letters(0), "AOT");
    EXPECT_EQ(letters(1), "A--");
    EXPECT_EQ(fill_state.placed_count, 1);
    EXPECT_EQ(fill_state.placed_list[0], 0);
    EXPECT_EQ(cell_colour(0, 0), 5); // the user's letter
    EXPECT_EQ(cell_colour(1, 0), 4);
    EXPECT_EQ(cell_colour(0, 1), 0); // never drawn here

    show_letters = false;
    put_word(1, "AKK");
    EXPECT_EQ(cell_colour(0, 1), 0);
    const std::string trace = finish();
    EXPECT_TRUE(has_line(trace, "11 314 15 own \"  50)  ~  1 bp  2 `\""));
    EXPECT_TRUE(has_line(trace, "11 314 15 own \" 100)  ~  2 bp  2 `\""));
}

} // namespace
