// Mutated libraries: every operation on them ends with a status or a
// message, and the grid it leaves keeps the model's limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "grids/library.h"
#include "grids/screen_fixture.h"
#include "grids/slots.h"
#include "shell/program_state.h"

namespace {

// Applies one to four random edits, each to the result of the one before: overwrite a byte, erase
// up to 39, repeat up to 199 of the following bytes in place, insert up to 399 copies of one byte,
// or cut the tail off. The caller's generator moves on, so the next round draws other edits.
std::string mutate(std::string text, std::mt19937& rng) {
    const char palette[] = {0, '\r', '\n', 0x1A, 'N', 'O', '.', '-', '&', '+', ' ', '9'};
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    for (int ops = 1 + static_cast<int>(rng() % 4); ops > 0; --ops) {
        // May equal the size: the end is a valid place to insert, erase or cut, while the
        // overwrite needs an existing byte and tests for it.
        const size_t at = pick(text.size() + 1);
        switch (rng() % 5) {
        case 0:
            if (at < text.size())
                text[at] = rng() % 2 ? palette[pick(sizeof palette)] : static_cast<char>(rng());
            break;
        case 1: text.erase(at, pick(40)); break;
        case 2: text.insert(at, text.substr(at, pick(200))); break;
        case 3: text.insert(at, pick(400), palette[pick(sizeof palette)]); break;
        default: text.resize(at); break;
        }
    }
    return text;
}

class LibraryFuzz : public GridScreen {
  protected:
    // The last round leaves library_file pointing at a stream already closed, so both globals are
    // reset.
    void TearDown() override {
        library_file = nullptr;
        library_present = false;
        GridScreen::TearDown();
    }
};

TEST_F(LibraryFuzz, MutatedLibrariesNeverBreakTheModel) {
    const std::string base =
        read_file_text(std::string(VK_SOURCE_DIR) + "/tests/grids/fixtures/GRATING.NET");
    // The fixed seed gives every run the same sequence of random numbers.
    std::mt19937 rng(20260115);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string text = mutate(base, rng);
        FILE* f = std::tmpfile();
        std::fwrite(text.data(), 1, text.size(), f);
        for (int n = 1; n <= 4; ++n) {
            // Nothing rewinds the stream between these reads, so each call has to start from the
            // top by itself. A refused grid is skipped: the limits are promised for a loaded one.
            if (read_library_grid(f, n, false) != LibraryStatus::OK) continue;
            ++loaded;
            ASSERT_GE(grid.row_count, 1);
            ASSERT_LE(grid.row_count, MAX_ROWS);
            for (int y = 0; y < grid.row_count; ++y) ASSERT_LE(grid.row_width[y], MAX_COLUMNS);
            if (try_analyse_slots() == SlotAnalysis::OK) {
                ASSERT_LE(slot_table.slot_count, MAX_SLOTS);
                for (int16_t s = 0; s < slot_table.slot_count; ++s) {
                    ASSERT_GE(slot_table.length[s], MIN_WORD_LENGTH);
                    ASSERT_LE(slot_table.length[s], MAX_WORD_LENGTH);
                    for (int16_t k = 0; k < slot_table.length[s]; ++k) {
                        const CellPos c = slot_cell(s, k);
                        ASSERT_TRUE(letter_cell_at(c.x, c.y));
                    }
                }
            }
        }
        // The screen operations on the same file, with keys for every message.
        start("Enter Enter Enter Enter \"3\" Enter \"1\" Enter Esc Enter Enter Enter Esc");
        library_file = f;
        library_present = true;
        // Asks for grids 1 to 4 in turn: round 5 gives 1 + 5 % 4 = 2.
        grid.grid_number = 1 + round % 4;
        // ScriptEnded skips the operations still to come; finish and fclose run either way.
        try {
            load_library_grid();
            browse_library();
            list_library();
            list_library();
        } catch (const ScriptEnded&) {
        }
        finish();
        std::fclose(f);
    }
    // The mutations leave many grids loadable, so the checks above ran.
    EXPECT_GT(loaded, 100);
}

} // namespace
