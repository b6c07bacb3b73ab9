#include <gtest/gtest.h>

#include <string>

#include "devices/paste.h"
#include "support/headless_run.h"

namespace {

std::string typed(const char* utf8, bool rom_font, size_t* left_out) {
    std::string s;
    for (const Keystroke& k : pasted_keys(utf8, rom_font, left_out))
        s += k.ascii == 13 ? '|' : char(k.ascii);
    return s;
}

// What cannot be shown where the text goes is left out and counted, never
// turned into another letter: a Latin C is no Cyrillic С, nor К a Latin R.
TEST(Paste, TextBecomesTheKeysOfWhatTheFieldShows) {
    struct Case {
        const char* utf8;
        bool rom_font;
        const char* keys; // | for Enter
        size_t left_out;
    };
    const Case cases[] = {
        {"Кот, ёж.", false, "Rjn^ /;&", 0},
        {"словарь\r\nКОТ\n", false, "ckjdfhm|RJN|", 0},
        {"«да» — нет?", false, "@lf@ - ytn(", 0},
        {"Диск CD-ROM", false, "Lbcr -", 5},
        {"abc 12", false, " 12", 3},
        {"a\tb\xff", false, "", 4}, // a tab and a broken byte are left out too
        {"zima-2.CRS", true, "zima-2.CRS", 0},
        {"Зима.CRS", true, ".CRS", 4},
    };
    for (const Case& c : cases) {
        size_t left_out = 99;
        EXPECT_EQ(typed(c.utf8, c.rom_font, &left_out), c.keys) << c.utf8;
        EXPECT_EQ(left_out, c.left_out) << c.utf8;
    }
}

TEST(Paste, KeysCarryTheirScanCodes) {
    const auto keys = pasted_keys("Д\n", false);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].ascii, 'L');
    EXPECT_EQ(keys[0].scan, 0x26);
    EXPECT_EQ(keys[1].scan, 0x1C);
}

} // namespace

// Ctrl+V at the clue prompt: the Latin letters are left out of the clue, with
// one beep and a note of how many at the end of the status line.
TEST(PasteSession, AClueKeepsWhatItCanShowAndSaysHowManyWereLeftOut) {
    const std::string folder = make_test_folder("paste");
    HeadlessRun r = run_headless(folder, std::string(STARTUP_KEYS) +
                                             "\"11\" \"lbcr\" Enter paste \"Диск CD-ROM\" "
                                             "Enter Esc \"00\"");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string dsc = read_file_text(folder + "/WORDS.DSC");
    EXPECT_NE(dsc.find(std::string("Lbcr -\0", 7)), std::string::npos);
    const int note = r.trace_find(" own \"~ghjgeotyj 5`\"");
    ASSERT_GE(note, 0);
    int beeps = 0;
    for (const std::string& line : r.trace) beeps += line.find(" tone 1000") != std::string::npos;
    EXPECT_EQ(beeps, 1);
}
