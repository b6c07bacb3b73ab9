#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/glyph_tables.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "devices/text_mode.h"
#include "support/headless_run.h"
#include "support/test_machine.h"
#include "title/flying_letters.h"
#include "title/title_screen.h"

namespace {

const char NAME[] = "VELDORANKIS";
const char CREDITS[] = "Crossword composer: press any key";

// Cells counted from 1, as the title screen counts them.
TextCell cell(int x, int y) {
    return text_get(y - 1, x - 1);
}

TextCell fill_cell(int x, int y) {
    return TextCell{uint8_t(NAME[((y - 1) * 80 + (x - 1)) % 11]), 0x08};
}

// The name around the edge, clockwise from the top left corner; 0 when (x, y)
// is not on the border.
char border_char(int x, int y, const char* text) {
    if (y == 1) return text[(x - 1) % 11];
    if (x == 80 && y <= 24) return text[(y - 2) % 11];
    if (y == 24) return text[(79 - x) % 11];
    if (x == 1 && y <= 23) return text[(23 - y) % 11];
    return 0;
}

bool same(TextCell a, TextCell b) {
    return a.ch == b.ch && a.attr == b.attr;
}

::testing::AssertionResult shows(int x, int y, TextCell want) {
    TextCell got = cell(x, y);
    if (same(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cell (" << x << ", " << y << ") holds '" << char(got.ch) << "' 0x" << std::hex
           << int(got.attr) << ", not '" << char(want.ch) << "' 0x" << int(want.attr);
}

// The screen as the border leaves it: the name all over, the border in
// white on blue, the credits at the foot.
void expect_fresh_screen() {
    for (int y = 1; y <= 24; ++y)
        for (int x = 1; x <= 80; ++x) {
            char b = border_char(x, y, NAME);
            EXPECT_TRUE(shows(x, y, b ? TextCell{uint8_t(b), 0x1F} : fill_cell(x, y)));
        }
    for (int x = 1; x <= 80; ++x)
        EXPECT_TRUE(shows(x, 25, x <= 33 ? TextCell{uint8_t(CREDITS[x - 1]), 0x0E} : TextCell{}));
}

class Title : public ::testing::Test {
  protected:
    HeadlessMachine* m = nullptr;
    void start(const std::string& script, int clock_seconds = 0) {
        m = &install_test_machine(script);
        leave_graphics();
        // The title seeds the generator from the time of day.
        if (clock_seconds) m->wait_ms(uint32_t(clock_seconds) * 1000);
    }
};

TEST_F(Title, AKeyBeforeTheFirstFlightEndsItAfterTheBorder) {
    start("ahead \"x\"");
    show_title_screen();
    expect_fresh_screen();
    EXPECT_EQ(m->now_ms(), 0u);
    // The key is left for start-up to discard.
    ASSERT_TRUE(key_waiting());
    Keystroke k;
    ASSERT_TRUE(key_read(k));
    EXPECT_EQ(k.ascii, 'x');
}

TEST_F(Title, AKeyDuringTheFlightsLetsThePlacedLettersFlyHome) {
    // The key comes after the third letter has landed at (28, 7), (30, 7),
    // (32, 7). The letters then fly to their start cells or, in some cycles,
    // all to the cells from (67, 24) on; different clocks give both.
    bool seen_home = false, seen_corner = false;
    for (int seconds = 0; seconds < 12; ++seconds) {
        start("wait 700 \"x\"", seconds);
        const uint64_t t0 = m->now_ms();
        show_title_screen();
        const bool corner = cell(67, 24).attr == 0x0C;
        (corner ? seen_corner : seen_home) = true;
        int longest = 0;
        for (int i = 0; i < 3; ++i) {
            const int sx = 12 + i, tx = 28 + 2 * i;
            const int hx = corner ? 67 + i : sx, hy = corner ? 24 : 1;
            EXPECT_TRUE(shows(tx, 7, fill_cell(tx, 7))) << seconds;
            EXPECT_TRUE(shows(hx, hy, TextCell{uint8_t(NAME[i]), 0x0C})) << seconds;
            if (corner) {
                EXPECT_TRUE(shows(sx, 1, TextCell{uint8_t(NAME[(sx - 1) % 11]), 0x4F}));
            }
            longest = std::max(longest, std::max(std::abs(hx - tx), std::abs(hy - 7)));
        }
        EXPECT_TRUE(shows(15, 1, TextCell{uint8_t(NAME[14 % 11]), 0x1F}));
        // Three flights of 300, 294 and 288 ms over 17, 18 and 19 cells, in
        // whole milliseconds a cell; then one 16 ms frame (50 / 3) a step home.
        const uint64_t flights = 1 + 17 * 17 + 16 * 18 + 15 * 19;
        EXPECT_NEAR(double(m->now_ms() - t0), double(flights + 16 * longest), 2.0) << seconds;
        Keystroke k;
        EXPECT_TRUE(key_waiting());
        EXPECT_TRUE(key_read(k));
    }
    EXPECT_TRUE(seen_home);
    EXPECT_TRUE(seen_corner);
}

TEST_F(Title, LettersFlyHomeHiddenWhereAnotherLetterStands) {
    start("");
    text_clear();
    const TextCell bg{'.', 0x08};
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) title_put(x, y, bg);
    auto letter = [&](char ch, int x, int y, int hx, int hy, TextCell under) {
        FlyingLetter f;
        f.letter = uint8_t(ch);
        f.x = uint8_t(x), f.y = uint8_t(y);
        f.home_x = uint8_t(hx), f.home_y = uint8_t(hy);
        f.under = under;
        title_put(x, y, TextCell{uint8_t(ch), 0x0C});
        return f;
    };
    // Most recent first: B landed on A's cell and covers it. C starts next to
    // them and its first step goes into that cell while A still stands there.
    // X, Y and Z share one home: the nearest (Y) arrives first.
    FlyingLetter a = letter('A', 30, 10, 30, 2, bg);
    FlyingLetter b = letter('B', 30, 10, 30, 20, TextCell{'A', 0x0C});
    FlyingLetter c = letter('C', 29, 10, 40, 10, bg);
    FlyingLetter x = letter('X', 60, 20, 67, 24, bg);
    FlyingLetter y = letter('Y', 67, 21, 67, 24, bg);
    FlyingLetter z = letter('Z', 50, 10, 67, 24, bg);
    FlyingLetter all[] = {b, c, a, x, y, z};
    fly_letters_home(all, 6, 50);

    for (int yy = 1; yy <= 25; ++yy)
        for (int xx = 1; xx <= 80; ++xx) {
            TextCell want = bg;
            if (xx == 30 && yy == 2) want = {'A', 0x0C};
            if (xx == 30 && yy == 20) want = {'B', 0x0C};
            if (xx == 40 && yy == 10) want = {'C', 0x0C};
            if (xx == 67 && yy == 24) want = {'Y', 0x0C};
            EXPECT_TRUE(shows(xx, yy, want));
        }
    EXPECT_FALSE(all[4].hidden);
    EXPECT_TRUE(all[3].hidden);
    EXPECT_TRUE(all[5].hidden);
    // 50 / 6 = 8 ms a frame; the longest way home (Z) takes 17 steps.
    EXPECT_NEAR(double(m->now_ms()), 8 * 17, 1.0);
}

// The 8 x 14 cell at (x, y) of a text-mode picture shows ch in attr.
::testing::AssertionResult picture_shows(const std::vector<uint8_t>& pic, int x, int y, uint8_t ch,
                                         uint8_t attr) {
    for (int gy = 0; gy < 14; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            bool on = pc_font_8x14[ch * 14 + gy] & (0x80 >> gx);
            uint8_t want = on ? attr & 15 : attr >> 4;
            uint8_t got = pixel_at(pic, (x - 1) * 8 + gx, (y - 1) * 14 + gy);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "cell (" << x << ", " << y << ") pixel " << gx << "," << gy << " is "
                       << int(got) << ", not " << int(want);
        }
    return ::testing::AssertionSuccess();
}

TEST(TitleSession, SnapsOfTheBorderTheFlightsAndTheReturn) {
    // Snaps come at the title's looks at the keyboard: before the flights,
    // after each letter, and before each flash of the credits.
    HeadlessRun r =
        run_headless(make_test_folder("title"), "wait 1\nsnap border\nwait 1000\nsnap flight\n"
                                                "wait 11500\nsnap home\nSpace\nwait 10\n");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    std::vector<uint8_t> border = r.picture("border"), flight = r.picture("flight"),
                         home = r.picture("home");
    ASSERT_FALSE(border.empty());
    ASSERT_FALSE(flight.empty());
    ASSERT_FALSE(home.empty());

    for (int y = 1; y <= 24; ++y)
        for (int x = 1; x <= 80; ++x) {
            char b = border_char(x, y, NAME);
            TextCell want = b ? TextCell{uint8_t(b), 0x1F} : fill_cell(x, y);
            EXPECT_TRUE(picture_shows(border, x, y, want.ch, want.attr));
        }
    for (int x = 1; x <= 33; ++x)
        EXPECT_TRUE(picture_shows(border, x, 25, uint8_t(CREDITS[x - 1]), 0x0E));

    // Four letters have flown by 1 s: their start cells turned red, and they
    // stand at (28, 7), (30, 7), (32, 7), (34, 7).
    for (int x = 12; x <= 16; ++x)
        EXPECT_TRUE(picture_shows(flight, x, 1, uint8_t(NAME[(x - 1) % 11]), x < 16 ? 0x4F : 0x1F));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(picture_shows(flight, 28 + 2 * i, 7, uint8_t(NAME[i]), 0x0C));
    EXPECT_TRUE(picture_shows(flight, 36, 7, fill_cell(36, 7).ch, 0x08));

    // After the 88 flights, the welcome border and the flight home, as the
    // credits first flash: every letter is home, the crossword is gone.
    const bool corner = picture_shows(home, 67, 24, 'V', 0x0C);
    for (int i = 0; i < 11; ++i) {
        if (corner) {
            EXPECT_TRUE(picture_shows(home, 67 + i, 24, uint8_t(NAME[i]), 0x0C));
        } else {
            EXPECT_TRUE(picture_shows(home, 12 + i, 1, uint8_t(NAME[i]), 0x0C));  // flight 1
            EXPECT_TRUE(picture_shows(home, 80, 2 + i, uint8_t(NAME[i]), 0x0C));  // flight 8
            EXPECT_TRUE(picture_shows(home, 1, 23 - i, uint8_t(NAME[i]), 0x0C));  // flight 6
            EXPECT_TRUE(picture_shows(home, 56 + i, 24, uint8_t(NAME[i]), 0x0C)); // flight 7
        }
        EXPECT_TRUE(picture_shows(home, 28 + 2 * i, 7, fill_cell(28 + 2 * i, 7).ch, 0x08));
        EXPECT_TRUE(picture_shows(home, 42, 12 + i, fill_cell(42, 12 + i).ch, 0x08));
    }
    const char welcome[] = " Welcome ! ";
    EXPECT_TRUE(picture_shows(home, 3, 1, uint8_t(welcome[2]), 0x1F));
    EXPECT_TRUE(picture_shows(home, 80, 20, uint8_t(border_char(80, 20, welcome)), 0x1F));
    for (int x = 1; x <= 33; ++x)
        EXPECT_TRUE(picture_shows(home, x, 25, uint8_t(CREDITS[x - 1]), 0x0E ^ 0xEE));
}

} // namespace
