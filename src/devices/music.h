#pragma once
// The music player: tunes in the music macro language, in the background.
#include <cstdint>

void play_tune(char* tune);
void stop_tune();
void set_tune_repeats(int16_t repeats);
bool tune_playing();
