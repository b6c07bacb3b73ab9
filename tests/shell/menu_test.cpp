#include <gtest/gtest.h>

#include <sstream>

#include "data/shell_texts.h"
#include "devices/pointer.h"
#include "devices/screen.h"
#include "devices/timer.h"
#include "shell/menu.h"
#include "shell/program_state.h"
#include "support/headless_run.h"
#include "support/test_machine.h"

namespace {

class Menu : public ::testing::Test {
  protected:
    void start(const std::string& script) {
        // The wait gives the discard loop after the choice something to take.
        install_test_machine(script + " wait 1");
        close_pointing_devices();
        start_timer_chain();
        open_pointing_devices(0);
        set_graphics_mode(1);
        install_glyph_table(own_glyph_table, 8, 32);
        sound_on = false;
    }
    void TearDown() override { close_pointing_devices(); }
    int16_t main_menu(int16_t current = 0) {
        return run_menu(current, MAIN_MENU_X, MAIN_MENU_Y, MAIN_MENU_FRAME, MAIN_MENU_TEXT,
                        MAIN_MENU_FILL, 5, MAIN_MENU_HOT_KEYS, MAIN_MENU_ITEMS);
    }
    // Which item's bar is drawn in the highlight colour (text colour 15).
    static int highlighted() {
        int found = -1;
        for (int i = 0; i < 5; ++i)
            if (get_pixel(16 + 6, 10 + 13 * i + 5) == 15) found = found < 0 ? i : 99;
        return found;
    }
};

TEST_F(Menu, HotKeysAndEnter) {
    struct Case {
        const char* script;
        int16_t current, chosen;
    };
    const Case cases[] = {
        {"\"3\"", 0, 2},
        {"Enter", 3, 3},
        {"Esc \"x\" F1 \"0\"", 0, 4}, // other keys are ignored
        {"Alt+N", 4, 0},              // 305: its low byte is '1'
    };
    for (const Case& c : cases) {
        start(c.script);
        EXPECT_EQ(main_menu(c.current), c.chosen) << c.script;
        EXPECT_EQ(highlighted(), c.chosen) << c.script;
    }
}

TEST_F(Menu, LowerCaseMatchesUpperCaseHotKeys) {
    start("\"b\"");
    const char* items[] = {"A", "B"};
    EXPECT_EQ(run_menu(0, 100, 100, 15, 15, 1, 2, "AB", items), 1);
}

TEST_F(Menu, Geometry) {
    start("Enter");
    main_menu(1);
    // 12-character items: w = 8 * 12 + 22 = 118, h = 13 * 5 + 10 = 75.
    const int x = 16, y = 10, w = 118, h = 75;
    EXPECT_EQ(get_pixel(x + 3, y), 15); // outline 1, top-left
    EXPECT_EQ(get_pixel(x + w - 4, y + h - 1), 15);
    EXPECT_EQ(get_pixel(x, y + 3), 15); // outline 2
    EXPECT_EQ(get_pixel(x + w - 1, y + h - 4), 15);
    EXPECT_EQ(get_pixel(x, y), 0); // corners cut off
    EXPECT_EQ(get_pixel(x + 2, y + 2), 0);
    EXPECT_EQ(get_pixel(x + w - 1, y + h - 1), 0);
    EXPECT_EQ(get_pixel(x + 5, y + 5), 4); // inside, item 0 bar in fill colour
    EXPECT_EQ(get_pixel(x + w - 6, y + h - 7), 4);
    EXPECT_EQ(get_pixel(x + 4, y + 5), 0);       // between outline and inside
    EXPECT_EQ(get_pixel(x + 5, y + 13 + 5), 15); // item 1 bar highlighted
    EXPECT_EQ(get_pixel(x + w - 6, y + 13 + 16), 15);
    EXPECT_EQ(get_pixel(x + 5, y + 13 + 17), 4);
    EXPECT_EQ(get_pixel(x + w, y + 20), 0); // nothing right of the box
}

TEST_F(Menu, ArrowsStepAndWrapHomeAndEndJump) {
    struct Case {
        const char* keys;
        int16_t current, expected;
    };
    const Case cases[] = {
        {"Up", 0, 4},   {"Down", 4, 0}, {"Down", 1, 2}, {"Up Up", 3, 1},     {"End", 1, 4},
        {"Home", 3, 0}, {"PgDn", 0, 4}, {"PgUp", 4, 0}, {"Home Home", 2, 0}, // no wrap-around
    };
    for (const Case& c : cases) {
        start(std::string(c.keys) + " wait 10 Enter");
        EXPECT_EQ(main_menu(c.current), c.expected) << c.keys;
    }
}

TEST_F(Menu, HeldDownStepsPausesThenRepeats) {
    // One step, a pause of a few tenths of a second, then one item per tick.
    start("Down:150 wait 10 Enter");
    EXPECT_EQ(main_menu(0), 1);
    // 1000 ms: the first step at the first tick (55 ms), 300 ms of pause, then
    // a step at each of the 12 ticks from 385 to 1000 ms: 13 steps.
    start("Down:1000 wait 10 Enter");
    EXPECT_EQ(main_menu(0), 13 % 5);
}

TEST_F(Menu, MouseDragStepsAndDiagonalJumps) {
    start("button L down mouse 0 3 wait 10 button L up wait 5 Enter");
    EXPECT_EQ(main_menu(0), 1);
    start("button L down mouse 2 3 wait 10 button L up wait 5 Enter");
    EXPECT_EQ(main_menu(1), 4);
}

TEST_F(Menu, KeysTypedWhileAButtonIsHeldAreNotLost) {
    // The menu follows the pointer without looking at the keyboard; the key
    // waits in the buffer until the button is let go.
    start("button L down \"3\" button L up");
    EXPECT_EQ(main_menu(0), 2);
    // A script that ends with the button still held ends the program.
    start("button L down");
    EXPECT_THROW(main_menu(0), ScriptEnded);
    // Also with a key still waiting that the pointer loop never reads.
    start("button L down \"3\"");
    EXPECT_THROW(main_menu(0), ScriptEnded);
}

TEST_F(Menu, KeysWaitingAfterTheChoiceAreDiscarded) {
    start("\"2\" ahead \"3\" wait 1 Enter");
    EXPECT_EQ(main_menu(0), 1);
    EXPECT_EQ(main_menu(0), 0); // "3" was typed ahead and went to the discard loop
}

TEST_F(Menu, ScriptKeysReachTheNextMenuWithoutWaits) {
    start("\"2\" \"3\" Down Enter \"1\"");
    EXPECT_EQ(main_menu(0), 1);
    EXPECT_EQ(main_menu(0), 2);
    EXPECT_EQ(main_menu(0), 1);
    EXPECT_EQ(main_menu(4), 0);
}

TEST_F(Menu, F2SwitchesTheClicksOff) {
    const std::string trace = make_test_folder("f2") + "/trace.txt";
    install_test_machine("F2 \"3\" wait 1", trace);
    close_pointing_devices();
    start_timer_chain();
    open_pointing_devices(0);
    set_graphics_mode(1);
    install_glyph_table(own_glyph_table, 8, 32);
    sound_on = true;
    EXPECT_EQ(main_menu(0), 2);
    EXPECT_FALSE(sound_on);
    install_test_machine("wait 1"); // closes the trace
    std::string sounds;
    std::istringstream lines(read_file_text(trace));
    for (std::string l; std::getline(lines, l);)
        if (l.find(" tone ") != std::string::npos || l.find(" off") != std::string::npos)
            sounds += l + "\n";
    // Only the tick of the menu being shown: no click for the choice.
    EXPECT_EQ(sounds, "0 tone 2002\n10 off\n");
}

TEST_F(Menu, EmptyMenuDrawsNothing) {
    start("");
    EXPECT_EQ(run_menu(0, 10, 10, 15, 15, 4, 0, "", nullptr), 0);
    EXPECT_EQ(get_pixel(13, 10), 0);
}

} // namespace
