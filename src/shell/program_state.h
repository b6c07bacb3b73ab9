#pragma once
// Program-wide values set up at start.
#include <cstdint>
#include <cstdio>

struct DateStamp {
    uint16_t year = 0;
    uint8_t day = 0;
    uint8_t month = 0;
};

extern bool sound_on;
extern DateStamp today;
extern char clue_format[];
// Shared result buffer of the word reads and of input_line and input_word.
extern char text_buffer[128];

// The grid library, open for reading for the whole run.
extern FILE* library_file;
extern bool library_present;
