#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

struct Sound {
    uint64_t ms;
    int hz; // 0: off
};

std::vector<Sound> sounds(const HeadlessRun& r) {
    std::vector<Sound> out;
    for (const std::string& line : r.trace) {
        std::istringstream in(line);
        uint64_t ms = 0;
        std::string what;
        if (!(in >> ms >> what)) continue;
        if (what == "tone") {
            int hz = 0;
            in >> hz;
            out.push_back({ms, hz});
        } else if (what == "off") {
            out.push_back({ms, 0});
        }
    }
    return out;
}

// Hz of a note as the trace shows it: octave index k of table value v.
int note_hz(uint32_t v, int k) {
    return int(std::lround(1193182.0 / (0x120000 / (v >> (8 - k)))));
}
double tick_ms(int ticks) {
    return ticks * 16384 * 1000.0 / 1193182;
}

TEST(MusicSession, TheGreetingPlaysAfterStartUp) {
    HeadlessRun r =
        run_headless(make_test_folder("greeting"), std::string(STARTUP_KEYS) + "wait 3000\n");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    std::vector<Sound> s = sounds(r);
    // The menu's tick comes first (2,000 Hz for 10 ms), then the greeting:
    // G, C, E, G (a quarter), E, G (a half) at T200, L8, normal articulation.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0].hz, 2002);
    EXPECT_EQ(s[1].hz, 0);
    EXPECT_EQ(s[1].ms - s[0].ms, 10u);
    struct Note {
        int hz, tone_ticks, gap_ticks;
    };
    const Note greeting[] = {
        {note_hz(25088, 2), 8, 2},  {note_hz(16744, 3), 8, 2}, {note_hz(21096, 3), 8, 2},
        {note_hz(25088, 3), 16, 3}, {note_hz(21096, 3), 8, 2}, {note_hz(25088, 3), 32, 5},
    };
    ASSERT_EQ(s.size(), 2 + 2 * std::size(greeting));
    // The first note sounds at the player's first tick after the tune starts.
    const double start = double(s[2].ms) - tick_ms(1);
    EXPECT_NEAR(start, double(s[0].ms), 2.0);
    int ticks = 1;
    for (size_t i = 0; i < std::size(greeting); ++i) {
        const Sound& on = s[2 + 2 * i];
        const Sound& off = s[3 + 2 * i];
        EXPECT_EQ(on.hz, greeting[i].hz) << i;
        EXPECT_NEAR(double(on.ms), start + tick_ms(ticks), 1.0) << i;
        ticks += greeting[i].tone_ticks;
        EXPECT_EQ(off.hz, 0) << i;
        EXPECT_NEAR(double(off.ms), start + tick_ms(ticks), 1.0) << i;
        ticks += greeting[i].gap_ticks;
    }
}

TEST(MusicSession, F2BeforeStartUpMeansNoTunes) {
    HeadlessRun r = run_headless(make_test_folder("f2"),
                                 "ahead F2\n" + std::string(STARTUP_KEYS) + "wait 3000\n");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(r.trace_find(" tone "), -1);
    // F2 in the menu then switches sound on again: the menu's clicks sound,
    // but no tune is started.
    HeadlessRun on =
        run_headless(make_test_folder("f2-on"),
                     "ahead F2\n" + std::string(STARTUP_KEYS) + "F2\nwait 5\n\"4\"\nwait 1000\n");
    ASSERT_EQ(on.status, 0) << on.stderr_text;
    int clicks = 0;
    for (const Sound& x : sounds(on)) {
        if (x.hz == 0) continue;
        EXPECT_EQ(x.hz, 2002) << x.ms;
        ++clicks;
    }
    EXPECT_GT(clicks, 0);
}

TEST(MusicSession, F2InTheMenuStopsTheTune) {
    HeadlessRun r = run_headless(make_test_folder("stop"),
                                 std::string(STARTUP_KEYS) + "wait 300\nF2\nwait 2000\n");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    std::vector<Sound> s = sounds(r);
    ASSERT_FALSE(s.empty());
    // The third note (E, from about 290 ms) is cut when F2 comes, and nothing
    // sounds after it.
    const Sound& last_tone = s[s.size() - 2];
    EXPECT_EQ(last_tone.hz, note_hz(21096, 3));
    EXPECT_EQ(s.back().hz, 0);
    EXPECT_GE(s.back().ms, 300u);
    EXPECT_LT(s.back().ms, 320u);
    EXPECT_EQ(s.size(), 2u + 6u);
}

} // namespace
