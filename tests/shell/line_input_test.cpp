/*
 * Plays scripted keys into the line, word and text editors and checks both the string they return
 * and what they drew and sounded. Each test calls start() to set up a scripted machine, runs one
 * or more editors, and then calls finish() to get the trace as text. The drawn strings and tones
 * are searched for in that trace. Returned nullptr means the entry was cancelled with Escape,
 * while an empty string means Enter on an empty field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/music.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/timer.h"
#include "shell/line_input.h"
#include "shell/program_state.h"
#include "support/headless_run.h"
#include "support/test_machine.h"

namespace {

// A test may call start() and finish() several times; each start() wipes the trace folder and
// begins a new script.
class LineInput : public ::testing::Test {
  protected:
    void start(const std::string& script) {
        trace_ = make_test_folder("input") + "/trace.txt";
        install_test_machine(script, trace_);
        start_timer_chain();
        open_pointing_devices(0);
        set_graphics_mode(1);
        find_rom_font(8, 0, &rom_font_8);
        install_glyph_table(own_glyph_table, 8, 32);
        sound_on = true;
    }
    // The machine has to be taken away before the file is read, because that is what closes the
    // trace.
    std::string finish() {
        close_pointing_devices();
        set_machine(nullptr);
        return read_file_text(trace_);
    }
    // Counts matches that do not overlap. The search text must not be empty, or the position would
    // never move on.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
    std::string trace_;
};

TEST_F(LineInput, InputLineEditsAndUpperCases) {
    start("\"ab\" Backspace \"c\" Enter \"xy\" Esc");
    const char* r = input_line("Bvz&", false);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "AC");
    // Escape drops the typed "xy" and gives nullptr instead of a string.
    EXPECT_EQ(input_line("Bvz&", false), nullptr);
    std::string t = finish();
    EXPECT_NE(t.find("10 336 15 own \"Bvz&\""), std::string::npos);
    // The field starts at 8 * 4 + 24 = 56; Backspace redraws with a blank.
    EXPECT_NE(t.find("56 336 15 own \"A \""), std::string::npos);
    EXPECT_EQ(count(t, " tone 150"), 1);
}

TEST_F(LineInput, FullFieldRejectsWithABeepEvenWithSoundOff) {
    // 34 keys for a field that holds 33: the last one is refused, which makes the single 1000 Hz
    // tone expected below.
    start(std::string("\"") + std::string(34, 'q') + "\" Enter");
    sound_on = false;
    const char* r = input_line("", false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::strlen(r), 33u);
    std::string t = finish();
    EXPECT_EQ(count(t, " tone 1000"), 1);
    EXPECT_EQ(count(t, " tone 2000"), 0);
}

TEST_F(LineInput, BackspaceOnAnEmptyFieldDoesNothing) {
    start("Backspace Enter");
    EXPECT_STREQ(input_line("", false), "");
    std::string t = finish();
    EXPECT_EQ(count(t, " tone "), 0);
}

TEST_F(LineInput, RomFontForNamesThenOwnGlyphsAgain) {
    start("\"abc\" Enter");
    EXPECT_STREQ(input_line("Ajqk&", true), "ABC");
    // The ROM font is in use just for the typed name; on return the screen must point at the
    // program's own glyphs again.
    EXPECT_EQ(screen_state.glyphs.data, own_glyph_table.data);
    std::string t = finish();
    EXPECT_NE(t.find("10 336 15 own \"Ajqk&\""), std::string::npos);
    // The prompt has 5 characters, so the field starts at 8 * 5 + 24 = 64.
    EXPECT_NE(t.find("64 336 15 rom8 \"ABC\""), std::string::npos);
}

TEST_F(LineInput, F1AndF3OfferTheirScanCodesAsCharacters) {
    // F1 is key code 315 = 256 + 59 and F3 is 317 = 256 + 61; the low bytes are ';' and '='. The
    // word editor then folds ';' to ':'.
    start("F1 F3 Enter F1 Enter");
    EXPECT_STREQ(input_line("", false), ";=");
    EXPECT_STREQ(input_word("", false), ":");
    finish();
}

TEST_F(LineInput, InputWordTakesOnlyLetterCodes) {
    struct Case {
        const char* keys;
        bool allow_dash;
        const char* result;
        int rejects;
    };
    // A refused key beeps once and leaves the word as it was: "1 " gives two beeps and an empty
    // word. Of the 14 letters a to n, 13 fit and the last is refused.
    const Case cases[] = {
        {"\"r[;\"", false, "R{:", 0}, {"\",./']a\"", false, "<>?\"}A", 0},
        {"\"a-b\"", false, "AB", 1},  {"\"a-=b\"", true, "A-=B", 0},
        {"\"1 \"", false, "", 2},     {"\"abcdefghijklmn\"", false, "ABCDEFGHIJKLM", 1},
    };
    for (const Case& c : cases) {
        start(std::string(c.keys) + " Enter");
        const char* r = input_word("", c.allow_dash);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.result) << c.keys;
        std::string t = finish();
        EXPECT_EQ(count(t, " tone 1000"), c.rejects) << c.keys;
    }
}

TEST_F(LineInput, InputTextRecallsWithF3) {
    // One start() serves all five calls, since F3 brings back what an earlier call left in the
    // buffer.
    start("\"Ckjdj\" Enter F3 Enter \"n\" F3 Enter \"abc\" Esc F3 Enter");
    EXPECT_STREQ(input_text("Ntrcn&"), "Ckjdj");
    EXPECT_STREQ(input_text("Ntrcn&"), "Ckjdj");
    EXPECT_STREQ(input_text("Ntrcn&"), "n"); // typing first starts a new text
    EXPECT_EQ(input_text("Ntrcn&"), nullptr);
    EXPECT_STREQ(input_text("Ntrcn&"), "abc"); // Escape left it for F3
    std::string t = finish();
    // The field starts at 8 * 6 + 22 = 70; no case mapping.
    EXPECT_NE(t.find("70 336 15 own \"Ckjdj\""), std::string::npos);
}

TEST_F(LineInput, EditorsDifferInF2AndF3) {
    // F2 with a tune playing stops it only in the line editor. F3 offers its
    // low byte '=' to the line and word editors; the text editor takes the
    // whole code and recalls its buffer (here what was typed so far).
    struct Case {
        char* (*edit)();
        const char* result;
        bool f2_stops_tune;
        int rejects;
    };
    // The '=' from F3 counts as a dash code, so the word editor refuses it with a beep unless
    // dashes are allowed.
    const Case cases[] = {
        {[] { return input_line("", false); }, "AB=", true, 0},
        {[] { return input_word("", false); }, "AB", false, 1},
        {[] { return input_word("", true); }, "AB=", false, 0},
        {[] { return input_text(""); }, "ab", false, 0},
    };
    for (const Case& c : cases) {
        start("\"ab\" F2 F3 Enter");
        char tune[] = "T120L4CDEFGAB";
        // So many repeats keep the tune from ending by itself, so a silent tune at the check below
        // can be put down to F2.
        set_tune_repeats(1000);
        play_tune(tune);
        const char* r = c.edit();
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r, c.result);
        // start() switched the sound on, so the one F2 must have switched it off in each editor.
        EXPECT_FALSE(sound_on);
        EXPECT_EQ(tune_playing(), !c.f2_stops_tune) << c.result;
        // Three of the four editors leave the tune playing, and it must not run on into the next
        // case.
        stop_tune();
        std::string t = finish();
        EXPECT_EQ(count(t, " tone 1000"), c.rejects) << c.result;
    }
}

TEST_F(LineInput, PromptFormatted) {
    start("\"12\" Enter");
    EXPECT_STREQ(prompt_formatted("Ckjd bp %d ,frd&", 7), "12");
    std::string t = finish();
    EXPECT_NE(t.find("10 336 15 own \"Ckjd bp 7 ,frd&\""), std::string::npos);
}

} // namespace
