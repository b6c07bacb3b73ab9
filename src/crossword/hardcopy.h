#pragma once
// The printer hardcopy of the work area: an ESC/P bit image, band by band.
#include <cstdint>

// The output device of the crossword outputs: false the screen only, true
// the screen and the printer.
extern bool output_to_printer;

// Ink rule: every colour prints black except these four.
inline constexpr bool is_ink_colour(uint8_t colour) {
    return colour != 0 && colour != 1 && colour != 4 && colour != 5;
}

// One byte to the printer (collected and sent a printed line at a time).
void send_printer_byte(uint8_t b);

// The hardcopy of screen columns 1..638 and rows 1..328 in a closed frame;
// Esc between bands ends it early. False when the printer target failed:
// its message has been shown, and the output that called it should end.
bool print_screen();
