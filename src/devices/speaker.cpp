/*
 * Turns tone requests into divisors for the machine's speaker and passes stops and waits straight
 * through.
 */
#include "devices/speaker.h"

#include "platform/machine.h"

void speaker_tone(uint32_t hz) {
    // Also keeps zero out of the division below.
    if (hz <= 18) return;
    machine().speaker_on(PIT_HZ / hz);
}

void speaker_off() {
    machine().speaker_off();
}
void speaker_divisor(uint32_t divisor) {
    machine().speaker_on(divisor);
}
void wait_ms(uint32_t ms) {
    machine().wait_ms(ms);
}
