#pragma once
// In-process setting for the composition tests: the test machine with a
// graphics screen and its trace, a dictionary written by the test, and a grid
// built from rows of cell codes and analysed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "composition/duplicate_clues.h"
#include "composition/fill_driver.h"
#include "composition/fill_panel.h"
#include "composition/fixture_dictionary.h"
#include "composition/fixture_files.h"
#include "composition/word_search.h"
#include "devices/screen.h"
#include "grids/grid_builder.h"
#include "grids/grid_drawing.h"
#include "grids/slots.h"
#include "platform/machine.h"
#include "shell/program_state.h"
#include "support/headless_run.h"
#include "support/test_machine.h"

class FillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = make_test_folder("fill");
        search_memory = SearchMemory{};
        step_mode = false;
        show_letters = true;
        sound_on = false;
        start();
    }

    void TearDown() override {
        set_fill_step_hook(nullptr);
        if (library_file) std::fclose(library_file);
        library_file = nullptr;
        library_present = false;
        close_fixture_dictionary();
        if (machine_installed()) set_machine(nullptr);
    }

    // A fresh machine with this key script and a graphics screen.
    void start(const std::string& script = "wait 36000000 wait 36000000 wait 36000000") {
        if (machine_installed()) set_machine(nullptr);
        trace_path_ = folder_ + "/trace" + std::to_string(machines_++) + ".txt";
        install_test_machine(script, trace_path_);
        set_graphics_mode(1);
        find_rom_font(8, 0, &rom_font_8);
        install_glyph_table(own_glyph_table, 8, 32);
    }

    // The trace so far (the machine is ended to flush it).
    std::string finish() {
        set_machine(nullptr);
        return read_file_text(trace_path_);
    }

    static bool has_line(const std::string& trace, const std::string& line) {
        return ("\n" + trace).find("\n" + line + "\n") != std::string::npos;
    }

    void open_words(const fixture::Sections& sections) {
        close_fixture_dictionary();
        const std::string base = folder_ + "/D";
        ASSERT_TRUE(fixture::write_dictionary(base, sections));
        ASSERT_TRUE(open_fixture_dictionary(base));
    }

    // Words given by length; every clue is the word and a full stop.
    void open_words(std::initializer_list<std::string> words) {
        fixture::Sections sections;
        for (const std::string& w : words) sections[w.size() - 3].push_back({w, w + "&"});
        open_words(sections);
    }

    // The fixture library, or a library of this text, as the program's GRATING.NET.
    void use_library(const std::string& text = "") {
        if (library_file) std::fclose(library_file);
        std::string path = std::string(VK_SOURCE_DIR) + "/tests/composition/fixtures/GRATING.NET";
        if (!text.empty()) {
            path = folder_ + "/GRATING.NET";
            write_file_text(path, text);
        }
        library_file = std::fopen(path.c_str(), "r");
        library_present = library_file != nullptr;
        ASSERT_TRUE(library_present);
    }

    // The grid as a library load would leave it, analysed, centred as the library centres it.
    void use_grid(std::initializer_list<std::string> rows) {
        set_grid(rows);
        int16_t width = 0;
        for (int16_t y = 0; y < grid.row_count; ++y) width = std::max(width, grid.row_width[y]);
        grid.origin_x = static_cast<int16_t>(405 - 9 * width);
        grid.origin_y = static_cast<int16_t>(165 - 7 * grid.row_count);
        ASSERT_EQ(try_analyse_slots(), SlotAnalysis::OK);
        grid.grid_source = GRID_FROM_LIBRARY;
    }

    static std::string letters(int16_t s) {
        std::string w;
        for (int16_t k = 0; k < slot_table.length[s]; ++k)
            w += static_cast<char>(slot_table.pattern[k][s]);
        return w;
    }

    static int16_t pending_index(int16_t s) {
        for (int16_t i = 0; i < fill_state.pending_count; ++i)
            if (fill_state.pending_list[i] == s) return i;
        ADD_FAILURE() << "slot " << s << " is not pending";
        return 0;
    }

    // Places a word as a fill step would, and takes the slot off the pending list.
    static void put_word(int16_t s, const std::string& word) {
        const int16_t i = pending_index(s);
        std::strcpy(text_buffer, word.c_str());
        place_word(i);
        FillState& f = fill_state;
        for (int16_t p = i; p + 1 < f.pending_count; ++p) f.pending_list[p] = f.pending_list[p + 1];
        --f.pending_count;
    }

    // A letter the user typed into the cell at position k of slot s, in every slot through it.
    static void fix_letter(int16_t s, int16_t k, char c) {
        const CellPos cell = slot_cell(s, k);
        for (int16_t t = 0; t < slot_table.slot_count; ++t)
            for (int16_t m = 0; m < slot_table.length[t]; ++m) {
                const CellPos p = slot_cell(t, m);
                if (p.x != cell.x || p.y != cell.y) continue;
                slot_table.fixed_letters[m][t] = static_cast<uint8_t>(c);
                slot_table.pattern[m][t] = static_cast<uint8_t>(c);
            }
    }

    // Every slot holds a word of the dictionary, no word twice, and the
    // crossing slots agree on every shared cell.
    static void expect_valid_crossword(const fixture::Sections& sections) {
        std::set<std::string> words, seen;
        for (const auto& section : sections)
            for (const auto& e : section) words.insert(e.word);
        EXPECT_EQ(fill_state.placed_count, slot_table.slot_count);
        EXPECT_EQ(fill_state.pending_count, 0);
        for (int16_t s = 0; s < slot_table.slot_count; ++s) {
            const std::string w = letters(s);
            EXPECT_TRUE(words.count(w)) << "slot " << s << ": " << w;
            EXPECT_TRUE(seen.insert(w).second) << w << " twice";
            for (int16_t j = 0; j < slot_table.crossing_count[s]; ++j) {
                const int16_t t = slot_table.crossing_slot[j][s];
                const CellPos a = slot_cell(s, slot_table.crossing_position[j][s]);
                for (int16_t m = 0; m < slot_table.length[t]; ++m) {
                    const CellPos b = slot_cell(t, m);
                    if (a.x != b.x || a.y != b.y) continue;
                    EXPECT_EQ(slot_table.pattern[m][t],
                              slot_table.pattern[slot_table.crossing_position[j][s]][s]);
                }
            }
        }
    }

    std::string folder_, trace_path_;
    int machines_ = 0;
};
