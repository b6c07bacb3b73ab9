#include "title/flying_letters.h"

#include <cstdlib>

#include "devices/screen.h"
#include "devices/speaker.h"

namespace {
int8_t sign(int v) {
    return static_cast<int8_t>(v > 0 ? 1 : v < 0 ? -1 : 0);
}
} // namespace

void LineStep::start(int x1, int y1, int x2, int y2) {
    const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
    x_major = ax >= ay;
    major = static_cast<int16_t>(x_major ? ax : ay);
    minor = static_cast<int16_t>(x_major ? ay : ax);
    error = static_cast<int16_t>(major / 2); // rounds the shorter axis to the nearest cell
    steps_left = major;
    dx = sign(x2 - x1);
    dy = sign(y2 - y1);
}

void LineStep::step(int& x, int& y) {
    --steps_left;
    error = static_cast<int16_t>(error + minor);
    bool side = error >= major && minor > 0;
    if (side) error = static_cast<int16_t>(error - major);
    if (x_major) {
        x += dx;
        if (side) y += dy;
    } else {
        y += dy;
        if (side) x += dx;
    }
}

int walk_cells(int x1, int y1, int x2, int y2) {
    const int ax = std::abs(x2 - x1), ay = std::abs(y2 - y1);
    return (ax > ay ? ax : ay) + 1;
}

TextCell title_cell(int x, int y) {
    return text_get(y - 1, x - 1);
}
void title_put(int x, int y, TextCell c) {
    text_put(y - 1, x - 1, c.ch, c.attr);
}

void pause_ms(int ms) {
    if (ms > 0) wait_ms(static_cast<uint32_t>(ms));
}

void fly_letters_home(FlyingLetter* letters, int count, int line_time) {
    if (count <= 0) return;
    // How many letters stand on each cell: overlapping letters at the start
    // must not let a third one in while one of them is still there.
    uint8_t held[TEXT_ROWS + 1][TEXT_COLUMNS + 1] = {};
    int moving = 0;
    for (int i = 0; i < count; ++i) {
        FlyingLetter& f = letters[i];
        f.walk.start(f.x, f.y, f.home_x, f.home_y);
        if (!f.hidden) ++held[f.y][f.x];
        if (f.walk.steps_left > 0) ++moving;
    }
    // With more letters than milliseconds the frame wait comes to 0; then a
    // frame lasts until the next retrace, so that every step is seen.
    const int frame_wait = line_time / count;
    while (moving > 0) {
        for (int i = 0; i < count; ++i) {
            FlyingLetter& f = letters[i];
            if (f.walk.steps_left <= 0) continue;
            if (!f.hidden) {
                title_put(f.x, f.y, f.under);
                --held[f.y][f.x];
            }
            int x = f.x, y = f.y;
            f.walk.step(x, y);
            f.x = static_cast<uint8_t>(x);
            f.y = static_cast<uint8_t>(y);
            if (held[y][x] > 0) {
                f.hidden = true;
            } else {
                f.hidden = false;
                f.under = title_cell(x, y);
                title_put(x, y, TextCell{f.letter, FLYING_ATTR});
                ++held[y][x];
            }
            if (f.walk.steps_left <= 0) --moving;
        }
        if (frame_wait > 0)
            pause_ms(frame_wait);
        else
            wait_retraces(1);
    }
}
