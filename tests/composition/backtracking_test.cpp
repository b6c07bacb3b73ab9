// Fill order, the choice of the slot to empty, emptying, and the list moves.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "composition/backtracking.h"
#include "composition/fill_fixture.h"
#include "shell/random.h"

namespace {

class Backtracking : public FillTest {
  protected:
    static std::vector<int16_t> list(const int16_t* l, int16_t n) { return {l, l + n}; }
    static std::vector<int16_t> pending() {
        return list(fill_state.pending_list, fill_state.pending_count);
    }
    static std::set<int16_t> placed() {
        return {fill_state.placed_list, fill_state.placed_list + fill_state.placed_count};
    }
    static std::vector<int16_t> set_aside() {
        return list(fill_state.set_aside_list, fill_state.set_aside_count);
    }
    static uint8_t cell_colour(int16_t x, int16_t y) {
        return screen_pixels()[(grid.origin_y + 14 * y + 2) * 640 + grid.origin_x + 18 * x + 2];
    }
};

// Across slot 0 on the top row; down slots 1, 2 and 3 from its cells 0, 2 and 4.
const std::initializer_list<std::string> FORK = {"NONON", "O.O.O", "O.O.O"};
// Across slot 0; down slots 1 and 2 from its ends.
const std::initializer_list<std::string> FORK_3 = {"NON", "O.O", "O.O"};

TEST_F(Backtracking, SortsByWeightAndTendsToPutLongerSlotsFirst) {
    open_words({"AOT"});
    use_grid({"NOO", "...", "NOO", "...", "NOO"});
    slot_table.weight[0] = 5;
    slot_table.weight[1] = 5;
    slot_table.weight[2] = 3;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        seed_random(seed);
        fill_state.pending_list[0] = 0, fill_state.pending_list[1] = 1,
        fill_state.pending_list[2] = 2;
        order_pending_list();
        // The swap that brings the lightest forward exchanges the two equal ones.
        EXPECT_EQ(pending(), (std::vector<int16_t>{2, 1, 0}));
    }

    use_grid({"NOO", "...", "NOOOO"});
    slot_table.weight[0] = slot_table.weight[1] = 7;
    int longer_first = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        seed_random(seed);
        fill_state.pending_list[0] = 0, fill_state.pending_list[1] = 1;
        order_pending_list();
        longer_first += fill_state.pending_list[0] == 1;
    }
    EXPECT_GT(longer_first, 600); // a draw above 30: 70 in 101
    EXPECT_LT(longer_first, 800);
}

TEST_F(Backtracking, ChoosesTheSlotToEmptyByTheDrawnRule) {
    // Candidates of slot 0, in the order of its crossings: 1, 2, 3.
    fixture::Sections sections;
    fixture::generate_words(sections, {2, 1, 5}, 3);
    open_words(sections);
    use_grid({"NONON", "O.O.O", "O.O.O", "..O.O", "....O"});
    put_word(1, "TOK");
    put_word(2, "AOKT");
    put_word(3, "KOTAK");
    slot_table.weight[1] = 40, slot_table.weight[2] = 10, slot_table.weight[3] = 20;
    // Emptying slot 1 frees little: after rules C and D it is mostly chosen again.
    slot_table.has_adjacent_crossings[1] = 1;
    const int16_t by_rule[3] = {1, 2, 3}; // highest weight, earliest letter (A), largest section

    std::set<int16_t> seen;
    for (uint8_t stuck : {0, 1}) {
        for (uint32_t seed = 0; seed < 300; ++seed) {
            seed_random(seed);
            int16_t expected = -1;
            while (expected < 0) {
                int rule;
                if (stuck == 1 && random_number() % 101 > 20) {
                    rule = 3;
                } else {
                    const int r = random_number() % 101;
                    rule = r < 60 ? 0 : r < 85 ? 1 : r < 93 ? 2 : 3;
                }
                const int16_t c =
                    rule == 3 ? static_cast<int16_t>(1 + random_number() % 3) : by_rule[rule];
                if (rule >= 2 && c == 1 && random_number() % 101 > 8) continue;
                expected = c;
            }
            seed_random(seed);
            search_memory.stuck = stuck;
            const int16_t chosen = choose_slot_to_undo(0);
            EXPECT_EQ(chosen, expected) << "seed " << seed << " stuck " << int{stuck};
            seen.insert(chosen);
        }
    }
    EXPECT_EQ(seen, (std::set<int16_t>{1, 2, 3}));

    // A single placed crossing is always the one.
    use_grid(FORK_3);
    put_word(2, "TOA");
    for (uint32_t seed = 0; seed < 50; ++seed) {
        seed_random(seed);
        search_memory.stuck = static_cast<uint8_t>(seed % 2);
        EXPECT_EQ(choose_slot_to_undo(0), 2);
    }
}

TEST_F(Backtracking, EmptyingKeepsTheUsersLettersAndThoseOfOtherPlacedWords) {
    open_words({"AOT"});
    use_grid(FORK);
    fix_letter(0, 4, 'K');
    put_word(0, "AOTOK");
    put_word(1, "AKT");
    put_word(2, "TOA");
    put_word(3, "KOT");

    struct Step {
        int16_t slot;
        std::vector<std::string> patterns; // of slots 0..3 afterwards
    };
    const Step steps[] = {
        // Slot 0 holds the shared letter.
        {1, {"AOTOK", "A--", "TOA", "KOT"}},
        // Where slot 1 starts, both slots get START_MARK; placed slots 2 and 3 keep their letters.
        {0, {"=-T-K", "=--", "TOA", "KOT"}},
        // The fixed K stays in both directions.
        {3, {"=-T-K", "=--", "TOA", "K--"}},
        {2, {"=-=-K", "=--", "---", "K--"}},
    };
    for (const Step& st : steps) {
        unplace_slot(st.slot);
        for (int16_t s = 0; s < 4; ++s)
            EXPECT_EQ(letters(s), st.patterns[static_cast<size_t>(s)])
                << "after emptying " << st.slot << ", slot " << s;
    }
    EXPECT_EQ(set_aside(), (std::vector<int16_t>{1, 0, 3, 2}));
    EXPECT_TRUE(placed().empty());

    redraw_slot(0);
    EXPECT_EQ(cell_colour(0, 0), 1);
    EXPECT_EQ(cell_colour(4, 0), 5);
}

TEST_F(Backtracking, ASlotThatStaysCompleteGoesBackAndTheStepFailsWhenAllDo) {
    struct Case {
        const char* name;
        bool other_crossing_placed;
        std::vector<int16_t> set_aside_after;
        std::string failing_after;
    };
    const Case cases[] = {
        // Slot 1 is all user letters; slot 2 is emptied instead, for every draw.
        {"one candidate frees a cell", true, {2}, "A-="},
        // Nothing can be freed: the step fails as it is, without looping.
        {"every candidate held", false, {}, "A-="},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 0; seed < 40; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            open_words({"AOT"});
            use_grid(FORK_3);
            fix_letter(1, 0, 'A'), fix_letter(1, 1, 'K'), fix_letter(1, 2, 'T');
            put_word(1, "AKT");
            if (c.other_crossing_placed) put_word(2, "TOA");
            seed_random(seed);
            search_memory.stuck = static_cast<uint8_t>(seed % 2);
            backtrack(pending_index(0));
            EXPECT_EQ(set_aside(), c.set_aside_after);
            EXPECT_TRUE(placed().count(1));
            EXPECT_EQ(letters(1), "AKT");
            EXPECT_EQ(letters(0), c.failing_after);
        }
    }
}

TEST_F(Backtracking, WithEverySlotPlacedTheNamedSlotIsEmptiedOrPutBack) {
    open_words({"AOT"});
    use_grid({"NON", "O.O", "NOO"});
    ASSERT_EQ(slot_table.slot_count, 4);
    fix_letter(0, 1, 'O'); // slot 0's only uncrossed cell
    put_word(0, "AOT"), put_word(1, "AKK"), put_word(2, "TOO"), put_word(3, "KTO");

    backtrack(0); // every letter still held: back into the placed list
    EXPECT_EQ(placed().size(), 4u);
    EXPECT_TRUE(set_aside().empty());
    EXPECT_EQ(letters(0), "AOT");

    backtrack(1);
    EXPECT_EQ(set_aside(), (std::vector<int16_t>{1}));
    EXPECT_EQ(letters(1), "A-K");
}

TEST_F(Backtracking, StopAndNextPassMoveTheLists) {
    open_words({"AOT"});
    use_grid({"NOO"});
    FillState& f = fill_state;
    const int16_t pass[] = {5, 3, 4, 1};
    std::copy(pass, pass + 4, f.pending_list);
    f.pending_count = 4;
    f.set_aside_list[0] = 7, f.set_aside_list[1] = 0;
    f.set_aside_count = 2;
    stop_fill(2);
    EXPECT_EQ(pending(), (std::vector<int16_t>{4, 1, 7, 0}));
    EXPECT_TRUE(set_aside().empty());

    f.set_aside_list[0] = 6;
    f.set_aside_count = 1;
    start_next_pass();
    EXPECT_EQ(pending(), (std::vector<int16_t>{6}));
    EXPECT_TRUE(set_aside().empty());
    start_next_pass();
    EXPECT_EQ(f.pending_count, 0);
}

TEST(LetterOrder, PlacesOfTheLetterCodes) {
    EXPECT_EQ(letter_place('}'), 0);
    EXPECT_EQ(letter_place('A'), 3);
    EXPECT_EQ(letter_place('J'), 32);
    EXPECT_EQ(letter_place('-'), 33);
    std::set<int16_t> places;
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ<>:{\"?}"; *c; ++c)
        places.insert(letter_place(static_cast<uint8_t>(*c)));
    EXPECT_EQ(places.size(), 33u);
    EXPECT_EQ(*places.rbegin(), 32);
}

} // namespace
