/*
 * Defines the program-wide values; sound starts on, no library open.
 */
#include "shell/program_state.h"

bool sound_on = true;
DateStamp today;
char clue_format[16];
char text_buffer[128];
FILE* library_file = nullptr;
bool library_present = false;
