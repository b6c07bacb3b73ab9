// The duplicate-clue check, the similarity of two clues, and a slot's clue.
#include <gtest/gtest.h>

#include <string>

#include "composition/backtracking.h"
#include "composition/duplicate_clues.h"
#include "composition/fill_fixture.h"
#include "devices/keyboard.h"
#include "grids/clue_of_slot.h"
#include "shell/random.h"

namespace {

TEST(CluesSimilar, DecidesOnTheFirstTellingWordOfTheFirstText) {
    struct Case {
        const char* a;
        const char* b;
        int similar;
    };
    const Case cases[] = {
        {"River in Europe", "River flowing north", 1},
        {"River in Europe", "The river flows", 0}, // byte-exact: "river" is not "River"
        {"Europe", "Europe", 0},                   // the word must be followed by a blank in b
        {"Europe", "Europe is old", 1},
        {"The big river", "a river flows", 1}, // words of 3 bytes or fewer do not count
        {"The big cat", "The big cat", 0},     // no longer word at all: not similar
        {"", "anything", 0},
        {"   ^^ ", "anything", 0},
        {"River^delta", "River delta", 1}, // '^' separates words like a blank
        {"Rivers flow", "River flow", 0},
        {"bird flies", "abird flies", 1}, // b need only contain it
        // A skip word still has to occur in b; then the next word decides.
        {"Hecrbq ujhjl", "Hecrbq ujhjl djkuf", 1},
        {"Hecrbq ujhjl", "Hecrbq uj", 0},
        {"Hecrbq ujhjl", "ujhjl Hecrbq", 0},
        {"Jlby ujhjl", "Jlby ujhjl gjk", 1},
        // Only skip words, all of them in b: not similar.
        {"Hecrbq Gthdsq", "Hecrbq Gthdsq ujhjl", 0},
        // A veto word makes them different even though it occurs in b.
        {"Ghtlvtn vtyf", "Ghtlvtn vtyf x", 0},
        {"Xfcnm ntkf", "Xfcnm ntkf x", 0},
        {"Hecrbq Cjhn vjhjpf", "Hecrbq Cjhn vjhjpf x", 0},
        // Only the first telling word matters.
        {"River flows", "River delta", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clues_similar(c.a, c.b), c.similar) << '"' << c.a << "\" / \"" << c.b << '"';
}

class ClueCheck : public FillTest {};

// Across slot 0 (weight 13) and down slots 1 and 2 (weight 27) from its ends.
const std::initializer_list<std::string> FORK_3 = {"NON", "O.O", "O.O"};

TEST_F(ClueCheck, TheClueOfASlotComesFromItsFirstEqualWord) {
    fixture::Sections sections;
    sections[0] = {{"AOT", "first"}, {"KOT", "other"}, {"AOT", "second"}};
    open_words(sections);
    use_grid(FORK_3);
    EXPECT_STREQ(clue_of_slot(0), "YT JGHTLTKTYJ&");
    put_word(0, "AOT");
    EXPECT_STREQ(clue_of_slot(0), "First"); // read as it is shown: a capital first
    EXPECT_STREQ(clue_of_slot(1), "YT JGHTLTKTYJ&");
    put_word(1, "ATT");
    EXPECT_STREQ(clue_of_slot(1), "YTN D CKJDFHT&");
}

TEST_F(ClueCheck, SameCluesShowThePairAndEmptyTheHeavierSlotMostly) {
    const std::string long_clue(63, 'X');
    int heavier_emptied = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        start();
        fixture::Sections sections;
        sections[0] = {{"AOT", long_clue}, {"AKK", long_clue}, {"TOA", "Ckjdj"}};
        open_words(sections);
        use_grid(FORK_3);
        put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOA");
        std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
        seed_random(seed);
        ASSERT_EQ(check_duplicate_clues(), DuplicateCheck::DONE);
        ASSERT_EQ(fill_state.set_aside_count, 1);
        const int16_t u = fill_state.set_aside_list[0];
        ASSERT_TRUE(u == 0 || u == 1);
        heavier_emptied += u == 1;
        EXPECT_STREQ(search_memory.removed_duplicate, u == 1 ? "AKK" : "AOT");
        EXPECT_TRUE(has_free_position(u));
        for (uint8_t b : clue_memory.clue_stale) ASSERT_EQ(b, 0);
        const std::string trace = finish();
        EXPECT_TRUE(has_line(trace, "10 336 15 own \"GHJDTHRF&&&\""));
        EXPECT_TRUE(has_line(trace, "10 336 15 own \"LDF:LS - " + long_clue.substr(0, 57) + "\""));
    }
    // A draw above 8 of 0..100 empties the heavier one.
    EXPECT_GE(heavier_emptied, 48);
    EXPECT_LT(heavier_emptied, 60);
}

TEST_F(ClueCheck, WordsMissingFromTheDictionaryCountAsTheSameClue) {
    open_words({"AOT"});
    use_grid(FORK_3);
    put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOA"); // 1 and 2 are not stored
    std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
    EXPECT_EQ(check_duplicate_clues(), DuplicateCheck::DONE);
    EXPECT_STREQ(clue_memory.clue_text[1], "YTN D CKJDFHT&");
    ASSERT_EQ(fill_state.set_aside_count, 1);
    EXPECT_NE(fill_state.set_aside_list[0], 0);
    EXPECT_TRUE(has_line(finish(), "10 336 15 own \"LDF:LS - YTN D CKJDFHT&\""));
}

TEST_F(ClueCheck, WordsWithoutTextsAreNoPair) {
    fixture::Sections sections;
    sections[0] = {{"AOT", ""}, {"AKK", ""}, {"TOA", ""}};
    open_words(sections);
    use_grid(FORK_3);
    put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOA");
    std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
    EXPECT_EQ(check_duplicate_clues(), DuplicateCheck::DONE);
    EXPECT_EQ(fill_state.set_aside_count, 0);
    finish();
}

TEST_F(ClueCheck, SimilarCluesAreNamedAsSuch) {
    fixture::Sections sections;
    sections[0] = {{"AOT", "Hecrbq ujhjl"}, {"AKK", "Ckjdj"}, {"TOA", "Hecrbq ujhjl yf htrt"}};
    open_words(sections);
    use_grid(FORK_3);
    put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOA");
    std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
    EXPECT_EQ(check_duplicate_clues(), DuplicateCheck::DONE);
    EXPECT_EQ(fill_state.set_aside_count, 1);
    EXPECT_TRUE(has_line(finish(), "10 336 15 own \"Gj[j;bt jghtltktybz&&&\""));
}

TEST_F(ClueCheck, EscWhileReadingAbortsAndStepModeLeavesTheKeyWaiting) {
    struct Case {
        const char* name;
        const char* script;
        bool step;
        DuplicateCheck result;
        int16_t emptied;
    };
    const Case cases[] = {
        {"Esc while the clues are read", "ahead Esc", false, DuplicateCheck::ABORTED, 0},
        {"step mode waits for a key", "wait 5000 \"x\"", true, DuplicateCheck::DONE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        open_words({"AOT"});
        use_grid(FORK_3);
        put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOA");
        std::memset(clue_memory.clue_stale, 1, sizeof clue_memory.clue_stale);
        step_mode = c.step;
        const uint64_t before = machine().now_ms();
        EXPECT_EQ(check_duplicate_clues(), c.result);
        EXPECT_EQ(fill_state.set_aside_count, c.emptied);
        if (c.step) {
            EXPECT_GE(machine().now_ms() - before, 5000u);
            EXPECT_TRUE(key_waiting()); // for the fill loop
        }
    }
}

TEST_F(ClueCheck, TheHighlightIsUndoneBySecondToggle) {
    open_words({"AOT"});
    use_grid(FORK_3);
    draw_grid();
    put_word(0, "AOT");
    std::vector<uint8_t> before(screen_pixels(), screen_pixels() + 640 * 350);
    toggle_slot_highlight(0);
    const int px = grid.origin_x + 2, py = grid.origin_y + 2;
    EXPECT_NE(screen_pixels()[py * 640 + px], before[static_cast<size_t>(py * 640 + px)]);
    toggle_slot_highlight(0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_pixels()));
}

} // namespace
