// Placeholder until the music player lands: tunes are silent.
#include "devices/music.h"

void play_tune(char*) {}
void stop_tune() {}
void set_tune_repeats(int16_t) {}
bool tune_playing() {
    return false;
}
