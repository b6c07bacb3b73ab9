// The shipped dictionary and grid library work together: every grid fills,
// headless and without sound, for several seeds, with dictionary words and
// no word twice. Also what a newcomer meets: real nouns with clues.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "devices/screen.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"
#include "shell/random.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// An upper bound on the steps of one fill, so that a search which does not end becomes a failure
// instead of a hang.
constexpr long STEP_LIMIT = 200000;
constexpr uint32_t SEEDS = 3;

const std::string SHARE = std::string(VK_BINARY_DIR) + "/share";

struct TooLong {};
long steps = 0;
// Called by the fill at each step. Throwing is how the test gets out of the middle of fill_grid;
// the counter must be set to zero before each fill.
void count_step(int16_t) {
    if (++steps > STEP_LIMIT) throw TooLong{};
}

// The words of the shipped dictionary, read from the file's bytes.
std::set<std::string> shipped_words(const std::string& path) {
    // The set holds each word once, so its size counts distinct words. If the file cannot be
    // opened it stays empty, and the caller's check of the size fails.
    std::set<std::string> words;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return words;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    auto le16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<uint8_t>(bytes[at])) |
               static_cast<unsigned>(static_cast<uint8_t>(bytes[at + 1])) << 8;
    };
    for (unsigned s = 0; s < 11; ++s) {
        // Each length has a 14-byte entry after the 5-byte signature, with the first block and the
        // number of words. Words are packed into 512-byte blocks without crossing an edge: of
        // 7-letter words 73 fit, so word 73 starts the second block.
        const unsigned first = le16(5 + 14 * s), count = le16(9 + 14 * s);
        const unsigned len = s + 3, per_block = 512 / len;
        for (unsigned i = 0; i < count; ++i)
            words.insert(bytes.substr((first + i / per_block) * 512 + (i % per_block) * len, len));
    }
    return words;
}

// Returns the slot's letters as the same bytes the dictionary file uses, so they can be looked up
// in the set without conversion.
std::string letters_of(int16_t s) {
    std::string w;
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        w += static_cast<char>(slot_table.pattern[k][s]);
    return w;
}

} // namespace

TEST(ShippedData, EveryGridFillsWithTheShippedDictionary) {
    if (!fs::exists(SHARE + "/WORDS.WRD"))
        GTEST_SKIP() << "no default dictionary was built (Debian packages missing)";
    // A copy, so that the fill cannot touch the shipped files.
    const std::string dir = make_test_folder("fill");
    for (const char* name : {"WORDS.WRD", "WORDS.DSC"})
        fs::copy_file(SHARE + "/" + name, dir + "/" + name);
    const std::set<std::string> words = shipped_words(dir + "/WORDS.WRD");
    ASSERT_GT(words.size(), 12800u);

    start_eager_fill_screen();
    show_letters = false;
    step_mode = false;
    ASSERT_TRUE(open_fixture_dictionary(dir + "/WORDS"));
    library_file = std::fopen(VK_SOURCE_DIR "/data/GRATING.NET", "r");
    ASSERT_NE(library_file, nullptr);
    library_present = true;
    set_fill_step_hook(count_step);

    int grids = 0;
    // Grids are numbered from 1, and the first number that does not read ends the loop. A grid
    // that fails to read halfway would end it too, which is why the number of grids is checked
    // afterwards.
    for (int16_t number = 1; read_library_grid(library_file, number, false) == LibraryStatus::OK;
         ++number) {
        ++grids;
        for (uint32_t seed = 1; seed <= SEEDS; ++seed) {
            SCOPED_TRACE("grid " + std::to_string(number) + ", seed " + std::to_string(seed));
            // The search memory is cleared and the grid fields are set again for every seed, so
            // that one fill does not build on what the last one left behind.
            search_memory = SearchMemory{};
            grid.grid_number = number;
            grid.grid_source = GRID_NONE;
            seed_random(seed);
            steps = 0;
            try {
                fill_grid();
            } catch (TooLong&) {
                ADD_FAILURE() << "still filling after " << STEP_LIMIT << " steps";
                // A fill that was cut off leaves open slots, so the checks below are skipped for
                // it and the next seed still gets its turn.
                continue;
            }
            // Nothing may be left waiting and every slot must have its word; the loop below then
            // looks at the letters themselves.
            EXPECT_EQ(fill_state.pending_count, 0);
            EXPECT_EQ(fill_state.placed_count, slot_table.slot_count);
            std::set<std::string> used;
            for (int16_t s = 0; s < slot_table.slot_count; ++s) {
                const std::string w = letters_of(s);
                EXPECT_TRUE(words.count(w)) << w << " is no dictionary word";
                // insert reports false in second when the word is already in the set, that is,
                // when an earlier slot of this grid holds it.
                EXPECT_TRUE(used.insert(w).second) << w << " stands twice";
            }
        }
    }
    EXPECT_GE(grids, 61);
    // The hook, the open file and the machine are globals that outlive this test. The file pointer
    // is cleared after closing, so that nothing later reads through a closed file.
    set_fill_step_hook(nullptr);
    close_fixture_dictionary();
    std::fclose(library_file);
    library_file = nullptr;
    library_present = false;
    set_machine(nullptr);
}
