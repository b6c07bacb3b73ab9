/*
 * Gives tests a machine in graphics mode with both 8-line fonts set up by start, a pixel reader,
 * and the trace text through finish.
 */
#pragma once
// An in-process graphics screen on the test machine, with its trace.
#include <gtest/gtest.h>

#include <string>

#include "devices/screen.h"
#include "platform/machine.h"
#include "support/headless_run.h"
#include "support/test_machine.h"

class GridScreen : public ::testing::Test {
  protected:
    void start(const std::string& script = "") {
        trace_ = make_test_folder("screen") + "/trace.txt";
        install_test_machine(script, trace_);
        set_graphics_mode(1);
        find_rom_font(8, 0, &rom_font_8);
        install_glyph_table(own_glyph_table, 8, 32);
    }
    // Ends the machine and gives its trace lines.
    std::string finish() {
        set_machine(nullptr);
        return read_file_text(trace_);
    }
    static uint8_t pixel(int x, int y) { return screen_pixels()[y * 640 + x]; }
    // Matches whole lines only; the added line feed lets the first line match too.
    static bool has(const std::string& trace, const std::string& line) {
        return ("\n" + trace).find("\n" + line + "\n") != std::string::npos;
    }
    // A failed ASSERT can leave a test before finish, with the machine still installed.
    void TearDown() override {
        if (machine_installed()) set_machine(nullptr);
    }
    std::string trace_;
};
