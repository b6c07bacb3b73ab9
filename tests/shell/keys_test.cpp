#include <gtest/gtest.h>

#include "devices/keyboard.h"
#include "devices/pointer.h"
#include "devices/timer.h"
#include "shell/keys.h"
#include "shell/program_state.h"
#include "support/headless_run.h"
#include "support/test_machine.h"

namespace {

TEST(PollKey, TypedAheadKeysBehindTheFirstAreLost) {
    install_test_machine("ahead \"xy\" \"z\"");
    EXPECT_EQ(poll_key(), 'x');
    // A script key comes at the second look in a row at an empty keyboard.
    EXPECT_EQ(poll_key(), 0);
    EXPECT_EQ(poll_key(), 'z');
}

KeyCode next_key() {
    for (int looks = 0; looks < 100; ++looks)
        if (KeyCode k = poll_key()) return k;
    return 0;
}

TEST(PollKey, KeysWithoutCharacterCodes) {
    install_test_machine("F1 F3 F10 Alt+N Alt+1");
    EXPECT_EQ(next_key(), 315);
    EXPECT_EQ(next_key(), 317);
    EXPECT_EQ(next_key(), 324);
    EXPECT_EQ(next_key(), 305);
    EXPECT_EQ(next_key(), 256 + 0x78);
}

TEST(WaitKey, F2TwiceThenEnter) {
    install_test_machine("F2 F2 Enter");
    sound_on = true;
    EXPECT_EQ(wait_key(), 13);
    EXPECT_TRUE(sound_on);
}

TEST(WaitKey, ArrowsGiveNoKeyCode) {
    install_test_machine("Up \"k\"");
    start_timer_chain();
    open_pointing_devices(0);
    sound_on = false;
    EXPECT_EQ(wait_key(), 'k');
    close_pointing_devices();
}

TEST(WaitKey, ChirpsWhileWaitingUntilSoundIsSwitchedOff) {
    const std::string trace = make_test_folder("chirps") + "/trace.txt";
    install_test_machine("wait 700 F2 wait 700 \"k\"", trace);
    sound_on = true;
    EXPECT_EQ(wait_key(), 'k');
    EXPECT_FALSE(sound_on);
    set_machine(nullptr); // closes the trace
    std::string text = read_file_text(trace);
    // Each chirp is 90 ms of a tone of 200..399 Hz, then 50 ms of silence.
    int tones = 0, last_ms = 0;
    size_t at = 0;
    while ((at = text.find(" tone ", at)) != std::string::npos) {
        size_t line = text.rfind('\n', at);
        line = line == std::string::npos ? 0 : line + 1;
        last_ms = std::stoi(text.substr(line, at - line));
        int hz = std::stoi(text.substr(at + 6));
        EXPECT_GE(hz, 200);
        EXPECT_LE(hz, 399);
        ++tones;
        at += 6;
    }
    EXPECT_GE(tones, 4);
    EXPECT_LE(tones, 6);
    EXPECT_LT(last_ms, 710); // none after F2
}

TEST(WaitKey, AMessageDuringTheExitAfterAQuitDoesNotWaitForEver) {
    // The end of the script (like a signal or a closed window) starts the
    // orderly exit; a message it shows then cannot wait for a key that
    // nobody will press.
    static KeyCode answer = 0;
    install_test_machine("");
    sound_on = false;
    set_quit_handler([] {
        answer = wait_key();
        throw ScriptEnded{};
    });
    EXPECT_THROW(next_key(), ScriptEnded);
    EXPECT_EQ(answer, 27);
}

} // namespace
