// The strong fill: every fill holds dictionary words only, no word twice, and
// keeps the letters given; what cannot be filled is proved so; in the
// program it fills on the classic fill's screen and says when no fill exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "composition/fill_fixture.h"
#include "composition/strong_fill.h"
#include "composition/strong_jobs.h"
#include "composition/strong_problem.h"
#include "composition/strong_search.h"
#include "composition/word_index.h"
#include "data/composition_texts.h"
#include "dictionary/dictionary_access.h"
#include "grids/library.h"

namespace fs = std::filesystem;

namespace {

// The 5 x 5 lattice of the fixture library: rows 0, 2, 4 and columns 0, 2, 4.
// These six words fill it (as rows or as columns); any five cannot, since
// six slots need six different words.
const std::vector<std::string> LATTICE_WORDS = {"AOBOC", "DOEOF", "GOHOI",
                                                "AODOG", "BOEOH", "COFOI"};

class StrongFill : public FillTest {
  protected:
    void TearDown() override {
        strong_fill_on = false;
        FillTest::TearDown();
    }

    // The words of the open dictionary, as the validity check wants them.
    static void dictionary_sections(fixture::Sections& out) {
        for (int s = 0; s < fixture::SECTIONS; ++s) {
            out[s].clear();
            for (int16_t i = 0; i < section_word_count(s); ++i)
                out[s].push_back({section_word(s, i), ""});
        }
    }

    void open_lattice_words(size_t count) {
        fixture::Sections sections;
        for (size_t i = 0; i < count; ++i)
            sections[2].push_back({LATTICE_WORDS[i], "W" + LATTICE_WORDS[i]});
        open_words(sections);
    }

    static StrongResult strong_fill_now(uint64_t seed, StrongProblem& problem) {
        static WordIndex index;
        index_dictionary(index);
        build_strong_problem(index, {}, problem);
        const StrongResult r = strong_search(problem, seed);
        if (r.outcome == StrongOutcome::FILLED) write_strong_result(problem, r);
        return r;
    }

    // Fills every grid of a library for these seeds; on every other seed some
    // letters of the fill before are fixed first, and must stay.
    void fill_library_grids(const std::string& library, const fixture::Sections& words,
                            uint32_t seeds) {
        FILE* f = std::fopen(library.c_str(), "r");
        ASSERT_NE(f, nullptr) << library;
        int grids = 0;
        for (int number = 1; read_library_grid(f, number, false) == LibraryStatus::OK; ++number) {
            ++grids;
            for (uint32_t seed = 1; seed <= seeds; ++seed) {
                SCOPED_TRACE("grid " + std::to_string(number) + ", seed " + std::to_string(seed));
                // The letters of the last fill, one cell in seven, become the user's.
                std::vector<std::pair<CellPos, uint8_t>> fixed;
                if (seed % 2 == 0) {
                    for (int16_t s = 0; s < slot_table.slot_count; ++s)
                        for (int16_t k = 0; k < slot_table.length[s]; k += 7)
                            fixed.push_back({slot_cell(s, k), slot_table.pattern[k][s]});
                }
                ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
                for (auto& [cell, letter] : fixed)
                    for (int16_t s = 0; s < slot_table.slot_count; ++s)
                        for (int16_t k = 0; k < slot_table.length[s]; ++k) {
                            const CellPos p = slot_cell(s, k);
                            if (p.x == cell.x && p.y == cell.y)
                                fix_letter(s, k, static_cast<char>(letter));
                        }
                StrongProblem problem;
                const StrongResult r = strong_fill_now(seed, problem);
                ASSERT_EQ(r.outcome, StrongOutcome::FILLED);
                expect_valid_crossword(words);
                for (int16_t s = 0; s < slot_table.slot_count; ++s)
                    for (int16_t k = 0; k < slot_table.length[s]; ++k)
                        if (slot_table.fixed_letters[k][s] != 0) {
                            EXPECT_EQ(slot_table.pattern[k][s], slot_table.fixed_letters[k][s]);
                        }
            }
        }
        std::fclose(f);
        EXPECT_GT(grids, 0);
    }
};

TEST_F(StrongFill, FixtureGridsFillWithDictionaryWordsOnceKeepingFixedLetters) {
    fixture::Sections words;
    fixture::fill_dictionary_words(words);
    open_words(words);
    fill_library_grids(std::string(VK_SOURCE_DIR) + "/tests/composition/fixtures/GRATING.NET",
                       words, 8);
}

TEST_F(StrongFill, ShippedGridsFillWithTheShippedDictionary) {
    const std::string share = std::string(VK_BINARY_DIR) + "/share";
    if (!fs::exists(share + "/WORDS.WRD"))
        GTEST_SKIP() << "no default dictionary was built (Debian packages missing)";
    for (const char* name : {"WORDS.WRD", "WORDS.DSC"})
        fs::copy_file(share + "/" + name, folder_ + "/" + name);
    ASSERT_TRUE(open_fixture_dictionary(folder_ + "/WORDS"));
    fixture::Sections words;
    dictionary_sections(words);
    fill_library_grids(std::string(VK_SOURCE_DIR) + "/data/GRATING.NET", words, 4);
}

TEST_F(StrongFill, SixWordsFillTheLatticeAndFiveAreProvedTooFew) {
    use_library();
    ASSERT_EQ(read_library_grid(library_file, 1, false), LibraryStatus::OK);
    for (size_t count : {size_t{6}, size_t{5}}) {
        SCOPED_TRACE(std::to_string(count) + " words");
        open_lattice_words(count);
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
            StrongProblem problem;
            const StrongResult r = strong_fill_now(seed, problem);
            if (count == 6) {
                ASSERT_EQ(r.outcome, StrongOutcome::FILLED);
                fixture::Sections words;
                dictionary_sections(words);
                expect_valid_crossword(words);
            } else {
                ASSERT_EQ(r.outcome, StrongOutcome::NO_FILL);
                ASSERT_GE(r.proving_variable, 0);
                EXPECT_LT(r.proving_variable, static_cast<int>(problem.variables.size()));
                EXPECT_EQ(fill_state.placed_count, 0);
            }
        }
    }
}

// A plain search written for the test: slot by slot, every word of the length
// that agrees with the letters so far and is not used yet.
// A banned word may not stand in its slot.
bool plain_fill(int16_t s, std::map<std::pair<int, int>, char>& cells, std::set<std::string>& used,
                const fixture::Sections& words, const BannedWord* banned = nullptr) {
    if (s == slot_table.slot_count) return true;
    const int16_t n = slot_table.length[s];
    for (const fixture::Entry& e : words[n - 3]) {
        if (used.count(e.word) || (banned && banned->slot == s && banned->letters == e.word))
            continue;
        bool agrees = true;
        std::vector<std::pair<int, int>> added;
        for (int16_t k = 0; k < n && agrees; ++k) {
            const CellPos c = slot_cell(s, k);
            const auto key = std::make_pair(int{c.x}, int{c.y});
            const auto it = cells.find(key);
            if (it == cells.end()) {
                cells[key] = e.word[size_t(k)];
                added.push_back(key);
            } else {
                agrees = it->second == e.word[size_t(k)];
            }
        }
        used.insert(e.word);
        if (agrees && plain_fill(static_cast<int16_t>(s + 1), cells, used, words, banned))
            return true;
        used.erase(e.word);
        for (const auto& key : added) cells.erase(key);
    }
    return false;
}

TEST_F(StrongFill, FillsAndRefutesAsAPlainSearchDoesOnSmallDictionaries) {
    use_library();
    std::mt19937 rng(7);
    int filled = 0, refuted = 0;
    // The 5 x 5 and 7 x 7 lattices, words over three letters (no mark limits them).
    for (int number : {1, 2}) {
        ASSERT_EQ(read_library_grid(library_file, number, false), LibraryStatus::OK);
        const int length = number == 1 ? 5 : 7;
        for (int trial = 0; trial < 80; ++trial) {
            SCOPED_TRACE("grid " + std::to_string(number) + ", trial " + std::to_string(trial));
            fixture::Sections words;
            std::set<std::string> distinct;
            const int count = 6 + static_cast<int>(rng() % 12);
            while (static_cast<int>(distinct.size()) < count) {
                std::string w;
                for (int k = 0; k < length; ++k) w += "ABC"[rng() % 3];
                if (distinct.insert(w).second) words[length - 3].push_back({w, w});
            }
            open_words(words);
            ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
            std::map<std::pair<int, int>, char> cells;
            std::set<std::string> used;
            const bool exists = plain_fill(0, cells, used, words);
            // The lattices are their own mirror images: the search may keep
            // one fill of each mirrored pair. One word banned from one slot
            // breaks the mirror, and the search must see that.
            const BannedWord ban{0, words[length - 3][0].word};
            cells.clear();
            used.clear();
            const bool exists_with_ban = plain_fill(0, cells, used, words, &ban);
            for (const bool with_ban : {false, true}) {
                // Restarting after every failure as well, so that what the top
                // level learns across restarts is put to the test.
                for (uint64_t first_restart : {uint64_t{1}, STRONG_FIRST_RESTART}) {
                    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
                    static WordIndex index;
                    index_dictionary(index);
                    StrongProblem problem;
                    build_strong_problem(
                        index, with_ban ? std::vector<BannedWord>{ban} : std::vector<BannedWord>{},
                        problem);
                    EXPECT_FALSE(problem.transpose.empty());
                    const StrongResult r =
                        strong_search(problem, uint64_t(trial) + 1, nullptr, first_restart);
                    const bool expected = with_ban ? exists_with_ban : exists;
                    ASSERT_EQ(r.outcome, expected ? StrongOutcome::FILLED : StrongOutcome::NO_FILL)
                        << (with_ban ? "with a word banned from slot 0" : "");
                    if (expected) {
                        write_strong_result(problem, r);
                        expect_valid_crossword(words);
                        if (with_ban) {
                            EXPECT_NE(slot_pattern(0), ban.letters);
                        }
                    }
                }
            }
            exists ? ++filled : ++refuted;
        }
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(filled, 20);
    EXPECT_GT(refuted, 20);
}

// Jobs side by side split the problem into shares: together they must decide
// as one search does, and a fill any of them finds must hold.
TEST_F(StrongFill, JobsSideBySideDecideAsOneSearchDoes) {
    use_library();
    std::mt19937 rng(11);
    int filled = 0, refuted = 0;
    ASSERT_EQ(read_library_grid(library_file, 2, false), LibraryStatus::OK); // the 7 x 7 lattice
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fixture::Sections words;
        std::set<std::string> distinct;
        const int count = 8 + static_cast<int>(rng() % 12);
        while (static_cast<int>(distinct.size()) < count) {
            std::string w;
            for (int k = 0; k < 7; ++k) w += "ABC"[rng() % 3];
            if (distinct.insert(w).second) words[4].push_back({w, w});
        }
        open_words(words);
        ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
        std::map<std::pair<int, int>, char> cells;
        std::set<std::string> used;
        const bool exists = plain_fill(0, cells, used, words);
        static WordIndex index;
        index_dictionary(index);
        StrongProblem problem;
        build_strong_problem(index, {}, problem);
        const StrongResult r = strong_search_jobs(problem, uint64_t(trial) + 1, 3);
        ASSERT_EQ(r.outcome, exists ? StrongOutcome::FILLED : StrongOutcome::NO_FILL);
        if (exists) {
            EXPECT_TRUE(strong_result_holds(problem, r));
            // The check sees a word twice and crossing letters that differ.
            StrongResult twice = r;
            twice.words[1] = twice.words[0];
            EXPECT_FALSE(strong_result_holds(problem, twice));
            write_strong_result(problem, r);
            expect_valid_crossword(words);
        }
        exists ? ++filled : ++refuted;
    }
    EXPECT_GT(filled, 5);
    EXPECT_GT(refuted, 5);
}

TEST_F(StrongFill, PlacedWordsAndLettersStayAndAreNotTakenAgain) {
    open_lattice_words(6);
    use_library();
    ASSERT_EQ(read_library_grid(library_file, 1, false), LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // Slot 0 is the first row; with it placed, the rest must be the rows and
    // columns of the one fill that has it there.
    put_word(0, "AOBOC");
    StrongProblem problem;
    ASSERT_EQ(strong_fill_now(3, problem).outcome, StrongOutcome::FILLED);
    EXPECT_EQ(problem.variables.size(), 5u);
    EXPECT_EQ(letters(0), "AOBOC");
    fixture::Sections words;
    dictionary_sections(words);
    expect_valid_crossword(words);

    // The only other start is the transposed fill, which a ban on the word
    // in the first column rules out as well: no fill is left.
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    put_word(0, "AOBOC");
    static WordIndex index;
    index_dictionary(index);
    build_strong_problem(index, {BannedWord{1, "AODOG"}}, problem);
    EXPECT_EQ(strong_search(problem, 1).outcome, StrongOutcome::NO_FILL);
}

// What the program draws as each slot is placed: the slot's word standing in
// it, counted among the placed ones, slot after slot in the result's order.
TEST_F(StrongFill, AResultIsPlacedSlotBySlotWithEachWordStandingWhenTold) {
    open_lattice_words(6);
    use_library();
    ASSERT_EQ(read_library_grid(library_file, 1, false), LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    static WordIndex index;
    index_dictionary(index);
    StrongProblem problem;
    build_strong_problem(index, {}, problem);
    const StrongResult r = strong_search(problem, 2);
    ASSERT_EQ(r.outcome, StrongOutcome::FILLED);
    struct Told {
        int16_t slot, placed;
        std::string letters;
    };
    static std::vector<Told> told;
    told.clear();
    write_strong_result(problem, r, [](int16_t s) {
        told.push_back({s, fill_state.placed_count, slot_pattern(s)});
    });
    ASSERT_EQ(told.size(), problem.variables.size());
    for (size_t v = 0; v < told.size(); ++v) {
        const StrongVariable& var = problem.variables[v];
        EXPECT_EQ(told[v].slot, var.slot);
        EXPECT_EQ(told[v].placed, static_cast<int16_t>(v + 1));
        EXPECT_EQ(told[v].letters,
                  std::string(reinterpret_cast<const char*>(var.words->word(r.words[v])),
                              size_t(var.words->length)));
    }
    EXPECT_EQ(fill_state.pending_count, 0);
    EXPECT_EQ(fill_state.set_aside_count, 0);
    fixture::Sections words;
    dictionary_sections(words);
    expect_valid_crossword(words);
}

TEST_F(StrongFill, TheProgramFillsWithTheStrongEngineOnTheClassicScreen) {
    fixture::Sections words;
    fixture::fill_dictionary_words(words);
    open_words(words);
    use_library();
    strong_fill_on = true;
    // Each completion blinks until a key comes.
    start("wait 20000 Enter wait 20000 Enter");
    for (int16_t number : {int16_t{3}, int16_t{5}}) {
        grid.grid_number = number;
        grid.grid_source = GRID_NONE;
        fill_grid();
        expect_valid_crossword(words);
    }
    const std::string trace = finish();
    EXPECT_NE(trace.find("\"" + std::string(COMPLETION_TEXT) + "\""), std::string::npos);
    EXPECT_NE(trace.find("\"    PFGJKYTYJ\""), std::string::npos);
}

TEST_F(StrongFill, TheProgramEmptiesPlacedWordsWhenNoFillIsLeftAroundThem) {
    open_lattice_words(6);
    use_library();
    strong_fill_on = true;
    start("wait 20000 Enter");
    grid.grid_number = 1;
    grid.grid_source = GRID_NONE;
    ASSERT_EQ(read_library_grid(library_file, 1, false), LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // A second row's word in the first row: no column starts with its E or F.
    put_word(0, "DOEOF");
    fill_grid();
    fixture::Sections words;
    dictionary_sections(words);
    expect_valid_crossword(words);
    EXPECT_NE(letters(0), "DOEOF");
    EXPECT_EQ(fill_state.set_aside_count, 0);
}

TEST_F(StrongFill, TheProgramSaysWhenNoFillExistsAndKeepsTheSlotsWaiting) {
    open_lattice_words(5);
    use_library();
    strong_fill_on = true;
    start("wait 10 Enter wait 10 Enter"); // one for each message
    grid.grid_number = 1;
    grid.grid_source = GRID_NONE;
    fill_grid();
    EXPECT_EQ(fill_state.placed_count, 0);
    EXPECT_EQ(fill_state.pending_count, slot_table.slot_count);
    const std::string trace = finish();
    const size_t at = trace.find("Pfgjkytybz ytn% lkz ");
    ASSERT_NE(at, std::string::npos);
    const std::string said = trace.substr(at, trace.find('"', at) - at);
    EXPECT_TRUE(said.find(" gj ujhbpjynfkb ~-----` yt [dfnftn ckjd&") != std::string::npos ||
                said.find(" gj dthnbrfkb ~-----` yt [dfnftn ckjd&") != std::string::npos)
        << said;
    EXPECT_NE(trace.find(DEAD_END_ADVICE_TEXT), std::string::npos);
}

} // namespace
