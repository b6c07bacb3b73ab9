#pragma once
#include "shell/keys.h"

// Work area and status line inside the screen frame.
inline constexpr int STATUS_TEXT_X = 10, STATUS_TEXT_Y = 336;
inline constexpr int FORMAT_BUFFER_SIZE = 140;

void clear_status_line();
void clear_work_area();
void print_at(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
KeyCode show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
