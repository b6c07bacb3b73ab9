#include "title/title_screen.h"

#include <memory>

#include "data/title_texts.h"
#include "devices/keyboard.h"
#include "shell/random.h"
#include "title/flying_letters.h"

namespace {

constexpr uint8_t FILL_ATTR = 0x08;    // dark grey: the name all over the screen
constexpr uint8_t CREDITS_ATTR = 0x0E; // yellow
constexpr uint8_t BORDER_ATTR = 0x1F;  // white on blue
constexpr uint8_t LAUNCH_ATTR = 0x4F;  // white on red: where a letter took off
constexpr uint8_t FLASH_MASK = 0xEE;
constexpr int LETTER_COUNT = 88; // eight words of the name
constexpr int FLIGHT_TIME = 300;
constexpr int HOME_TIME = 50;
constexpr int L = TITLE_NAME_LENGTH;

struct Flight {
    int sx, sy, sdx, sdy; // start cell of letter i: (sx + i * sdx, sy + i * sdy)
    int tx, ty, tdx, tdy; // its target cell
};

// Across words set their letters two columns apart, down words row by row;
// they cross like the words of a crossword.
constexpr Flight FLIGHTS[8] = {
    {12, 1, 1, 0, 28, 7, 2, 0},   {12, 24, 1, 0, 30, 6, 0, 1}, {34, 1, 1, 0, 20, 11, 2, 0},
    {34, 24, 1, 0, 42, 12, 0, 1}, {56, 1, 1, 0, 40, 13, 2, 0}, {1, 23, 0, -1, 36, 3, 0, 1},
    {56, 24, 1, 0, 28, 16, 2, 0}, {80, 2, 0, 1, 48, 6, 0, 1},
};

void put(int x, int y, uint8_t ch, uint8_t attr) {
    title_put(x, y, TextCell{ch, attr});
}

void set_attr(int x, int y, uint8_t attr) {
    TextCell c = title_cell(x, y);
    c.attr = attr;
    title_put(x, y, c);
}

void warm_up_random() {
    int i = 0;
    int r = random_number();
    while (r % 200 + 100 > i) {
        random_number();
        ++i;
        r = random_number();
    }
}

void draw_background() {
    text_clear();
    for (int k = 0; k < TITLE_CREDITS_LENGTH; ++k)
        put(1 + k, 25, static_cast<uint8_t>(TITLE_CREDITS[k]), CREDITS_ATTR);
    for (int k = 0; k < 24 * TEXT_COLUMNS; ++k)
        put(1 + k % TEXT_COLUMNS, 1 + k / TEXT_COLUMNS, static_cast<uint8_t>(TITLE_NAME[k % L]),
            FILL_ATTR);
    text_set_blink(false); // attribute bit 7 gives bright backgrounds
}

// The four sides, clockwise from the top left corner. Top and bottom keep
// their attributes when keep_ends is set.
void draw_border(const char* text, int line_time, bool keep_ends) {
    auto side = [&](int x1, int y1, int x2, int y2, bool keep) {
        walk_line(x1, y1, x2, y2, line_time, [&](int x, int y, int n) {
            uint8_t ch = static_cast<uint8_t>(text[(n - 1) % L]);
            put(x, y, ch, keep ? title_cell(x, y).attr : BORDER_ATTR);
        });
    };
    side(1, 1, 80, 1, keep_ends);
    side(80, 2, 80, 24, false);
    side(79, 24, 1, 24, keep_ends);
    side(1, 23, 1, 2, false);
}

// Flies one letter from its start cell to its target; the letter gives back
// every cell it leaves.
void fly_letter(FlyingLetter& f, int sx, int sy, int line_time) {
    set_attr(sx, sy, LAUNCH_ATTR);
    TextCell covered{};
    int px = 0, py = 0;
    walk_line(sx, sy, f.x, f.y, line_time, [&](int x, int y, int n) {
        if (n > 1) title_put(px, py, covered);
        covered = title_cell(x, y);
        put(x, y, f.letter, FLYING_ATTR);
        px = x;
        py = y;
    });
    f.under = covered;
}

} // namespace

void show_title_screen() {
    // Records handed out from the top down; the most recent is the lowest.
    auto letters = std::make_unique<FlyingLetter[]>(LETTER_COUNT);
    seed_random_from_clock();
    warm_up_random();
    for (;;) {
        draw_background();
        draw_border(TITLE_NAME, 0, false);
        int line_time = FLIGHT_TIME;
        int next_free = LETTER_COUNT - 1;
        const bool return_home = random_number() % 100 < 65;
        if (key_waiting()) return;

        bool key_in_flight = false;
        for (int w = 0; w < 8 && !key_in_flight; ++w) {
            const Flight& fl = FLIGHTS[w];
            for (int i = 0; i < L; ++i) {
                const int sx = fl.sx + i * fl.sdx, sy = fl.sy + i * fl.sdy;
                FlyingLetter& f = letters[static_cast<size_t>(next_free--)];
                f = FlyingLetter{};
                f.letter = static_cast<uint8_t>(TITLE_NAME[i]);
                f.x = static_cast<uint8_t>(fl.tx + i * fl.tdx);
                f.y = static_cast<uint8_t>(fl.ty + i * fl.tdy);
                f.home_x = static_cast<uint8_t>(return_home ? sx : 67 + i);
                f.home_y = static_cast<uint8_t>(return_home ? sy : 24);
                fly_letter(f, sx, sy, line_time);
                line_time = line_time * 50 / 51;
                if (key_waiting()) {
                    key_in_flight = true;
                    break;
                }
            }
        }
        FlyingLetter* placed = &letters[static_cast<size_t>(next_free + 1)];
        const int placed_count = LETTER_COUNT - 1 - next_free;
        if (key_in_flight) {
            fly_letters_home(placed, placed_count, HOME_TIME);
            return; // the key stays for start-up to discard
        }

        draw_border(TITLE_BORDER_TEXT, FLIGHT_TIME, true);
        pause_ms(1000);
        fly_letters_home(placed, placed_count, HOME_TIME);

        for (int flash = 0; flash < 6; ++flash) {
            for (int k = 0; k < TITLE_CREDITS_LENGTH; ++k) {
                TextCell c = title_cell(1 + k, 25);
                set_attr(1 + k, 25, static_cast<uint8_t>(c.attr ^ FLASH_MASK));
            }
            if (key_waiting()) return;
            pause_ms(250);
        }
    }
}
