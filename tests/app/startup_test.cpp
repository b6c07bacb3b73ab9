/*
 * Runs the program as a separate process, driven by a key script or by command-line arguments, and
 * judges it from outside by its exit status, trace, pictures and error output. Status 0 stands for
 * an orderly end, a signal included, and 2 for a rejected command line. Trace positions serve as
 * drawing order, and a picture that is empty shows that the script never got as far as its snap.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/dictionary_fixture.h"
#include "support/headless_run.h"

namespace {

TEST(Startup, DrawsTheFrameStatusLineLegendAndMainMenu) {
    // The snap comes before "0", because that key picks the last entry and ends the run.
    HeadlessRun r =
        run_headless(make_test_folder("menu"), std::string(STARTUP_KEYS) + "snap menu \"0\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    auto pic = r.picture("menu");
    ASSERT_FALSE(pic.empty());
    // Rows 0, 330 and 349 are frame lines, sampled at the corners, just inside them and in the
    // middle.
    for (int x : {0, 1, 320, 638, 639}) {
        EXPECT_EQ(pixel_at(pic, x, 0), 7);
        EXPECT_EQ(pixel_at(pic, x, 330), 7);
        EXPECT_EQ(pixel_at(pic, x, 349), 7);
    }
    for (int y : {1, 100, 331, 348}) {
        EXPECT_EQ(pixel_at(pic, 0, y), 7);
        EXPECT_EQ(pixel_at(pic, 639, y), 7);
    }
    EXPECT_EQ(pixel_at(pic, 600, 340), 0); // status line inside
    // The main menu box: outlines in white, inside red, bar on item 0 white.
    EXPECT_EQ(pixel_at(pic, 19, 10), 15);
    EXPECT_EQ(pixel_at(pic, 16, 13), 15);
    // Item texts start at rows 16 and 29, so row 21 lies in the bar on item 0 and row 34 in the
    // red beside item 1.
    EXPECT_EQ(pixel_at(pic, 21, 21), 15);
    EXPECT_EQ(pixel_at(pic, 21, 34), 4);

    int legend = r.trace_find("10 336 15 rom8 \"F2\"");
    EXPECT_GE(legend, 0);
    EXPECT_GT(r.trace_find("34 336 15 own \"- drk&\\\\dsrk& pder\""), legend);
    const char* items[] = {"1& Ckjdfhm  ", "2& Rhjccdjhl", "3& Hti/nrb  ", "4& Fh[bd    ",
                           "0& Rjytw    "};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(
            r.trace_has("30 " + std::to_string(16 + 13 * i) + " 15 own \"" + items[i] + "\""))
            << i;
    // Item 0 is expected in two colours: 15 from the loop above, and here 4, which shows on the
    // white bar.
    EXPECT_GT(r.trace_find("30 16 4 own \"1& Ckjdfhm  \""), legend); // item 0 highlighted
}

TEST(Startup, SubMenusReturnAndTheLastEntryEnds) {
    // Down and Up bring the bar back to item 0, so Enter opens the first sub-menu; the first "0"
    // leaves it and the second ends the program.
    HeadlessRun r = run_headless(make_test_folder("end"),
                                 std::string(STARTUP_KEYS) + "Down wait 10 Up wait 10 Enter wait 1 "
                                                             // the dictionary menu's last entry
                                                             "\"0\" wait 1 "
                                                             "\"0\" wait 1 snap never");
    EXPECT_EQ(r.status, 0);
    // The last entry ends the program at once: the snap after it is never taken.
    EXPECT_TRUE(r.picture("never").empty());
}

TEST(Startup, SameScriptSameTrace) {
    const std::string keys = std::string(STARTUP_KEYS) + "\"3\" wait 500 \"0\"";
    HeadlessRun a = run_headless(make_test_folder("a"), keys);
    HeadlessRun b = run_headless(make_test_folder("b"), keys);
    EXPECT_EQ(a.trace, b.trace);
    // Two empty traces would also compare equal.
    EXPECT_FALSE(a.trace.empty());
}

TEST(CommandLine, BadInputStopsBeforeAnythingStarts) {
    const std::string folder = make_test_folder("bad");
    write_file_text(folder + "/bad.keys", "Enter\n\"ok\"\nFrob\n");
    mkdir((folder + "/locked").c_str(), 0500);
    // 2 GB of nothing, and no disk: read whole it would take the memory.
    write_file_text(folder + "/huge.keys", "");
    // The size is 2147483648, one more than a 32-bit int holds, hence the shift in off_t.
    ASSERT_EQ(truncate((folder + "/huge.keys").c_str(), off_t{2} << 30), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // /dev/zero has no end and reports no useful size, so its limit has to hold while reading.
    // 2026-02-30 exists in no year, whereas 2023-02-29 fails only because 2023 is not a leap year.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--keys", folder + "/missing.keys"}, "cannot read the key script"},
        {{"--keys", folder + "/bad.keys"}, "line 3: unknown key or command at 'Frob'"},
        {{"--keys", "/dev/zero"}, "/dev/zero is larger than 16 MB"},
        {{"--keys", folder + "/huge.keys"}, "huge.keys is larger than 16 MB"},
        {{"--snapshots", folder + "/locked"}, "cannot write pictures into the folder"},
        {{"--seed", "x"}, "--seed needs a number"},
        {{"--date", "2026-02-30"}, "--date needs a date"},
        {{"--date", "2023-02-29"}, "--date needs a date"},
        {{"--keyboard", "dvorak"}, "--keyboard needs russian or classic"},
    };
    for (const Case& c : cases) {
        if (c.args[0] == "--snapshots" && geteuid() == 0) continue; // root writes anywhere
        HeadlessRun r = run_headless(folder, "", c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
        // One newline means the message is a single line with nothing after it.
        EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1);
    }
}

TEST(CommandLine, ASnapThatCannotBeWrittenIsReported) {
    const std::string folder = make_test_folder("snap");
    mkdir((folder + "/menu.png").c_str(), 0755); // a folder where the picture should go
    HeadlessRun r = run_headless(folder, std::string(STARTUP_KEYS) + "snap menu snap fine");
    // A failed snap is only reported: the script goes on to the next one and the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.stderr_text.find("cannot write the picture"), std::string::npos) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("menu.png"), std::string::npos) << r.stderr_text;
    EXPECT_FALSE(r.picture("fine").empty());
}

TEST(CommandLine, SignalEndsThroughTheOrderlyExit) {
    const std::string folder = make_test_folder("signal");
    write_test_dictionary(folder); // so that the signal finds the main menu
    // The wait far outlasts the test, so it is the signal that ends the run.
    write_file_text(folder + "/keys.txt", "wait 36000000");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        pid_t pid = fork();
        if (pid == 0) {
            // The child leaves by _exit so that it never runs the test program's own exit
            // handlers; 120 and 127 tell a failed chdir from a failed exec.
            if (chdir(folder.c_str()) != 0) _exit(120);
            execl(VK_PROGRAM, VK_PROGRAM, "--headless", "--keys", "keys.txt", (char*)nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        // A process killed by the signal's default action has no exit status, so this must hold
        // before WEXITSTATUS is read.
        ASSERT_TRUE(WIFEXITED(status)) << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0) << sig;
    }
}

} // namespace
