// Quitting with a composed crossword that no file holds asks first: from the
// main menu's last entry and from the window's close button.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "composition/fixture_dictionary.h"
#include "support/headless_run.h"

namespace {

const char QUESTION[] = "10 336 15 own \"Rhjccdjhl yt cj[hfyty^ dsqnb ( ~Lf\\\\Ytn`\"";

// From the main menu: the composition menu, grid 4 filled, back to the main menu.
const std::string FILL = "\"2\" wait 1 \"1\" wait 1 \"4\" Enter wait 1 \"5\" wait 60000 "
                         "\"0\" wait 1 snap before ";

std::string fill_folder(const std::string& name) {
    const std::string folder = make_test_folder(name);
    write_file_text(
        folder + "/GRATING.NET",
        read_file_text(std::string(VK_SOURCE_DIR) + "/tests/composition/fixtures/GRATING.NET"));
    fixture::Sections words;
    fixture::fill_dictionary_words(words);
    EXPECT_TRUE(fixture::write_dictionary(folder + "/WORDS", words));
    return folder;
}

int count_of(const HeadlessRun& r, const std::string& line) {
    int n = 0;
    for (const std::string& t : r.trace) n += t.find(line) != std::string::npos;
    return n;
}

TEST(QuitQuestion, AsksBeforeAnUnsavedCrosswordIsLost) {
    struct Case {
        const char* name;
        const char* keys; // after the fill, at the main menu
        int questions;
        bool stayed; // the snap "after" was taken: the program went on
    };
    const Case cases[] = {
        {"menu_yes", "\"0\" wait 1 \"L\" snap after", 1, false},
        {"menu_lower", "\"0\" wait 1 \"l\" snap after", 1, false},
        {"menu_no", "\"0\" wait 1 \"x\" snap after", 1, true},
        {"menu_esc", "\"0\" wait 1 Esc snap after", 1, true},
        {"close_yes", "close \"L\" snap after", 1, false},
        {"close_no", "close \"n\" snap after", 1, true},
        {"close_twice", "close close snap after", 1, false},
        {"menu_then_close", "\"0\" wait 1 close snap after", 1, false},
        {"no_then_yes", "\"0\" wait 1 \"x\" snap after \"0\" wait 1 \"L\" snap never", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun r = run_headless(fill_folder(c.name), STARTUP_KEYS + FILL + c.keys);
        ASSERT_EQ(r.status, 0) << r.stderr_text;
        EXPECT_GE(r.trace_find("10 336 15 own \"UJNJDJ !\""), 0); // the fill ended
        EXPECT_EQ(count_of(r, QUESTION), c.questions);
        EXPECT_TRUE(r.picture("never").empty());
        const auto after = r.picture("after");
        EXPECT_EQ(after.empty(), !c.stayed);
        if (after.empty()) continue;
        // Declined: the status line is given back as it was, the menu is up.
        const auto before = r.picture("before");
        ASSERT_FALSE(before.empty());
        for (int y = 331; y <= 348; ++y)
            for (int x = 1; x <= 638; ++x)
                ASSERT_EQ(pixel_at(after, x, y), pixel_at(before, x, y)) << x << "," << y;
        EXPECT_EQ(pixel_at(after, 19, 10), 15);
    }
}

TEST(QuitQuestion, NothingToLoseEndsAtOnce) {
    for (const char* keys : {"\"0\" wait 1 snap never", "close snap never"}) {
        SCOPED_TRACE(keys);
        const HeadlessRun r =
            run_headless(make_test_folder("nothing"), std::string(STARTUP_KEYS) + keys);
        ASSERT_EQ(r.status, 0) << r.stderr_text;
        EXPECT_EQ(count_of(r, "Rhjccdjhl yt cj[hfyty"), 0);
        EXPECT_TRUE(r.picture("never").empty());
    }
}

TEST(QuitQuestion, ASignalEndsWithoutAsking) {
    const std::string folder = fill_folder("signal");
    write_file_text(folder + "/keys.txt", std::string(STARTUP_KEYS) + FILL + "wait 36000000");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        execl(VK_PROGRAM, VK_PROGRAM, "--headless", "--keys", "keys.txt", "--trace", "trace.txt",
              (char*)nullptr);
        _exit(127);
    }
    // Long enough for the fill to end in most runs; a signal in the middle of
    // it must not ask either.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file_text(folder + "/trace.txt").find("Rhjccdjhl yt cj[hfyty"),
              std::string::npos);
}

} // namespace
