// veldorankis-crossword fill, run as a user runs it: its exit status, its
// messages, and the crossword it writes, which the program loads and whose
// duplicate-clue check it completes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "composition/fill_fixture.h"
#include "crossword/crossword_file.h"
#include "data/composition_texts.h"
#include "grids/library.h"
#include "support/command_run.h"

namespace fs = std::filesystem;

namespace {

using ToolRun = CommandResult;

// args goes into the command line unquoted, so a path in it must not contain blanks.
ToolRun run_fill(const std::string& args) {
    return run_command(std::string(VK_CROSSWORD_TOOL) + " fill " + args);
}

// Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as empty
// text, so two missing files would compare equal; check the exit statuses first.
std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

const std::string FIXTURE_LIBRARY =
    std::string(VK_SOURCE_DIR) + "/tests/composition/fixtures/GRATING.NET";

// Keeps a dictionary on disk for the tool to read, and loads the tool's crosswords into the
// program's own global state, where the fixture's checks look at them.
class CrosswordFillTool : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        fixture::fill_dictionary_words(words_);
        open_words(words_); // as folder_/D
        // The program's copy would lock it against the tool; the tool only reads.
        close_fixture_dictionary();
    }
    // Leaves out -o, which each test adds itself; one bad-use case depends on its absence.
    std::string grid_args(int number) const {
        return "--grid " + std::to_string(number) + " --library " + FIXTURE_LIBRARY +
               " --dictionary " + folder_ + "/D";
    }
    // A failed ASSERT returns from load() only, not from the test, which then goes on with the
    // crossword installed before.
    void load(const std::string& path) {
        Crossword c;
        ASSERT_EQ(read_crossword_file(path, c), CrosswordRead::OK);
        install_crossword(c);
    }
    // The words behind folder_/D, kept so that a finished crossword can be checked against them.
    fixture::Sections words_;
};

TEST_F(CrosswordFillTool, FillsALibraryGridIntoACrosswordTheProgramCompletes) {
    const std::string out = folder_ + "/OUT.CRS", again = folder_ + "/AGAIN.CRS";
    // On one core the seed repeats the fill; on several the first job to
    // find one wins, which may be another each time.
    const ToolRun r = run_fill(grid_args(5) + " --seed 4 --jobs 1 -o " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("filled"), std::string::npos) << r.output;
    ASSERT_EQ(run_fill(grid_args(5) + " --seed 4 --jobs 1 -o " + again).status, 0);
    EXPECT_EQ(file_text(out), file_text(again));
    const ToolRun several = run_fill(grid_args(5) + " --seed 4 --jobs 4 -o " + again);
    ASSERT_EQ(several.status, 0) << several.output;
    load(again);
    expect_valid_crossword(words_);

    // The checks read global state, so this replaces the four-job crossword loaded above with the
    // single-job one.
    load(out);
    expect_valid_crossword(words_);
    // Opened only now, after the last run of the tool, because an open dictionary is locked
    // against it.
    ASSERT_TRUE(open_fixture_dictionary(folder_ + "/D"));
    // The fill entry of the program goes straight to the duplicate-clue check
    // and celebrates; the key ends the blinking.
    start("wait 20000 Enter");
    fill_grid();
    EXPECT_EQ(fill_state.pending_count, 0);
    EXPECT_EQ(fill_state.placed_count, slot_table.slot_count);
    const std::string trace = finish();
    // The quotes belong to the search, so the whole traced text has to match, not a piece of a
    // longer one.
    EXPECT_NE(trace.find("\"GHJDTHRF&&&\""), std::string::npos);
    EXPECT_NE(trace.find("\"" + std::string(COMPLETION_TEXT) + "\""), std::string::npos);
}

TEST_F(CrosswordFillTool, KeepsTheWordsAndLettersOfASavedCrossword) {
    use_library();
    ASSERT_EQ(read_library_grid(library_file, 3, false), LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    // Sections are indexed by word length minus 3, so words_[6] holds nine-letter words and slot 0
    // of this grid has to be nine cells long.
    put_word(0, words_[6][7].word);
    fix_letter(5, 2, 'K');
    const std::string in = folder_ + "/IN.CRS", out = folder_ + "/OUT.CRS";
    ASSERT_TRUE(write_crossword_file(in, current_crossword()));
    // Read before load() replaces the slot table with the tool's result.
    const std::string kept = letters(0);

    // Never over the crossword it fills.
    const ToolRun over = run_fill(in + " --dictionary " + folder_ + "/D -o " + in);
    EXPECT_EQ(over.status, 2) << over.output;
    EXPECT_NE(over.output.find("is the crossword being filled"), std::string::npos);

    // Reads IN.CRS again, so this also relies on the refused run having left it intact. No seed is
    // given: the checks below hold for whichever valid fill is found.
    const ToolRun r = run_fill(in + " --dictionary " + folder_ + "/D -o " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    load(out);
    expect_valid_crossword(words_);
    EXPECT_EQ(letters(0), kept);
    // The tables are indexed by letter position, then slot: [2][5] is the third letter of slot 5,
    // the one fixed above. It must survive both as a fixed letter and in the pattern.
    EXPECT_EQ(slot_table.fixed_letters[2][5], 'K');
    EXPECT_EQ(slot_table.pattern[2][5], 'K');
}

// Crossed at their first, third and fifth letters, AOBOC, DOEOF and GOHOI spell AODOG, BOEOH and
// COFOI downwards; the last is not in the dictionary.
TEST_F(CrosswordFillTool, ProvesThatNoFillExistsAndNamesTheSlot) {
    // Five words for the six slots of the lattice.
    open_words({"AOBOC", "DOEOF", "GOHOI", "AODOG", "BOEOH"});
    close_fixture_dictionary();
    const std::string out = folder_ + "/OUT.CRS";
    const ToolRun r = run_fill(grid_args(1) + " -o " + out);
    // Status 1 means the search proved there is no answer, as opposed to 3, where time ran out
    // with the question still open, and 2 for bad use.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("no fill exists"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("letters from row"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));
}

// The first test fills this same grid from the same dictionary, so only the limit can be what
// stops the run.
TEST_F(CrosswordFillTool, StopsAtTheTimeLimitWithoutWriting) {
    const std::string out = folder_ + "/OUT.CRS";
    const ToolRun r = run_fill(grid_args(5) + " --time-limit 0.000001 -o " + out);
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("time limit"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(CrosswordFillTool, BadUseSaysWhyWithStatus2) {
    const std::string out = " -o " + folder_ + "/OUT.CRS";
    // A placed list that names slot 0 twice and slot 1 never.
    use_library();
    ASSERT_EQ(read_library_grid(library_file, 1, false), LibraryStatus::OK);
    ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
    Crossword c = current_crossword();
    const int16_t n = slot_table.slot_count;
    c.fill_state.placed_count = 2;
    // The counts still add up: with six slots, 2 placed and 4 pending (slots 2 to 5) make 6. Only
    // a look at the entries themselves shows that slot 0 is repeated and slot 1 is absent.
    c.fill_state.placed_list[0] = c.fill_state.placed_list[1] = 0;
    c.fill_state.pending_count = static_cast<int16_t>(n - 2);
    for (int16_t s = 2; s < n; ++s) c.fill_state.pending_list[s - 2] = s;
    const std::vector<uint8_t> twice = encode_crossword(c);
    {
        // The inner scope closes the stream, so the bytes are on disk before the tool opens the
        // file.
        std::ofstream f(folder_ + "/TWICE.CRS", std::ios::binary);
        f.write(reinterpret_cast<const char*>(twice.data()), std::streamsize(twice.size()));
    }
    const struct {
        std::string args, says;
    } cases[] = {
        {grid_args(1), "-o OUT.CRS is missing"},
        {folder_ + "/X.CRS " + grid_args(1) + out, "either a crossword file or --grid N"},
        {grid_args(1) + " --colour red" + out, "unknown option --colour"},
        {grid_args(1) + " --seed many" + out, "--seed needs a number"},
        {folder_ + "/NONE.CRS" + out, "no such file"},
        {folder_ + "/TWICE.CRS --dictionary " + folder_ + "/D" + out, "damaged crossword file"},
        {grid_args(77) + out, "has no grid of that number"},
        {"--grid 1 --library " + FIXTURE_LIBRARY + " --dictionary " + folder_ + "/NONE" + out,
         "cannot open the dictionary"},
    };
    // Inside the loop c is a case and hides the Crossword above. The checks are EXPECTs, so one
    // failing case does not keep the rest from running.
    for (const auto& c : cases) {
        const ToolRun r = run_fill(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    // The cases that give -o all name this one file, so a single look after the loop covers them.
    EXPECT_FALSE(fs::exists(folder_ + "/OUT.CRS"));
}

} // namespace
