// The classic fill's sequence is the program's behaviour: for fixed seeds the
// words it chooses, the slots it empties and the picture it leaves must stay
// exactly as they were recorded (tests/composition/fixtures/faithful_fills.txt).
// VK_RECORD_FILLS=1 writes the file afresh from the code as it stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "composition/eager_machine.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_dictionary.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "devices/screen.h"
#include "grids/grid_drawing.h"
#include "grids/library.h"
#include "grids/slots.h"
#include "shell/program_state.h"
#include "shell/random.h"
#include "support/headless_run.h"

namespace {

const char* const RECORD_PATH = VK_SOURCE_DIR "/tests/composition/fixtures/faithful_fills.txt";

// A run still going after this many steps is cut there: its first steps are recorded.
constexpr long STEP_LIMIT = 3000;
struct LimitReached {};

std::string step_log;
long step_count = 0;

std::string letters_of(int16_t s) {
    std::string w;
    for (int16_t k = 0; k < slot_table.length[s]; ++k)
        w += static_cast<char>(slot_table.pattern[k][s]);
    return w;
}

// Each step: what the search gave, and the slot it placed or the slot emptied.
void log_step(int16_t result) {
    ++step_count;
    step_log += std::to_string(result);
    if (result == PICK_FOUND && fill_state.placed_count > 0) {
        const int16_t s = fill_state.placed_list[fill_state.placed_count - 1];
        step_log += " " + std::to_string(s) + " " + letters_of(s);
    } else if (result == PICK_BACKTRACK && fill_state.set_aside_count > 0) {
        step_log +=
            " -" + std::to_string(fill_state.set_aside_list[fill_state.set_aside_count - 1]);
    }
    step_log += '\n';
    if (step_count >= STEP_LIMIT) throw LimitReached{};
}

uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

struct RecordedRun {
    const char* library;
    int16_t number;
    uint32_t seed;
};

const RecordedRun RUNS[] = {
    {"fixture", 1, 1}, {"fixture", 1, 2}, {"fixture", 2, 1},  {"fixture", 3, 3},  {"fixture", 4, 2},
    {"fixture", 5, 1}, {"shipped", 1, 1}, {"shipped", 1, 2},  {"shipped", 2, 3},  {"shipped", 3, 1},
    {"shipped", 5, 2}, {"shipped", 9, 1}, {"shipped", 14, 2}, {"shipped", 23, 1},
};

// One line per run: library, grid, seed, steps, digest of the steps, digest of
// the screen, and the final letters of every slot.
std::string record_run(const RecordedRun& r) {
    const std::string path =
        std::string(VK_SOURCE_DIR) + (std::string(r.library) == "fixture"
                                          ? "/tests/composition/fixtures/GRATING.NET"
                                          : "/data/GRATING.NET");
    library_file = std::fopen(path.c_str(), "r");
    library_present = library_file != nullptr;
    EXPECT_TRUE(library_present) << path;
    if (!library_present) return "";
    search_memory = SearchMemory{};
    grid.grid_number = r.number;
    grid.grid_source = GRID_NONE;
    set_colour(0);
    fill_rect(0, 0, 639, 349);
    set_colour(15);
    seed_random(r.seed);
    step_log.clear();
    step_count = 0;
    try {
        fill_grid();
    } catch (LimitReached&) {
    }
    std::fclose(library_file);
    library_file = nullptr;
    library_present = false;
    std::ostringstream line;
    line << r.library << ' ' << r.number << ' ' << r.seed << ' ' << step_count << ' ' << std::hex
         << fnv(step_log.data(), step_log.size()) << ' ' << fnv(screen_pixels(), 640 * 350)
         << std::dec;
    for (int16_t s = 0; s < slot_table.slot_count; ++s) line << ' ' << letters_of(s);
    return line.str();
}

TEST(FaithfulSequence, SameSeedsGiveTheRecordedFills) {
    start_eager_fill_screen();
    show_letters = true;
    step_mode = false;
    const std::string base = make_test_folder("faithful") + "/F";
    fixture::Sections sections;
    // Thin sections, so that the runs undo words and log patterns without a word.
    fixture::generate_words(sections, {60, 300, 600, 800, 900, 700, 600, 300, 300, 150, 150}, 5,
                            "AOTKMEIR", "AOTKEIR");
    // Some shared clues, so that the duplicate-clue check removes words.
    for (auto& section : sections)
        for (size_t i = 0; i < section.size(); i += 40) section[i].clue = "Jlyj b nj ;t";
    ASSERT_TRUE(fixture::write_dictionary(base, sections));
    ASSERT_TRUE(open_fixture_dictionary(base));
    set_fill_step_hook(log_step);

    std::string recorded;
    for (const RecordedRun& r : RUNS) recorded += record_run(r) + "\n";
    set_fill_step_hook(nullptr);
    close_fixture_dictionary();
    set_machine(nullptr);

    if (std::getenv("VK_RECORD_FILLS")) {
        write_file_text(RECORD_PATH, recorded);
        GTEST_SKIP() << "recorded into " << RECORD_PATH;
    }
    std::istringstream want(read_file_text(RECORD_PATH)), got(recorded);
    std::string a, b;
    int line = 0;
    while (std::getline(want, a)) {
        ++line;
        ASSERT_TRUE(std::getline(got, b)) << "run " << line << " missing";
        EXPECT_EQ(b, a) << "run " << line;
    }
    EXPECT_GT(line, 0) << "nothing recorded in " << RECORD_PATH;
}

} // namespace
