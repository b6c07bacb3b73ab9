// Grids the generator makes fill with the shipped dictionary: the fill works
// on the generated grid in memory and its slot table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "grids/generator_layout.h"
#include "grids/generator_settings.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "shell/letters.h"
#include "shell/random.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Makes grids of six typed sizes with seeds 1 to 3 and fills each one straight from memory, on one
// screen and one dictionary opened up front. The step hook counts the fill's steps and throws past
// the limit, so a search that runs too long becomes a failure for that seed instead of a hang.
// Step count and search memory are shared state and start afresh for every grid.
constexpr long STEP_LIMIT = 200000;
struct TooLong {};
long steps = 0;
void count_step(int16_t) {
    // Step 200000 still passes; step 200001 throws, which unwinds out of fill_grid to the catch in
    // the test.
    if (++steps > STEP_LIMIT) throw TooLong{};
}

TEST(GeneratedFill, GeneratedGridsFillWithTheShippedDictionary) {
    const std::string share = std::string(VK_BINARY_DIR) + "/share";
    if (!fs::exists(share + "/WORDS.WRD"))
        GTEST_SKIP() << "no default dictionary was built (Debian packages missing)";
    const std::string dir = make_test_folder("generated_fill");
    for (const char* name : {"WORDS.WRD", "WORDS.DSC"})
        fs::copy_file(share + "/" + name, dir + "/" + name);
    start_eager_fill_screen();
    show_letters = false;
    step_mode = false;
    ASSERT_TRUE(open_fixture_dictionary(dir + "/WORDS"));
    set_fill_step_hook(count_step);

    for (const char* size : {"11 11", "15", "15 13", "19 19", "25 23", "15 13."}) {
        GeneratorSettings s;
        read_generator_size(size, s);
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string("size ") + size + ", seed " + std::to_string(seed));
            seed_random(seed);
            while (run_generator_attempt(s, nullptr) != AttemptOutcome::ACCEPTED) {
            }
            close_generated_grid(s);
            // Global state that outlives one fill: without the reset a grid would start with what
            // the one before it left.
            search_memory = SearchMemory{};
            steps = 0;
            try {
                fill_grid();
            } catch (TooLong&) {
                ADD_FAILURE() << "still filling after " << STEP_LIMIT << " steps";
                // The throw cut the fill short, so the checks below would say nothing useful; go
                // on with the next seed.
                continue;
            }
            EXPECT_EQ(grid.grid_source, GRID_FROM_GENERATOR);
            EXPECT_EQ(fill_state.pending_count, 0);
            EXPECT_EQ(fill_state.placed_count, slot_table.slot_count);
            EXPECT_GT(slot_table.slot_count, 10);
            // pattern is indexed by the position in the word first and by the slot second.
            for (int16_t t = 0; t < slot_table.slot_count; ++t)
                for (int16_t k = 0; k < slot_table.length[t]; ++k)
                    EXPECT_TRUE(is_letter_code(static_cast<char>(slot_table.pattern[k][t])));
        }
    }
    set_fill_step_hook(nullptr);
    close_fixture_dictionary();
    set_machine(nullptr);
}

} // namespace
