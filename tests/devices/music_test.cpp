#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/tunes.h"
#include "devices/music.h"
#include "devices/timer.h"
#include "platform/machine.h"

namespace {

// A machine whose timer ticks only when the test says so, and which remembers
// the speaker's and the timer's settings.
class TickMachine final : public Machine {
  public:
    uint32_t speaker = 0; // divisor, 0 while off
    uint32_t timer_divisor = DEFAULT_TIMER_DIVISOR;
    TimerHandler handler = nullptr;

    bool key_look() override { return false; }
    bool key_take(Keystroke&) override { return false; }
    void key_flush() override {}
    void set_keyboard_filter(KeyboardFilter) override {}
    void mouse_take_motion(int& dx, int& dy) override { dx = dy = 0; }
    uint8_t mouse_buttons() override { return 0; }
    void set_timer_handler(TimerHandler h) override { handler = h; }
    void set_timer_divisor(uint32_t d) override { timer_divisor = d; }
    void speaker_on(uint32_t d) override { speaker = d; }
    void speaker_off() override { speaker = 0; }
    uint64_t now_ms() override { return 0; }
    void wait_ms(uint32_t) override {}
    void wait_retrace() override {}
    void set_picture_source(PictureSource) override {}
    void set_text_mode(bool) override {}
    void printer_write(const uint8_t*, size_t) override {}
    CalendarDate date() override { return {}; }
    uint32_t seconds_of_day() override { return 0; }
    bool quit_requested() override { return false; }
};

int chain_ticks = 0;
void count_chain_tick() {
    ++chain_ticks;
}

// Divisor of the tone for table value v at octave index k.
uint32_t tone(uint32_t v, int k) {
    return 0x120000 / (v >> (8 - k));
}
const uint32_t C5 = tone(16744, 4); // 1127: about 1,059 Hz

// What the speaker did, tick by tick: runs of (divisor, ticks).
using Runs = std::vector<std::pair<uint32_t, int>>;

class Music : public ::testing::Test {
  protected:
    TickMachine* m = nullptr;

    void SetUp() override {
        auto owned = std::make_unique<TickMachine>();
        m = owned.get();
        set_machine(std::move(owned));
        start_timer_chain();
        chain_ticks = 0;
        set_user_tick_hook(count_chain_tick);
    }
    void TearDown() override {
        stop_tune();
        set_user_tick_hook(nullptr);
        set_machine(nullptr);
    }

    void tick() { m->handler(); }

    // Ticks until the player gives the timer back (at most limit ticks);
    // returns the speaker's runs and, in stop_tick, the tick that ended it.
    Runs play(char* tune, int16_t repeats = 1, int limit = 5000, int* stop_tick = nullptr) {
        set_tune_repeats(repeats);
        play_tune(tune);
        return record(limit, stop_tick);
    }
    Runs record(int limit, int* stop_tick = nullptr) {
        Runs runs;
        int n = 0;
        while (tune_playing() && n < limit) {
            tick();
            ++n;
            if (!tune_playing()) break;
            if (!runs.empty() && runs.back().first == m->speaker)
                ++runs.back().second;
            else
                runs.push_back({m->speaker, 1});
        }
        if (stop_tick) *stop_tick = n;
        return runs;
    }
    Runs play_text(const char* text, int16_t repeats = 1) {
        std::vector<char> buf(text, text + std::strlen(text) + 1);
        return play(buf.data(), repeats);
    }
};

TEST_F(Music, QuarterNoteAtTheDefaultsThenTheTimerIsGivenBack) {
    char tune[] = "T120L4C";
    set_tune_repeats(1);
    play_tune(tune);
    EXPECT_TRUE(tune_playing());
    EXPECT_EQ(m->timer_divisor, 16384u); // 72.8 ticks a second
    int stop = 0;
    Runs runs = record(1000, &stop);
    EXPECT_EQ(runs, (Runs{{C5, 39}, {0, 6}}));
    EXPECT_EQ(C5, 1127u);
    EXPECT_NEAR(PIT_HZ / double(C5), 1059, 1);
    EXPECT_EQ(stop, 46);
    EXPECT_EQ(m->timer_divisor, DEFAULT_TIMER_DIVISOR);
    EXPECT_EQ(m->speaker, 0u);
    EXPECT_FALSE(timer_taken_over());
}

TEST_F(Music, CompactionUpperCasesAndDropsSeparators) {
    struct Case {
        const char* text;
        const char* compact;
    };
    const Case cases[] = {
        {"c d e+", "CDE+"},
        {"CDE+", "CDE+"},
        {"t120, l8; c#\td", "T120L8C+D"},
        {"C{a comment}D", "CD"},
        {"C{unclosed DE", "C"},
        {"\xC3\xE4", "CD"}, // bit 7 is cleared first
        {"|}~", "\\]^"},
    };
    for (const Case& c : cases) {
        std::vector<char> buf(c.text, c.text + std::strlen(c.text) + 1);
        set_tune_repeats(1);
        play_tune(buf.data());
        EXPECT_STREQ(buf.data(), c.compact) << c.text;
        stop_tune();
        // The compact form stays as it is when played again.
        play_tune(buf.data());
        EXPECT_STREQ(buf.data(), c.compact) << c.text;
        stop_tune();
    }
    EXPECT_EQ(play_text("c d e+"), play_text("CDE+"));
}

TEST_F(Music, NotesLengthsAndSettings) {
    const uint32_t D5 = tone(18792, 4), DS5 = tone(19912, 4), E5 = tone(21096, 4);
    struct Case {
        const char* text;
        Runs runs;
    };
    const Case cases[] = {
        {"CDE+", {{C5, 39}, {0, 6}, {D5, 39}, {0, 6}, {E5, 39}, {0, 6}}},
        {"E", {{DS5, 39}, {0, 6}}}, // E is the table's D sharp
        {"F-", {{E5, 39}, {0, 6}}},
        {"C+-8", {{C5, 20}, {0, 3}}},
        {"C-", {{tone(15752, 4), 39}, {0, 6}}},
        {"B+", {{tone(32566, 4), 39}, {0, 6}}},
        {"O3C", {{tone(16744, 2), 39}, {0, 6}}},
        {"O7B", {{tone(31616, 6), 39}, {0, 6}}},
        {"O1C", {{tone(16744, 0), 39}, {0, 6}}},
        // Out of range: the setting stays.
        {"O8C", {{C5, 39}, {0, 6}}},
        {"O0C", {{C5, 39}, {0, 6}}},
        {"L0C", {{C5, 39}, {0, 6}}},
        {"L65C", {{C5, 39}, {0, 6}}},
        {"T31C", {{C5, 39}, {0, 6}}},
        {"C0", {{C5, 39}, {0, 6}}},
        {"C65", {{C5, 39}, {0, 6}}},
        // Numbers are taken modulo 256: L257 is L1 (256 units: 153 + 22 ticks).
        {"L257C", {{C5, 153}, {0, 22}}},
        {"C257", {{C5, 153}, {0, 22}}},
        // Dots: 96 units, then 144.
        {"C4.", {{C5, 58}, {0, 9}}},
        {"C4..", {{C5, 86}, {0, 13}}},
        {"L8C4", {{C5, 39}, {0, 6}}},
        {"T255C", {{C5, 1}, {0, 1}}},
        {"T32C", {{C5, 63}, {0, 9}}},
        // Articulation: legato leaves no gap, staccato a quarter.
        {"MLC", {{C5, 44}}},
        {"MSC", {{C5, 33}, {0, 11}}},
        {"MSMNC", {{C5, 39}, {0, 6}}},
        {"MXC", {{C5, 39}, {0, 6}}},
        {"CM", {{C5, 39}, {0, 6}}},
        {"C{DE}", {{C5, 39}, {0, 6}}},
        // Rests keep the speaker off; stray bytes are skipped.
        {"P4C", {{0, 45}, {C5, 39}, {0, 6}}},
        {"R8", {{0, 23}}},
        {"3+.X!C", {{C5, 39}, {0, 6}}},
        {"", {}},
        {"T200L8", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(play_text(c.text), c.runs) << c.text;
}

TEST_F(Music, RepeatsAndStop) {
    int stop = 0;
    char once[] = "C";
    EXPECT_EQ(play(once, 2, 5000, &stop), (Runs{{C5, 39}, {0, 7}, {C5, 39}, {0, 6}}));
    EXPECT_EQ(stop, 92); // the repetition starts after one silent tick
    // Counts of 0 or below play once.
    EXPECT_EQ(play(once, 0), (Runs{{C5, 39}, {0, 6}}));
    EXPECT_EQ(play(once, -5), (Runs{{C5, 39}, {0, 6}}));
    // An empty tune takes one tick a repetition.
    char empty[] = "";
    play(empty, 3, 5000, &stop);
    EXPECT_EQ(stop, 3);

    char tune[] = "CDE+";
    set_tune_repeats(1000);
    play_tune(tune);
    for (int i = 0; i < 20000; ++i) tick();
    EXPECT_TRUE(tune_playing());
    EXPECT_EQ(m->timer_divisor, 16384u);
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_NE(m->speaker, 0u);
    stop_tune();
    EXPECT_FALSE(tune_playing());
    EXPECT_EQ(m->speaker, 0u);
    EXPECT_EQ(m->timer_divisor, DEFAULT_TIMER_DIVISOR);
    EXPECT_FALSE(timer_taken_over());
    stop_tune(); // nothing plays: nothing happens
    EXPECT_FALSE(tune_playing());

    // Raising the count while the tune plays takes effect at once.
    set_tune_repeats(1);
    play_tune(once);
    for (int i = 0; i < 10; ++i) tick();
    set_tune_repeats(2);
    record(5000, &stop);
    EXPECT_EQ(stop, 92 - 10);
}

TEST_F(Music, ANewTuneWhilePlayingGoesOnFromTheNextEvent) {
    char first[] = "T200L8MS O3 CDEFGAB";
    char second[] = "D";
    set_tune_repeats(2);
    play_tune(first);
    tick(); // C sounds for 7 ticks (T200, staccato eighth), then 3 silent
    EXPECT_EQ(m->speaker, tone(16744, 2));
    for (int i = 0; i < 3; ++i) tick();
    play_tune(second); // the current note is silenced but keeps its time
    EXPECT_EQ(m->speaker, 0u);
    EXPECT_STREQ(second, "D");
    int stop = 0;
    Runs runs = record(5000, &stop);
    // 3 ticks left of C and 3 of its gap; then D with the old settings
    // (T200, L8, staccato, O3), twice, as two plays were still to go.
    const uint32_t D3 = tone(18792, 2);
    EXPECT_EQ(runs, (Runs{{0, 6}, {D3, 7}, {0, 4}, {D3, 7}, {0, 3}}));
    EXPECT_EQ(stop, 6 + 7 + 4 + 7 + 3 + 1);
}

TEST_F(Music, EveryFourthTickGoesOnToTheSystemTick) {
    char tune[] = "L1CCCC";
    set_tune_repeats(1000);
    play_tune(tune);
    for (int i = 0; i < 728; ++i) tick(); // ten seconds of tune
    EXPECT_EQ(chain_ticks, 182);          // the 18.2 Hz tick keeps its pace
    stop_tune();
    chain_ticks = 0;
    for (int i = 0; i < 10; ++i) tick(); // and has the timer to itself again
    EXPECT_EQ(chain_ticks, 10);
}

TEST_F(Music, TheProgramsTunesBeginWithTheirSettingsAndEnd) {
    struct Case {
        char* tune;
        const char* settings;
    };
    const Case cases[] = {
        {title_tune, "T180MLL8"},        {greeting_tune, "T200L8"},
        {completion_tune, "T200L8O3"},   {generator_tune, "T132L8O2MS"},
        {generator_done_tune, "T200L8"},
    };
    for (const Case& c : cases) {
        int stop = 0;
        Runs runs = play(c.tune, 1, 20000, &stop);
        EXPECT_EQ(std::string(c.tune).rfind(c.settings, 0), 0u) << c.tune;
        EXPECT_LT(stop, 20000) << c.tune;
        int notes = 0;
        for (auto [divisor, ticks] : runs) {
            if (divisor == 0) continue;
            ++notes;
            // Within the speaker's comfortable range: about 100 Hz to 1.1 kHz.
            EXPECT_GE(PIT_HZ / divisor, 100u) << c.tune;
            EXPECT_LE(PIT_HZ / divisor, 1100u) << c.tune;
        }
        EXPECT_GE(notes, 3) << c.tune;
    }
}

} // namespace
