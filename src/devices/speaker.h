#pragma once
#include <cstdint>

// A continuous tone; 18 Hz and below are ignored.
void speaker_tone(uint32_t hz);
void speaker_off();
// Sets the tone generator directly (PIT_HZ / divisor Hz); the music player uses it.
void speaker_divisor(uint32_t divisor);
void wait_ms(uint32_t ms);
