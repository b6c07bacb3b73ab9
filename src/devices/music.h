#pragma once
// The music player: tunes in the music macro language, in the background.
// The player runs on the timer tick (72.8 Hz while a tune plays) and drives
// the speaker; the program only starts, replaces and stops tunes.
#include <cstdint>

// Rewrites the tune in place into its compact form and starts it. While a
// tune plays, the player goes on with this string from its next event,
// keeping octave, lengths, tempo, articulation and repetitions.
void play_tune(char* tune);
// Silences the speaker and gives the timer back at once.
void stop_tune();
// Plays still to go, counting the current one (1 when count <= 0); also for
// a tune that is playing.
void set_tune_repeats(int16_t repeats);
bool tune_playing();
