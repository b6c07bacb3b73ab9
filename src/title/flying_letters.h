#pragma once
// The moving parts of the title screen: straight walks over text cells and
// the letters that fly them. Cells are counted from 1: x 1..80, y 1..25.
#include <cstdint>

#include "devices/text_mode.h"

// Light red on black: a letter in flight.
inline constexpr uint8_t FLYING_ATTR = 0x0C;

// A straight walk from one cell to another, one cell a step along the longer
// axis and along the shorter one when the error passes the longer length.
struct LineStep {
    int16_t error = 0, major = 0, minor = 0, steps_left = 0;
    int8_t dx = 0, dy = 0; // unit steps
    bool x_major = true;

    void start(int x1, int y1, int x2, int y2);
    void step(int& x, int& y); // to the next cell; only while steps_left > 0
};

// Number of cells a walk visits, both ends included.
int walk_cells(int x1, int y1, int x2, int y2);

// Calls visit(x, y, n) for each cell of the walk, n counting from 1, and waits
// line_time / cells ms after each, so that any walk lasts about line_time ms.
template <class Visit> void walk_line(int x1, int y1, int x2, int y2, int line_time, Visit&& visit);

struct FlyingLetter {
    TextCell under; // what the letter covers and gives back when it moves on
    LineStep walk;
    bool hidden = false;  // passing over a cell that another letter holds
    uint8_t letter = 0;   // the character it shows
    uint8_t x = 0, y = 0; // its cell
    uint8_t home_x = 0, home_y = 0;
};

TextCell title_cell(int x, int y);
void title_put(int x, int y, TextCell c);

// All letters fly home at once, one step each a frame; a letter meeting a
// cell another letter holds goes on hidden until it finds a free one. Letters
// that overlap at the start must be given most recent first, so that each
// gives back what the one below it covered.
void fly_letters_home(FlyingLetter* letters, int count, int line_time);

void pause_ms(int ms);

template <class Visit>
void walk_line(int x1, int y1, int x2, int y2, int line_time, Visit&& visit) {
    const int cells = walk_cells(x1, y1, x2, y2);
    const int pause = line_time / cells;
    LineStep s;
    s.start(x1, y1, x2, y2);
    int x = x1, y = y1;
    for (int n = 1; n <= cells; ++n) {
        visit(x, y, n);
        pause_ms(pause);
        if (s.steps_left > 0) s.step(x, y);
    }
}
