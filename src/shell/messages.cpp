/*
 * Text output for the two areas inside the screen frame. Formatted text goes through one shared
 * buffer, which cuts it at 139 characters, and is then drawn; show_message wipes the status line
 * first, while print_at draws over what is there.
 */
#include "shell/messages.h"

#include <cstdarg>
#include <cstdio>

#include "devices/screen.h"

namespace {
char format_buffer[FORMAT_BUFFER_SIZE];
}

void clear_status_line() {
    set_colour(0);
    fill_rect(1, 331, 638, 348);
    // The text that show_message draws next relies on this colour.
    set_colour(15);
}

void clear_work_area() {
    set_colour(0);
    fill_rect(1, 1, 638, 329);
    set_colour(15);
}

void print_at(int x, int y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(format_buffer, sizeof format_buffer, format, args);
    va_end(args);
    move_to(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    draw_text(format_buffer);
}

KeyCode show_message(const char* format, ...) {
    clear_status_line();
    va_list args;
    va_start(args, format);
    std::vsnprintf(format_buffer, sizeof format_buffer, format, args);
    va_end(args);
    move_to(STATUS_TEXT_X, STATUS_TEXT_Y);
    draw_text(format_buffer);
    return wait_key();
}
